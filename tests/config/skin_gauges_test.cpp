/*
 * Checks how a skin's clock, battery and menu position are read from XML and what the loaders say
 * on stderr. The ClockFormat tests pass plain strings to the format check and the formatter. The
 * SkinGauges tests build on the SkinLoaderTest fixture, whose SetUp names the skin directory, and
 * go through a loader: on a parsed fragment or, with load_skin, on a skin file written to disk.
 * Stderr is captured around the loader calls, and the capture is ended before the records are
 * compared.
 */
#include "config/clock_format.h"
#include "config/skin.h"
#include "config/skin_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <string>
#include <vector>

namespace {

using SkinGauges = SkinLoaderTest;

// An empty result means that the format holds; otherwise the text says what is wrong. The problem
// names the one character after the percent sign, so %EH is refused for its E and %-H for its
// dash.
TEST(ClockFormat, HoldsOnlyTheConversionsTheClockKnows) {
    struct Case {
        std::string format;
        std::string problem;  // empty: it holds
    };
    // The length limit is tried on both sides: 64 characters hold, 65 do not. The %H:%Q row is the
    // one that spells out the whole list of known conversions.
    const Case cases[] = {
        {"%H:%M", ""},
        {"%a %d %b  %I:%M %p", ""},
        {"%R %T %D %F %e %j %u %w %y %Y %A %B %m %S", ""},
        {"100%%", ""},
        {"at noon", ""},
        {"", "is empty; the clock would show nothing"},
        {"%H:%Q", "holds %Q, which the clock does not know; it knows %a %A %b %B %d %D %e %F %H %I %j %m %M %p %R %S "
                  "%T %u %w %y %Y %%"},
        {"%c", "holds %c, which the clock does not know"},
        {"%Z", "holds %Z, which the clock does not know"},
        {"%EH", "holds %E, which the clock does not know"},
        {"%-H", "holds %-, which the clock does not know"},
        {"%H:%", "ends in a lone %; %% writes a percent sign"},
        {std::string(64, 'x'), ""},
        {std::string(65, 'x'), "is 65 characters long; a clock format holds at most 64"},
    };
    for (const Case& c : cases) {
        const std::string problem = clock_format_problem(c.format);
        // A row may give just the start of the text: the result is cut to the row's length, so the
        // %c row need not repeat the list. An empty row needs its own branch, since a cut to
        // length 0 would match whatever came back.
        if (c.problem.empty()) EXPECT_EQ(problem, "") << c.format;
        else EXPECT_EQ(problem.substr(0, c.problem.size()), c.problem) << c.format;
    }
}

TEST(ClockFormat, FormatsTheTimeAsStrftimeDoes) {
    std::tm time{};
    // tm_year counts from 1900 and tm_mon from 0, so 124 and 5 give June 2024. strftime takes the
    // weekday from tm_wday, not from the date, so it is set by hand.
    time.tm_year = 124;  // Saturday 1 June 2024, 10:09:05
    time.tm_mon = 5;
    time.tm_mday = 1;
    time.tm_wday = 6;
    time.tm_hour = 10;
    time.tm_min = 9;
    time.tm_sec = 5;
    EXPECT_EQ(format_clock("%H:%M", time), "10:09");
    EXPECT_EQ(format_clock("%a %e %b, %I:%M:%S %p", time), "Sat  1 Jun, 10:09:05 AM");
    EXPECT_EQ(format_clock("%F %%", time), "2024-06-01 %");
    // 32 weekday names of eight letters do not fit the clock's text: it shows nothing.
    std::string wide;
    // Gives 64 characters of format, the longest that the check lets through, but 32 * 8 = 256
    // letters of output: a format that holds can still be too long once written out.
    for (int i = 0; i < 32; ++i) wide += "%A";
    EXPECT_EQ(format_clock(wide, time), "");
}

TEST_F(SkinGauges, ClockKeepsItsFormatOnlyWhenItHolds) {
    struct Case {
        const char* xml;
        bool shown;
        const char* format;
        const char* log;
    };
    // Without a format element the clock falls back to %H:%M. A refused format stays in the
    // record, but the clock is not shown. The log ends in ...Success either way, so that word does
    // not tell whether the format held.
    const Case cases[] = {
        {"<clock><format>%H:%M:%S</format></clock>", true, "%H:%M:%S", "Init Clock......Success\n"},
        {"<clock><alignment>1</alignment></clock>", true, "%H:%M", "Init Clock......Success\n"},
        {"<clock><format>%H %Q</format></clock>", false, "%H %Q",
         "Init Clock...*** ERROR: the clock's format \"%H %Q\" holds %Q, which the clock does not know; it knows %a "
         "%A %b %B %d %D %e %F %H %I %j %m %M %p %R %S %T %u %w %y %Y %%\n...Success\n"},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStderr();
        const ClockGauge clock = init_clock(children_of(c.xml));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.log) << c.xml;
        EXPECT_EQ(clock.shown, c.shown) << c.xml;
        EXPECT_EQ(clock.format, c.format) << c.xml;
    }
}

TEST_F(SkinGauges, TheSkinFileHoldsAClockABatteryAndMenuPositions) {
    write_skin(std::string("<quillmate><layer><menu><position><label><font>") + kTestFont +
               "</font><size>9</size></label><offset><x>190</x><y>-17</y></offset><alignment>2</alignment>"
               "<thumbsize>5</thumbsize></position></menu><menu/></layer>"
               "<clock><format>%R</format><offset><x>160</x><y>4</y></offset></clock>"
               "<battery><charging> (charging)</charging><alignment>2</alignment></battery></quillmate>");
    testing::internal::CaptureStderr();
    ASSERT_TRUE(load_skin(model.paths, model.skin, model.pictures));
    testing::internal::GetCapturedStderr();
    const Skin& skin = model.skin;
    ASSERT_EQ(skin.layers.size(), 1u);
    const MenuPosition& position = skin.layers[0].menu[0].position;
    EXPECT_TRUE(position.shown);
    EXPECT_TRUE(position.text.label.font);
    EXPECT_EQ(position.text.offset.x, 190);
    EXPECT_EQ(position.text.offset.y, -17);
    EXPECT_EQ(position.text.alignment, 2);
    EXPECT_EQ(position.thumbsize, 5);
    EXPECT_FALSE(skin.layers[0].menu[1].position.shown) << "a menu without the element shows no position";
    EXPECT_TRUE(skin.clock.shown);
    EXPECT_EQ(skin.clock.format, "%R");
    EXPECT_EQ(skin.clock.text.offset.x, 160);
    EXPECT_FALSE(skin.clock.text.label.font) << "without a label the clock draws nothing";
    EXPECT_TRUE(skin.battery.shown);
    // The leading blank is kept: the text is not trimmed.
    EXPECT_EQ(skin.battery.charging, " (charging)");
    EXPECT_EQ(skin.battery.text.alignment, 2);
}

// Rows (or columns) of colours, top to bottom: the picture a bar is made of.
void save_lines(const std::string& path, const std::vector<SDL_Color>& lines, bool vertical) {
    const int n = static_cast<int>(lines.size());
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // Four colours give a picture 2 wide and 4 high when vertical, else 4 wide and 2 high. It has
    // no alpha mask, so alpha found after loading was added by the loader.
    SDL_Surface* surface =
        SDL_CreateRGBSurface(SDL_SWSURFACE, vertical ? 2 : n, vertical ? n : 2, 24, 0x0000ff, 0x00ff00, 0xff0000, 0);
    for (int i = 0; i < n; ++i) {
        SDL_Rect line = vertical ? SDL_Rect{0, static_cast<Sint16>(i), 2, 1} : SDL_Rect{static_cast<Sint16>(i), 0, 1, 2};
        const SDL_Color& c = lines[static_cast<std::size_t>(i)];
        SDL_FillRect(surface, &line, SDL_MapRGB(surface->format, c.r, c.g, c.b));
    }
    SDL_SaveBMP(surface, path.c_str());
    SDL_FreeSurface(surface);
}

// The bar's pictures are made as long as the bar: their ends as they are, their middle line
// repeated, or as much of each end as fits a shorter bar.
TEST_F(SkinGauges, BarPicturesAreStretchedAlongTheBarByTheirMiddleLine) {
    const SDL_Color r{255, 0, 0, 0}, g{0, 255, 0, 0}, b{0, 0, 255, 0}, w{255, 255, 255, 0};
    struct Case {
        const char* bar;
        bool vertical;
        std::vector<SDL_Color> expected;
    };
    // Of the lines r, g, b, w the middle one is index 4 / 2 = 2, blue, with two lines before it
    // and one after. A bar of 7 therefore holds 7 - 3 = 4 blue lines. A bar of 3 has no room for
    // blue and takes two lines from the start and one from the end; a bar of 2 takes one from
    // each.
    const Case cases[] = {
        {"<x>0</x><y>0</y><w>2</w><h>7</h>", true, {r, g, b, b, b, b, w}},
        {"<x>0</x><y>0</y><w>2</w><h>4</h>", true, {r, g, b, w}},
        {"<x>0</x><y>0</y><w>2</w><h>3</h>", true, {r, g, w}},
        {"<x>0</x><y>0</y><w>2</w><h>2</h>", true, {r, w}},
        {"<x>0</x><y>0</y><w>6</w><h>2</h>", false, {r, g, b, b, b, w}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bar);
        save_lines(skin_dir + "/thumb.bmp", {r, g, b, w}, c.vertical);
        testing::internal::CaptureStderr();
        // The bar stands after both pictures in the fragment, so the result must not depend on its
        // size being read first.
        const MenuPosition position = init_position(children_of(
            std::string("<position><thumb>$SKIN$/thumb.bmp</thumb><track>$SKIN$/thumb.bmp</track><bar>") + c.bar +
            "</bar></position>"));
        testing::internal::GetCapturedStderr();
        for (SDL_Surface* picture : {position.thumb.get(), position.track.get()}) {
            ASSERT_TRUE(picture);
            const int length = static_cast<int>(c.expected.size());
            EXPECT_EQ(c.vertical ? picture->h : picture->w, length);
            EXPECT_EQ(c.vertical ? picture->w : picture->h, 2);
            EXPECT_NE(picture->format->Amask, 0u);
            for (int i = 0; i < length; ++i) {
                const SDL_Color got = image_rgb(picture, c.vertical ? 1 : i, c.vertical ? i : 1);
                const SDL_Color& want = c.expected[static_cast<std::size_t>(i)];
                EXPECT_TRUE(got.r == want.r && got.g == want.g && got.b == want.b) << "line " << i;
            }
        }
    }
}

}  // namespace
