/*
 * Checks that start-up still ends with a usable configuration and skin when the files on disk are
 * missing, malformed or out of range. The fixture's tests put files in a temporary base directory,
 * run both readers, then look at the global model, the problems collected for the user and the
 * captured log. Since the model is shared, the table-driven tests reset it before each case. The
 * remaining tests cover how the collected problems are shown and what the built-in files contain.
 */
#include "config/builtin_files.h"
#include "config/limits.h"
#include "shell/startup.h"
#include "support/scripted_prompts.h"
#include "support/test_support.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace {

class StartupFiles : public SdlTest {
protected:
    void SetUp() override {
        SdlTest::SetUp();
        // The working directory belongs to the whole process; a fatal failure here keeps the test
        // body from running.
        ASSERT_EQ(chdir(base.path().c_str()), 0);
    }
    // Stages 9 to 11 as start-up runs them, the log kept out of the test's output.
    void read_files() {
        // The configuration comes first because it names the skin that read_skin() then looks for.
        logs = capture_logs([] {
            read_configuration();
            read_skin();
        });
    }
    // Joins the entries for failure messages, each closed by a bar: entries a and b give "a|b|".
    std::string problems() const {
        std::string all;
        for (const std::string& problem : model.startup_problems) all += problem + "|";
        return all;
    }
    // Replaced by each read_files(), so a check sees the last run alone.
    Logs logs;
};

// The built-in skin stands in: everything the front-end needs, with its font opened from the
// program's own bytes and its keyboard.
void expect_builtin_skin() {
    // The fatal checks guard the indexing below them. They leave only this function, so the
    // calling test goes on after such a failure.
    ASSERT_GE(model.skin.layers.size(), 5u);
    EXPECT_GE(model.skin.floaters.size(), 4u);
    EXPECT_GE(model.skin.layers[3].menu.size(), 2u);
    ASSERT_FALSE(model.skin.layers[0].menu.empty());
    EXPECT_NE(model.skin.layers[0].menu[0].normal.font, nullptr);
    EXPECT_NE(model.skin.dialog.message.font, nullptr);
    EXPECT_GE(model.keyboard.size(), 2u);
}

TEST_F(StartupFiles, ASkinThatCannotBeUsedGivesWayToTheBuiltInOne) {
    struct Case {
        const char* what;
        const char* skin_name;
        std::string skin;  // empty: no skin file
        const char* says;  // in the problem shown
    };
    std::string layers = "<quillmate>\n";
    for (int i = 0; i < 300; ++i) layers += "<layer/>\n";
    const Case cases[] = {
        {"a misspelt name", "Dusk", "", "skin/Dusk/skin_quillmate.xml:\ncannot be read: No such file or directory\n"},
        {"an XML error", "mine", "<quillmate>\n<layer>\n</quillmate>\n", "skin/mine/skin_quillmate.xml:3:\n"},
        {"too few layers", "mine", "<quillmate><layer/><layer/><layer/></quillmate>",
         "skin/mine/skin_quillmate.xml:\nskin_quillmate.xml defines 3 layers; it needs at least 5"},
        {"too many layers", "mine", layers + "</quillmate>\n",
         "skin/mine/skin_quillmate.xml:258:\n<layer> is one more than the 256 layers"},
    };
    for (const Case& c : cases) {
        // Drops the previous case's problems and skin, without which the count of one below could
        // not hold; the base directory goes with them and is set again.
        model = Model{};
        model.paths.base_dir = base.path();
        write_file(base / "conf_quillmate.xml", std::string("<quillmate><skin>") + c.skin_name + "</skin></quillmate>");
        if (!c.skin.empty()) write_file(base / "skin/mine/skin_quillmate.xml", c.skin);
        read_files();
        expect_builtin_skin();
        ASSERT_EQ(model.startup_problems.size(), 1u) << c.what << ": " << problems();
        EXPECT_NE(model.startup_problems[0].find(c.says), std::string::npos) << c.what << ": " << problems();
        EXPECT_NE(model.startup_problems[0].find("the built-in skin is used."), std::string::npos) << c.what;
        // The log names the whole path.
        EXPECT_NE(logs.out.find("*** ERROR: " + base.path() + "/skin/"), std::string::npos) << c.what << logs.out;
        // The configured name stays in the model although the built-in skin is in use.
        EXPECT_EQ(model.paths.skin_name, c.skin_name) << c.what;
    }
}

TEST_F(StartupFiles, AConfigurationThatCannotBeReadGivesWayToTheBundledOne) {
    struct Case {
        const char* what;
        const char* text;  // nullptr: a folder stands in its place
        const char* says;  // what the dialog's entry starts with
    };
    const Case cases[] = {
        {"an XML error", "<quillmate>\n<skin>Dusk</skin>\n<group>\n</quillmate>\n", "conf_quillmate.xml:4:\n"},
        {"an empty file", "", "conf_quillmate.xml:"},
        {"a folder", nullptr, "conf_quillmate.xml:\nis no regular file\n"},
    };
    for (const Case& c : cases) {
        model = Model{};
        model.paths.base_dir = base.path();
        // The path may hold the previous case's file, and a folder cannot be created over it.
        std::filesystem::remove_all(base / "conf_quillmate.xml");
        if (c.text)
            write_file(base / "conf_quillmate.xml", c.text);
        else
            std::filesystem::create_directory(base / "conf_quillmate.xml");
        read_files();
        // The bundled configuration's groups, their folders in the base directory.
        ASSERT_EQ(model.config.groups.size(), 4u) << c.what;
        EXPECT_EQ(model.config.groups[0].title, "Games");
        ASSERT_FALSE(model.config.groups[0].bookmark.empty());
        EXPECT_EQ(model.config.groups[0].bookmark[0].path, std::vector<std::string>{"games"});
        EXPECT_EQ(model.config.commands.size(), 2u);
        EXPECT_EQ(model.paths.skin_name, "dusk");
        // The bundled skin is not there either: both are named, the configuration first.
        ASSERT_EQ(model.startup_problems.size(), 2u) << c.what << ": " << problems();
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test.
        EXPECT_EQ(model.startup_problems[0].rfind(c.says, 0), 0u) << c.what << ": " << problems();
        EXPECT_NE(model.startup_problems[0].find("the bundled configuration is used."), std::string::npos);
        EXPECT_NE(model.startup_problems[1].find("skin/dusk/skin_quillmate.xml:"), std::string::npos);
        EXPECT_NE(logs.out.find("*** ERROR: " + base.path() + "/conf_quillmate.xml"), std::string::npos) << logs.out;
        expect_builtin_skin();
    }
}

TEST_F(StartupFiles, TheProblemsAreShownOnceOverTheFirstFrame) {
    model.startup_problems = {"conf_quillmate.xml:4:\nan error\nthe bundled configuration is used."};
    show_startup_problems();  // no frame shown yet: no question (the prompts fail any)
    EXPECT_EQ(model.startup_problems.size(), 1u);
    platform.presents = 1;
    {
        ScriptedPrompts prompts;
        prompts.yes_no("ERROR", true, "conf_quillmate.xml:4:\nan error\nthe bundled configuration is used.\nB=OK");
        show_startup_problems();
        // The first call emptied the list, so this one has nothing to ask; the script holds a
        // single answer.
        show_startup_problems();  // once
    }
    EXPECT_TRUE(model.startup_problems.empty());
}

TEST(BuiltinFiles, TheyUnpackAndTheFontOpens) {
    for (const char* name : {"skin_quillmate.xml", "osk_quillmate.xml", "conf_quillmate.xml"}) {
        const std::string text = builtin_file(name);
        EXPECT_NE(text.find("</"), std::string::npos) << name;
        EXPECT_EQ(text.find("<!--"), std::string::npos) << name << " keeps its comments";
        EXPECT_EQ(text.find("<image>"), std::string::npos) << name << " names pictures";
    }
    EXPECT_EQ(builtin_file("conf_quillmate.xml").find("@BASE@"), std::string::npos);
    // An unknown name yields an empty string, not a failure.
    EXPECT_EQ(builtin_file("nonesuch"), "");
    ASSERT_NE(builtin_font(), nullptr);
    EXPECT_LT(builtin_bytes(), 24u * 1024);  // what the console program carries for them
}

}  // namespace
