/*
 * Pins how text helpers treat macros, joins, extensions and numbers, mostly through tables of
 * input and expected output. The macro tests share the global model, from which expand_path_macros
 * takes the two folders, so a fixture fills it before each of them and resets it after. Length is
 * checked on both sides of the limit, with stderr captured around each call to tell a cut from a
 * fit. The other helpers are called with plain arguments and need no set-up.
 */
#include "config/strings.h"

#include "config/limits.h"
#include "config/xml_reading.h"
#include "model.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>

namespace {

const std::string kBase = "/home/user/qm";
// Lies below kBase and is 24 characters long; the length test subtracts that size to hit the limit
// exactly.
const std::string kSkin = "/home/user/qm/skin/night";

class PathMacros : public ::testing::Test {
protected:
    void SetUp() override {
        // Starts from a fresh model, so that a folder cleared by one test is back for the next.
        model = Model{};
        model.paths.base_dir = kBase;
        model.paths.skin_dir = kSkin;
    }
    void TearDown() override { model = Model{}; }
};

struct MacroCase {
    std::string input;
    std::string expected;
};

TEST_F(PathMacros, ExpandsTheFirstOccurrenceOfEachAndDropsWhatStoodBefore) {
    // Text before a macro goes, text after it stays: " $SKIN$/x" loses its leading space, while
    // "$SKIN$/x " keeps the trailing one. A second macro of the same kind is left as written.
    const MacroCase cases[] = {
        {"$BASE$/icons/x.png", kBase + "/icons/x.png"},
        {"$SKIN$/icons/default.png", kSkin + "/icons/default.png"},
        {"abc$SKIN$/x", kSkin + "/x"},
        {"abc$BASE$/x", kBase + "/x"},
        // The skin step drops the base directory the first step put in front.
        {"$BASE$/$SKIN$/x", kSkin + "/x"},
        // $BASE$ is handled first whatever the order: the skin macro before it is dropped with it.
        {"$SKIN$/a$BASE$/b", kBase + "/b"},
        {"$SKIN$/a/$SKIN$/b", kSkin + "/a/$SKIN$/b"},
        {"$BASE$/a/$BASE$/b", kBase + "/a/$BASE$/b"},
        {"$BASE$", kBase},
        {"$SKIN$", kSkin},
        {"/usr/local/games", "/usr/local/games"},
        {"", ""},
        // Near misses are no macros.
        {"$BASE/x", "$BASE/x"},
        {"$base$/x", "$base$/x"},
        {"$SKI$N$/x", "$SKI$N$/x"},
        {" $SKIN$/x", kSkin + "/x"},
        {"$SKIN$/x ", kSkin + "/x "},
    };
    for (const MacroCase& c : cases) {
        // The quotes round the input make leading and trailing spaces visible in a failure.
        EXPECT_EQ(expand_path_macros(c.input), c.expected) << "input: \"" << c.input << "\"";
    }
}

TEST_F(PathMacros, SkinMacroBeforeTheSkinIsKnownExpandsToNothing) {
    model.paths.skin_dir.clear();
    EXPECT_EQ(expand_path_macros("$SKIN$/icons/default.png"), "/icons/default.png");
    // The base step gives kBase + "/$SKIN$/x"; the skin step then drops the base and puts the
    // empty folder in its place, leaving "/x".
    EXPECT_EQ(expand_path_macros("$BASE$/$SKIN$/x"), "/x");
    EXPECT_EQ(expand_path_macros("$BASE$/x"), kBase + "/x");
}

TEST_F(PathMacros, ResultLongerThanTheWorkingAreaIsCutAndLogged) {
    const std::size_t limit = kTextMax - 1;
    // With the limit of 2047 that the warning names, this is 2047 - 24 = 2023 characters, so the
    // expansion fills the limit exactly.
    const std::string fits(limit - kSkin.size(), 'f');
    const std::string over(limit, 'o');

    // Each call gets a capture of its own, ended before the next begins, because googletest allows
    // one stderr capture at a time and each log must belong to one call.
    testing::internal::CaptureStderr();
    const std::string fitting_expansion = expand_path_macros("$SKIN$" + fits);
    const std::string fitting_log = testing::internal::GetCapturedStderr();
    testing::internal::CaptureStderr();
    // 24 + 2047 = 2071 characters, so the last 24 are cut.
    const std::string cut_expansion = expand_path_macros("$SKIN$" + over);
    const std::string cut_log = testing::internal::GetCapturedStderr();
    testing::internal::CaptureStderr();
    // The first string already fills the limit, so nothing of "tail" is left.
    const std::string cut_join = join_strings(over, "tail");
    const std::string join_log = testing::internal::GetCapturedStderr();
    testing::internal::CaptureStderr();
    // 2046 + 1 reaches the limit without passing it: the last character survives and nothing is
    // logged.
    const std::string fitting_join = join_strings(std::string(limit - 1, 'a'), "b");
    const std::string fitting_join_log = testing::internal::GetCapturedStderr();

    EXPECT_EQ(fitting_expansion, kSkin + fits);
    EXPECT_EQ(fitting_log, "");
    EXPECT_EQ(cut_expansion.size(), limit);
    EXPECT_EQ(cut_expansion, (kSkin + over).substr(0, limit));
    EXPECT_NE(cut_log.find("*** WARNING: composed text longer than 2047 characters was cut"), std::string::npos)
        << cut_log;
    EXPECT_EQ(cut_join, over);
    EXPECT_NE(join_log.find("was cut"), std::string::npos) << join_log;
    EXPECT_EQ(fitting_join.size(), limit);
    EXPECT_EQ(fitting_join.back(), 'b');
    EXPECT_EQ(fitting_join_log, "");
}

TEST(JoinStrings, PutsTheSecondAfterTheFirstAndLeavesBothAlone) {
    const std::string first = "/base";
    const std::string second = "/skin/";
    EXPECT_EQ(join_strings(first, second), "/base/skin/");
    EXPECT_EQ(first, "/base");
    EXPECT_EQ(second, "/skin/");
    EXPECT_EQ(join_strings("", ""), "");
    EXPECT_EQ(join_strings("", "x"), "x");
    EXPECT_EQ(join_strings("x", ""), "x");
}

TEST(FileExtension, IsTheTextAfterTheLastDotOfTheWholeName) {
    // No dot gives nullopt, while a dot at the very end gives an empty extension. A slash does not
    // end the search, so "some.dir/readme" yields "dir/readme".
    const struct {
        std::string name;
        std::optional<std::string> extension;
    } cases[] = {
        {"game.tar.gz", "gz"},
        {".profile", "profile"},
        {"some.dir/readme", "dir/readme"},
        {"readme", std::nullopt},
        {"", std::nullopt},
        {"name.", ""},
        {".", ""},
        {"GAME.GPE", "GPE"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(file_extension(c.name), c.extension) << "name: \"" << c.name << "\"";
    }
}

TEST(DecimalString, WritesDigitsWithoutLeadingZeros) {
    const struct {
        int number;
        const char* text;
    } cases[] = {{0, "0"}, {3, "3"}, {120, "120"}, {1000000, "1000000"}, {INT_MAX, "2147483647"}};
    for (const auto& c : cases) EXPECT_EQ(decimal_string(c.number), c.text) << c.number;
}

TEST(AtoiValue, ReadsLikeAtoi) {
    // Leading white space and one sign are accepted, then digits up to the first other character:
    // "0x10" stops at the x and gives 0, and "+-5" has no digit after its sign.
    const struct {
        std::string text;
        int number;
    } cases[] = {
        {"42", 42},
        {"  42", 42},
        {"\n\t 7", 7},
        {"-7", -7},
        {"+3", 3},
        {"12abc", 12},
        {"3 4", 3},
        {"0x10", 0},
        {"abc", 0},
        {"", 0},
        {"-", 0},
        {"+-5", 0},
        {"- 5", 0},
        {"007", 7},
        {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN},
        // Beyond the range of int the value saturates rather than wrapping.
        {"99999999999999999999", INT_MAX},
        {"-99999999999999999999", INT_MIN},
    };
    for (const auto& c : cases) EXPECT_EQ(atoi_value(c.text), c.number) << "text: \"" << c.text << "\"";
}

}  // namespace
