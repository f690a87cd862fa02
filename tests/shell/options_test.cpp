/*
 * Checks how a command line and the text of the scale variable become an Options value. Each test
 * passes its arguments through parse and compares fields of the result. Two outcomes are kept
 * apart: a misused option gives RunMode::Bad with a reason in error, while an unknown leading
 * argument or a bad variable only adds to warnings and the run goes on. The tests share no state,
 * so their order does not matter.
 */
#include "shell/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Puts a program name in front, as in a real argv, so a test lists only what follows it. The
// vector is taken by value, so the insert leaves a table row's own args as they were. A null
// scale_variable stands for a variable that is not set.
Options parse(std::vector<const char*> args, const char* scale_variable = nullptr) {
    args.insert(args.begin(), "quillmate");
    return parse_options(static_cast<int>(args.size()), args.data(), scale_variable);
}

TEST(Options, NoArgumentsRunTheFrontEndAtScaleOne) {
    const Options options = parse({});
    EXPECT_EQ(options.mode, RunMode::Frontend);
    EXPECT_EQ(options.scale, 1);
}

TEST(Options, TheScaleComesFromTheOptionOrTheVariable) {
    struct Case {
        std::vector<const char*> args;
        const char* variable;
        int scale;
    };
    // 16 is the largest scale accepted; the next test has 17 refused.
    const Case cases[] = {
        {{}, "3", 3},
        {{"--scale", "2"}, nullptr, 2},
        {{"--scale", "4"}, "2", 4},  // the option wins
        {{}, "", 1},                 // an empty variable is no setting
        {{"--scale", "16"}, nullptr, 16},
    };
    for (const Case& c : cases) {
        const Options options = parse(c.args, c.variable);
        EXPECT_EQ(options.mode, RunMode::Frontend) << options.error;
        EXPECT_EQ(options.scale, c.scale);
    }
}

TEST(Options, BadArgumentsAreRefusedWithTheReason) {
    struct Case {
        std::vector<const char*> args;
        const char* variable;
        std::string error;
    };
    // 0 and 17 lie just outside the range, and "2x" shows that a number with text behind it is
    // refused, not read as 2. In the last row the unknown argument stands after the skin name and
    // so counts as a second name; placed before the option, it would only be warned about.
    const Case cases[] = {
        {{"--scale"}, nullptr, "--scale needs a number"},
        {{"--scale", "0"}, nullptr, "--scale \"0\" is no whole number from 1 to 16"},
        {{"--scale", "17"}, nullptr, "--scale \"17\" is no whole number from 1 to 16"},
        {{"--scale", "2x"}, nullptr, "--scale \"2x\" is no whole number from 1 to 16"},
        {{"--screenshot"}, nullptr, "--screenshot needs the PNG file to write"},
        {{"--check-skin", "a", "b"}, nullptr, "--check-skin takes one skin name"},
        // An unknown argument beside an option leaves the option's own checks in force.
        {{"--frobnicate", "--scale", "0"}, nullptr, "--scale \"0\" is no whole number from 1 to 16"},
        {{"--check-skin", "dusk", "--frobnicate"}, nullptr, "--check-skin takes one skin name"},
    };
    for (const Case& c : cases) {
        const Options options = parse(c.args, c.variable);
        EXPECT_EQ(options.mode, RunMode::Bad);
        EXPECT_EQ(options.error, c.error);
    }
}

TEST(Options, ABadScaleVariableIsReportedAndLeavesTheScaleAtOne) {
    // The return script starts the front-end again with the same environment: it must start.
    for (const char* variable : {"-1", "0", "17", "big"}) {
        const Options options = parse({}, variable);
        EXPECT_EQ(options.mode, RunMode::Frontend) << variable;
        EXPECT_EQ(options.scale, 1) << variable;
        // Comparing the whole vector also proves that there is exactly one warning.
        EXPECT_EQ(options.warnings, std::vector<std::string>{"QUILLMATE_SCALE \"" + std::string(variable) +
                                                             "\" is no whole number from 1 to 16; the scale is 1"});
    }
    // A good option still wins over a bad variable.
    EXPECT_EQ(parse({"--scale", "2"}, "big").scale, 2);
}

// A launcher may pass arguments of its own: the front-end starts all the same, and says once for
// each what it ignored.
TEST(Options, UnknownArgumentsAreIgnoredWithAWarningEach) {
    struct Case {
        std::vector<const char*> args;
        RunMode mode;
        int scale;
        std::vector<std::string> warnings;
    };
    // An argument needs no dash to be unknown, as the path shows. In the screenshot row "c" draws
    // no warning, because what follows the PNG file is taken as keys.
    const Case cases[] = {
        {{"--frobnicate"}, RunMode::Frontend, 1, {"unknown argument \"--frobnicate\" is ignored"}},
        {{"/media/card/game.gpe", "-x"}, RunMode::Frontend, 1,
         {"unknown argument \"/media/card/game.gpe\" is ignored", "unknown argument \"-x\" is ignored"}},
        {{"--scale", "3", "--fullscreen"}, RunMode::Frontend, 3, {"unknown argument \"--fullscreen\" is ignored"}},
        {{"--frobnicate", "--help"}, RunMode::Help, 1, {"unknown argument \"--frobnicate\" is ignored"}},
        {{"--frobnicate", "--check-skin", "dusk"}, RunMode::CheckSkin, 1, {"unknown argument \"--frobnicate\" is ignored"}},
        {{"--frobnicate", "--screenshot", "out.png", "c"}, RunMode::Screenshot, 1,
         {"unknown argument \"--frobnicate\" is ignored"}},
    };
    for (const Case& c : cases) {
        const Options options = parse(c.args);
        EXPECT_EQ(options.mode, c.mode) << c.args[0];
        EXPECT_EQ(options.scale, c.scale) << c.args[0];
        EXPECT_EQ(options.warnings, c.warnings) << c.args[0];
        EXPECT_EQ(options.error, "") << c.args[0];
    }
}

TEST(Options, TheToolsTakeTheirArguments) {
    Options options = parse({"--check-skin"});
    EXPECT_EQ(options.mode, RunMode::CheckSkin);
    // The skin name may be left out; it is then empty and the mode is still CheckSkin.
    EXPECT_EQ(options.skin, "");
    options = parse({"--check-skin", "dusk"});
    EXPECT_EQ(options.skin, "dusk");
    options = parse({"--screenshot", "out.png", "c", "Right", "c"});
    EXPECT_EQ(options.mode, RunMode::Screenshot);
    EXPECT_EQ(options.screenshot, "out.png");
    // Keys keep their order and repeats. The outer parentheses stop the macro from splitting its
    // arguments at the commas inside the braces.
    EXPECT_EQ(options.keys, (std::vector<std::string>{"c", "Right", "c"}));
    options = parse({"--screenshot", "out.png"});
    EXPECT_TRUE(options.keys.empty());
}

}  // namespace
