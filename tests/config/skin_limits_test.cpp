#include "config/keyboard_file.h"
#include "config/limits.h"
#include "config/skin.h"
#include "config/skin_check.h"
#include "config/skin_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using SkinLimits = SkinLoaderTest;

// Each element on a line of its own, from line `first` on: the nth is on line first + n - 1.
std::string lines_of(const std::string& element, long long count) {
    std::string text;
    for (long long i = 0; i < count; ++i) text += element + "\n";
    return text;
}

std::string skin_of(const std::string& inner) { return "<quillmate>\n" + inner + "</quillmate>\n"; }

struct Loaded {
    bool skin = false;
    bool keyboard = true;
    FileProblem problem;
};

// Loads the skin and, when the skin loads, its keyboard file, as start-up does.
Loaded load() {
    Loaded loaded;
    capture_logs([&] {
        loaded.skin = load_skin(model.paths, model.skin, model.pictures, &loaded.problem);
        if (loaded.skin) loaded.keyboard = load_keyboard(model.paths, model.keyboard, model.pictures, &loaded.problem);
    });
    return loaded;
}

// One skin past each limit: the element that passes it is refused with its line, before the rest
// of the document is read (each document goes on well beyond it), and the check says the same.
TEST_F(SkinLimits, TheFirstElementPastALimitRefusesTheSkinWithItsLine) {
    struct Case {
        const char* what;
        std::string skin;
        std::string keyboard;
        const char* file;  // the file refused
        long line;         // of the first element past the limit; 0: only that it comes early
        const char* says;
    };
    const std::string menu_layer = "<layer>\n" + lines_of("<menu/>", 1000) + "</layer>\n";
    const Case cases[] = {
        {"layers", skin_of(lines_of("<layer/>", 300)), "", "skin_quillmate.xml", kSkinLayersMax + 2,
         "<layer> is one more than the 256 layers"},
        {"floaters", skin_of(lines_of("<floater/>", 300)), "", "skin_quillmate.xml", kSkinFloatersMax + 2,
         "<floater> is one more than the 256 floaters"},
        {"menus", skin_of("<layer>\n" + lines_of("<menu/>", 1100) + "</layer>\n"), "", "skin_quillmate.xml",
         kSkinMenusMax + 3, "<menu> is one more than the 1024 menus"},
        // The keyboard's layouts count with the layers' menus: 1000 there, the 25th layout is one too many.
        {"menus and layouts", skin_of(menu_layer), "<OSK>\n" + lines_of("<menu/>", 40) + "</OSK>\n",
         "osk_quillmate.xml", kSkinMenusMax - 1000 + 2, "<menu> is one more than the 1024 menus"},
        {"commands", skin_of("<layer><menu>\n" + lines_of("<command/>", 17000) + "</menu></layer>\n"), "",
         "skin_quillmate.xml", kSkinCommandsMax + 3, "<command> is one more than the 16384 commands"},
        {"elements", skin_of(lines_of("<x/>", 40000)), "", "skin_quillmate.xml", 0,
         "<x> passes the 8.0 MiB a skin's records may take"},
        {"text", skin_of("<cpuspeed>" + std::string(9 << 20, '7') + "</cpuspeed>\n"), "", "skin_quillmate.xml", 0,
         "<cpuspeed> passes the 8.0 MiB"},
    };
    for (const Case& c : cases) {
        model = Model{};
        model.paths.base_dir = base.path();
        model.paths.skin_name = "test";
        model.paths.skin_dir = skin_dir;
        write_skin(c.skin);
        write_file(skin_dir + "/osk_quillmate.xml", c.keyboard.empty() ? "<OSK/>" : c.keyboard);
        const Loaded loaded = load();
        EXPECT_FALSE(loaded.skin && loaded.keyboard) << c.what;
        EXPECT_EQ(loaded.problem.path, skin_dir + "/" + c.file) << c.what;
        EXPECT_NE(loaded.problem.message.find(c.says), std::string::npos) << c.what << ": " << loaded.problem.message;
        if (c.line) {
            EXPECT_EQ(loaded.problem.line, c.line) << c.what;
        }
        // Refused as read: far before the document's end.
        EXPECT_GT(loaded.problem.line, 0) << c.what;
        EXPECT_LT(loaded.problem.line, 38000) << c.what;

        // The check names the same element and line, once: the other file is not reported again.
        int reported = 0;
        for (const SkinProblem& problem : check_skin()) {
            if (problem.message != loaded.problem.message) continue;
            EXPECT_EQ(problem.file, std::string("skin/test/") + c.file) << c.what;
            EXPECT_EQ(problem.line, loaded.problem.line) << c.what;
            ++reported;
        }
        EXPECT_EQ(reported, 1) << c.what << ": --check-skin does not report " << problem_text(loaded.problem);
    }
}

TEST_F(SkinLimits, ASkinAtEveryLimitLoads) {
    // Plain layers and one that holds every menu, the last with every command.
    write_skin(skin_of(lines_of("<layer/>", kSkinLayersMax - 1) + lines_of("<floater/>", kSkinFloatersMax) +
                       "<layer>" + lines_of("<menu/>", kSkinMenusMax - 1) + "<menu>" +
                       lines_of("<command/>", kSkinCommandsMax) + "</menu></layer>\n"));
    write_file(skin_dir + "/osk_quillmate.xml", "<OSK/>");
    const Loaded loaded = load();
    EXPECT_TRUE(loaded.skin) << problem_text(loaded.problem);
    EXPECT_TRUE(loaded.keyboard) << problem_text(loaded.problem);
    EXPECT_EQ(model.skin.layers.size(), static_cast<std::size_t>(kSkinLayersMax));
    EXPECT_EQ(model.skin.layers.back().menu.back().command.size(), static_cast<std::size_t>(kSkinCommandsMax));
}

// Fonts count as each file at each size, opened once: the same font named again costs nothing,
// one font more than the limit refuses the skin at the element that names it.
TEST_F(SkinLimits, FontsAreCountedByFileAndSize) {
    auto fonts = [](int sizes, int times) {
        std::string text = "<layer><menu>\n";
        for (int size = 1; size <= sizes; ++size)
            for (int i = 0; i < times; ++i)
                text += std::string("<normal><font>") + kTestFont + "</font><size>" + std::to_string(size) +
                        "</size></normal>\n";
        return skin_of(text + "</menu></layer>\n");
    };
    write_file(skin_dir + "/osk_quillmate.xml", "<OSK/>");

    write_skin(fonts(kSkinFontsMax, 3));
    Loaded loaded = load();
    EXPECT_TRUE(loaded.skin && loaded.keyboard) << problem_text(loaded.problem);
    EXPECT_EQ(model.pictures.fonts.size(), static_cast<std::size_t>(kSkinFontsMax));

    model = Model{};
    model.paths.base_dir = base.path();
    model.paths.skin_name = "test";
    model.paths.skin_dir = skin_dir;
    write_skin(fonts(kSkinFontsMax + 10, 1));
    loaded = load();
    EXPECT_FALSE(loaded.skin);
    EXPECT_EQ(loaded.problem.line, kSkinFontsMax + 3);  // the 65th font, after two lines of the skin
    EXPECT_EQ(loaded.problem.message,
              std::string("the font \"") + kTestFont + "\" at size 65 is one more than the 64 fonts (a file at a size) a skin may open");
    EXPECT_EQ(model.pictures.fonts.size(), static_cast<std::size_t>(kSkinFontsMax));

    bool reported = false;
    for (const SkinProblem& problem : check_skin())
        if (problem.line == loaded.problem.line && problem.message == loaded.problem.message) reported = true;
    EXPECT_TRUE(reported) << "--check-skin does not report the 65th font";
}

}  // namespace
