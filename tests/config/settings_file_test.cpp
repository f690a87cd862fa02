// state/settings.txt: what the settings screen chose, read line by line so that a line that does
// not read costs that line alone, and written whole.
#include "config/settings_file.h"

#include "config/state_file.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

using SettingsFileTest = SdlTest;

TEST_F(SettingsFileTest, EverySettingReadsBackAsWrittenEvenWithPercentSignsAndBlanks) {
    Settings settings;
    settings.skin = "my skin";
    settings.sort = "name";
    settings.resume = false;
    settings.passrate = true;
    settings.clock = "%I:%M %p";
    settings.folder = "/media/sd card/50%\tgames";
    const std::string text = settings_text(settings);
    EXPECT_EQ(text.find("%I"), std::string::npos) << "the percent sign is escaped: " << text;
    SettingsRead read;
    const Logs logs = capture_logs([&] { read = parse_settings(text); });
    EXPECT_TRUE(read.whole) << logs.err;
    EXPECT_EQ(read.settings.skin, settings.skin);
    EXPECT_EQ(read.settings.sort, settings.sort);
    EXPECT_EQ(read.settings.resume, settings.resume);
    EXPECT_EQ(read.settings.passrate, settings.passrate);
    EXPECT_EQ(read.settings.clock, settings.clock);
    EXPECT_EQ(read.settings.folder, settings.folder);
    // Nothing set: an empty file, and settings that are not set stay the configuration's.
    EXPECT_EQ(settings_text(Settings{}), "");
    EXPECT_FALSE(parse_settings("").settings.sort.has_value());
}

// A line that does not read is passed over alone, with its number; the lines around it hold.
TEST_F(SettingsFileTest, ALineThatDoesNotReadIsPassedOverAloneNeverTheFile) {
    struct Case {
        const char* line;
        const char* why;
    };
    const Case cases[] = {
        {"colour\tred", "it is no setting the front-end knows"},
        {"sort\tsize", "sort is neither none nor name"},
        {"resume\tyes", "resume is neither 0 nor 1"},
        {"passrate\t2", "passrate is neither 0 nor 1"},
        {"clock\t%25Y-%25m-%25d", "it is not a clock format the screen offers"},
        {"clock\t%Y", "it is not a setting the front-end wrote"},  // a bare percent sign is a broken escape
        {"skin\t../../etc", "it names no folder right under skin/"},
        {"skin\tsub/dir", "it names no folder right under skin/"},
        {"skin\t..", "it names no folder right under skin/"},
        {"skin\t", "it names no folder right under skin/"},
        {"folder\t", "the folder is empty"},
        {"sort name", "it is not a setting the front-end wrote"},
        {"sort\tname\textra", "it is not a setting the front-end wrote"},
        {"sort\tna%ZZme", "it is not a setting the front-end wrote"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        SettingsRead read;
        const Logs logs =
            capture_logs([&] { read = parse_settings(std::string("resume\t1\n") + c.line + "\nclock\tnone\r\n"); });
        EXPECT_FALSE(read.whole);
        EXPECT_EQ(read.settings.resume, true);
        EXPECT_EQ(read.settings.clock, std::string("none")) << "a CRLF line end reads too";
        EXPECT_FALSE(read.settings.sort.has_value());
        EXPECT_FALSE(read.settings.skin.has_value());
        EXPECT_NE(logs.err.find(std::string("*** state/settings.txt line 2 passed over: ") + c.why), std::string::npos)
            << logs.err;
    }
    // A last line without its line feed was cut short in a write of another program's: it is
    // passed over, the lines before it hold.
    SettingsRead read;
    const Logs logs = capture_logs([&] { read = parse_settings("sort\tname\npassrate\t0"); });
    EXPECT_FALSE(read.whole);
    EXPECT_EQ(read.settings.sort, std::string("name"));
    EXPECT_FALSE(read.settings.passrate.has_value());
    EXPECT_NE(logs.err.find("line 2 passed over: it is cut short"), std::string::npos) << logs.err;
}

TEST_F(SettingsFileTest, AFileNotReadWholeIsKeptAsideAtTheNextWrite) {
    write_file(base / "state/settings.txt", "sort\tname\nbogus\n");
    SettingsRead read;
    capture_logs([&] { read = read_settings(); });
    ASSERT_FALSE(read.whole);
    read.settings.resume = true;
    capture_logs([&] { EXPECT_TRUE(write_settings(read.settings, read)); });
    EXPECT_EQ(read_file(base / "state/settings.txt"), "sort\tname\nresume\t1\n");
    EXPECT_EQ(read_file(base / "state/settings.txt.bad"), "sort\tname\nbogus\n");
}

TEST_F(SettingsFileTest, AFileThatCannotBeReadIsNotWrittenOverAndAFolderInItsPlaceIsKeptAside) {
    // Not a file: damaged, kept aside, and the new one written.
    fs::create_directories(base / "state/settings.txt");
    SettingsRead read;
    capture_logs([&] { read = read_settings(); });
    EXPECT_FALSE(read.whole);
    EXPECT_TRUE(read.unreadable.empty());
    capture_logs([&] { EXPECT_TRUE(write_settings(Settings{}, read)); });
    EXPECT_TRUE(fs::is_regular_file(base / "state/settings.txt"));
    EXPECT_TRUE(fs::is_directory(base / "state/settings.txt.bad"));
    // There but unreadable: it may hold every setting, so nothing is written over it.
    SettingsRead unreadable;
    unreadable.unreadable = "Permission denied";
    std::string why;
    const Logs logs = capture_logs([&] { EXPECT_FALSE(write_settings(Settings{}, unreadable, &why)); });
    EXPECT_NE(why.find("could not be read: Permission denied"), std::string::npos) << why;
    EXPECT_NE(logs.err.find("not written"), std::string::npos) << logs.err;
}

TEST_F(SettingsFileTest, APreviewKeepsTheSettingsInMemoryAndWritesNothing) {
    state_preview = StatePreview{};
    state_preview.active = true;
    Settings settings;
    settings.sort = "name";
    capture_logs([&] { EXPECT_TRUE(write_settings(settings, SettingsRead{})); });
    EXPECT_FALSE(fs::exists(base / "state/settings.txt"));
    SettingsRead read;
    capture_logs([&] { read = read_settings(); });
    EXPECT_EQ(read.settings.sort, std::string("name"));
    state_preview = StatePreview{};
}

}  // namespace
