/*
 * Checks the test a loaded skin has to pass before the front-end can run with it. A minimal skin
 * is built straight in the global model, without XML, then damaged in one place, and the message
 * is compared word for word. An empty message means that the structure holds. Missing layers,
 * menus and floaters are errors from check_skin_structure, while missing keyboard layouts give
 * warnings from check_keyboard_layouts, a separate call.
 */
#include "config/skin.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using SkinStructure = SdlTest;

// The smallest skin the front-end runs with: five layers with a menu each, two in the file
// manager layer, four floaters and two keyboard layouts.
void make_minimal_skin() {
    for (int i = 0; i < 5; ++i) {
        Layer layer;
        // The file manager layer needs a menu for each of its two panes; the others get by with
        // one.
        layer.menu.resize(i == kFileManagerLayer ? 2 : 1);
        model.skin.layers.push_back(std::move(layer));
    }
    model.skin.floaters.resize(4);
    model.keyboard.resize(2);
}

TEST_F(SkinStructure, CompleteSkinPasses) {
    make_minimal_skin();
    EXPECT_EQ(check_skin_structure(model.skin), "");
    // The two added layers have no menu, and the skin still passes: menus are demanded of the
    // first five layers.
    model.skin.layers.resize(7);  // more than needed is fine
    model.skin.floaters.resize(6);
    model.keyboard.resize(3);
    EXPECT_EQ(check_skin_structure(model.skin), "");
}

TEST_F(SkinStructure, NamesWhatIsMissing) {
    struct Case {
        const char* what;
        std::function<void()> spoil;
        std::string message;
    };
    // Each row removes one thing from a complete skin. The lambdas capture nothing and work on the
    // global model, so they have to run after it has been built.
    const Case cases[] = {
        {"no layers", [] { model.skin.layers.clear(); },
         "*** ERROR: skin_quillmate.xml defines 0 layers; it needs at least 5 (top, group, bookmark, file manager and context layer)"},
        {"four layers", [] { model.skin.layers.pop_back(); },
         "*** ERROR: skin_quillmate.xml defines 4 layers; it needs at least 5 (top, group, bookmark, file manager and context layer)"},
        {"top layer without menu", [] { model.skin.layers[0].menu.clear(); },
         "*** ERROR: skin_quillmate.xml: layer 0 (the top layer) has no menu"},
        {"context layer without menu", [] { model.skin.layers[4].menu.clear(); },
         "*** ERROR: skin_quillmate.xml: layer 4 (the context layer) has no menu"},
        {"one pane", [] { model.skin.layers[3].menu.pop_back(); },
         "*** ERROR: skin_quillmate.xml: layer 3 (the file manager layer) has 1 menu; it needs 2, one for each pane"},
        {"three floaters", [] { model.skin.floaters.pop_back(); },
         "*** ERROR: skin_quillmate.xml defines 3 floaters; it needs at least 4"},
    };
    for (const Case& c : cases) {
        // Starts from a fresh model, or the damage of the row before would still be there and
        // make_minimal_skin would add five more layers to it.
        model = Model{};
        make_minimal_skin();
        c.spoil();
        EXPECT_EQ(check_skin_structure(model.skin), c.message) << c.what;
    }
}

// A skin without a keyboard file runs: its keyboard layouts are only warned about.
TEST_F(SkinStructure, MissingKeyboardLayoutsAreAWarningOnly) {
    make_minimal_skin();
    EXPECT_EQ(check_keyboard_layouts(model.keyboard), "");
    // With one layout left the keyboard works but has nothing to switch to; with none it is
    // missing altogether, so the two cases carry different warnings. The structure check stays
    // empty in both.
    model.keyboard.pop_back();
    EXPECT_EQ(check_skin_structure(model.skin), "");
    EXPECT_EQ(check_keyboard_layouts(model.keyboard),
              "*** WARNING: osk_quillmate.xml defines 1 layout; Y has no second layout to switch to");
    model.keyboard.clear();
    EXPECT_EQ(check_skin_structure(model.skin), "");
    EXPECT_EQ(check_keyboard_layouts(model.keyboard), "*** WARNING: osk_quillmate.xml defines 0 layouts; the skin has no "
                                        "on-screen keyboard: rename and new folder are refused");
}

TEST_F(SkinStructure, NamesTheFirstFaultOnlyOnOneLine) {
    // Everything missing at once: one line, about the layers.
    const std::string message = check_skin_structure(model.skin);
    EXPECT_EQ(message.rfind("*** ERROR: skin_quillmate.xml defines 0 layers", 0), 0u) << message;
    EXPECT_EQ(message.find('\n'), std::string::npos) << message;
}

}  // namespace
