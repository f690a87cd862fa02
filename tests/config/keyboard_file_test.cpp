/*
 * Feeds small XML texts to load_keyboard and checks the layouts it puts into the global model,
 * along with what it logs. A test hands its text to load, which writes it as the keyboard file of
 * the skin directory and reads it with both output streams captured; load_written is for tests
 * that prepare the file, or its absence, themselves. The result is then compared by the first
 * label of each layout or key by key. Progress goes to standard error and a parse failure to
 * standard output, so the two are checked apart.
 */
#include "config/keyboard_file.h"

#include "model.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {


class KeyboardFileTest : public SdlTest {
protected:
    void SetUp() override {
        SdlTest::SetUp();
        model.paths.skin_name = "kb";
        model.paths.skin_dir = base / "skin/kb";
    }
    Logs load(const std::string& xml) {
        write_file(model.paths.skin_dir + "/osk_quillmate.xml", xml);
        return load_written();
    }
    Logs load_written() {
        return capture_logs([] { load_keyboard(model.paths, model.keyboard, model.pictures); });
    }
    // The label of each layout's first key, one per layout, in list order.
    static std::vector<std::string> first_labels() {
        std::vector<std::string> labels;
        for (const Menu& menu : model.keyboard) labels.push_back(menu.command.empty() ? "(no key)" : menu.command[0].label);
        return labels;
    }
};

// A layout with one key, so that its place in the list can be told from its label.
std::string layout(const std::string& label) {
    return "<menu><command><id>OSK_KEY</id><label>" + label + "</label><data>" + label + "</data></command></menu>";
}

// Log of one layout with one key: the key's part nests inside the menu's, so the first Success is
// the key's and the second the menu's. Tests repeat it once per layout.
constexpr const char* kOneKeyMenuLog = "Init Menu...Init Command......Success\n...Success\n";

// Between a and b stand four things that must add no layout: a commented menu, a menu one level
// too deep, an element whose name differs in case, and a foreign element. Standard error is
// compared whole, so a skipped element may not leave a line there either.
TEST_F(KeyboardFileTest, EveryDirectMenuChildIsALayoutInDocumentOrder) {
    const Logs logs = load("<?xml version=\"1.0\"?>\n<OSK>\n  " + layout("a") +
                           "\n  <!-- " + layout("commented") + " -->\n"
                           "  <group>" + layout("nested") + "</group>\n"
                           "  <Menu><command><label>case</label></command></Menu>\n"
                           "  <skin>ignored</skin>\n  " +
                           layout("b") + "\n  " + layout("c") + "\n</OSK>");
    EXPECT_EQ(first_labels(), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(logs.err, std::string("Starting to initialize OSK.\n") + kOneKeyMenuLog + kOneKeyMenuLog +
                            kOneKeyMenuLog + "OSK Processed. \n");
    EXPECT_EQ(logs.out.find("error: could not parse"), std::string::npos) << logs.out;
}

TEST_F(KeyboardFileTest, MenuInsideALayoutIsNoLayoutOfItsOwn) {
    load("<OSK><menu><command><label>outer</label></command><menu><command><label>inner</label></command></menu></menu></OSK>");
    ASSERT_EQ(model.keyboard.size(), 1u);
    // A count of 1 shows that the inner key is not added to the outer layout either.
    EXPECT_EQ(model.keyboard[0].command.size(), 1u);
    EXPECT_EQ(first_labels(), std::vector<std::string>{"outer"});
}

TEST_F(KeyboardFileTest, KeysKeepTheirDataInOrder) {
    load("<OSK><menu>"
         "<command><id>OSK_COMMAND</id><label>shift</label><data>OSK_LAYOUT</data><data>2</data><data>1</data></command>"
         "<command><id>OSK_KEY</id><label>NOLABEL</label><data> </data></command>"
         "</menu><menu/></OSK>");
    ASSERT_EQ(model.keyboard.size(), 2u);
    const std::vector<Command>& keys = model.keyboard[0].command;
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].id, "OSK_COMMAND");
    EXPECT_EQ(keys[0].data, (std::vector<std::string>{"OSK_LAYOUT", "2", "1"}));
    // A data value of one space is kept, neither trimmed to nothing nor skipped as blank.
    EXPECT_EQ(keys[1].data, std::vector<std::string>{" "});
    EXPECT_EQ(keys[1].thumbnail, "NOICON");
    EXPECT_TRUE(model.keyboard[1].command.empty());
}

TEST_F(KeyboardFileTest, FindsTheOskElementBelowTheRoot) {
    const Logs logs = load("<keyboard><layouts><OSK>" + layout("deep") + "</OSK></layouts>" + layout("outside") +
                           "</keyboard>");
    EXPECT_EQ(first_labels(), std::vector<std::string>{"deep"});
    EXPECT_EQ(logs.err, std::string("Starting to initialize OSK.\n") + kOneKeyMenuLog + "OSK Processed. \n");
}

// Unlike an empty OSK element, which logs its first and last line, a missing one leaves both
// streams empty; the file itself parses, so no error is due.
TEST_F(KeyboardFileTest, WithoutOskElementThereAreNoLayoutsAndNoMessage) {
    const Logs logs = load("<quillmate>" + layout("a") + "</quillmate>");
    EXPECT_TRUE(model.keyboard.empty());
    EXPECT_EQ(logs.err, "");
    EXPECT_EQ(logs.out, "");
}

TEST_F(KeyboardFileTest, EmptyOskStillLogsTheFrame) {
    const Logs logs = load("<OSK>\n</OSK>");
    EXPECT_TRUE(model.keyboard.empty());
    EXPECT_EQ(logs.err, "Starting to initialize OSK.\nOSK Processed. \n");
}

TEST_F(KeyboardFileTest, UnreadableFileIsReportedOnStandardOutput) {
    const struct {
        const char* label;
        const char* content;  // nullptr: no file at all
    } cases[] = {
        {"missing", nullptr},
        {"empty", ""},
        {"unclosed", "<OSK><menu>"},
        {"binary", "\x89PNG\r\n\x1a\n"},
    };
    const std::string path = model.paths.skin_dir + "/osk_quillmate.xml";
    for (const auto& c : cases) {
        // Each case starts with no layouts and no file, so nothing from the case before can pass
        // for its result. remove fails when the file is already missing, which does no harm here.
        model.keyboard.clear();
        std::remove(path.c_str());
        if (c.content) write_file(path, c.content);
        const Logs logs = load_written();
        EXPECT_EQ(logs.out, "error: could not parse osk_quillmate.xml\n") << c.label;
        EXPECT_EQ(logs.err.find("Starting to initialize OSK."), std::string::npos) << c.label << ": " << logs.err;
        EXPECT_TRUE(model.keyboard.empty()) << c.label;
    }
}

TEST_F(KeyboardFileTest, ReadsTheFileOfTheSkinDirectory) {
    // The working directory plays no part: the file is found through the skin directory alone.
    write_file(base / "osk_quillmate.xml", "<OSK>" + layout("wrong") + "</OSK>");
    write_file(base / "skin/other/osk_quillmate.xml", "<OSK>" + layout("other") + "</OSK>");
    // skin_name stays kb, so this also shows that the path is built from skin_dir and not from the
    // name.
    model.paths.skin_dir = base / "skin/other";
    load_written();
    EXPECT_EQ(first_labels(), std::vector<std::string>{"other"});
}

}  // namespace
