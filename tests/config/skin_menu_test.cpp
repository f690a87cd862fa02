/*
 * Checks how fonts and menus are built from XML, from a single font's style up to a menu's layout,
 * commands and context. Two streams carry different news: progress goes to stderr, while a font
 * that does not open is named on stdout, first by the font loader and then by the menu that holds
 * it. The stderr log ends in Success either way, so a failure shows only on stdout and as an empty
 * font in the returned record.
 */
#include "config/skin.h"
#include "config/skin_fixture.h"

#include <SDL/SDL_ttf.h>
#include <algorithm>
#include <gtest/gtest.h>

#include <string>

namespace {

using SkinMenus = SkinLoaderTest;

// Held as a std::string so that string literals can be joined to it with +.
const std::string kFontFile = kTestFont;

// A search from the end that may start no later than position 0 can match only at the beginning,
// so the rest of the text is never scanned.
bool starts_with(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

// Colours are read as hexadecimal pairs in red, green, blue order, with letters in either case:
// ff8000 gives 255, 128, 0.
TEST_F(SkinMenus, FontOpensItsFileAndReadsItsStyle) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const Font font = init_font(children_of(
        "<normal><font>" + kFontFile + "</font><size>24</size><foreground>ff8000</foreground>"
        "<background>0000FF</background><mode>1</mode><underlay><visible>1</visible></underlay></normal>"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Init Font...Init Underlay......Success\n...Success\n");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    ASSERT_TRUE(font.font);
    // The same font is 15 pixels high at the default size, as a later test shows, so a greater
    // height proves that the size element was used.
    EXPECT_GT(TTF_FontHeight(font.font.get()), 15);
    EXPECT_EQ(font.foreground.r, 255);
    EXPECT_EQ(font.foreground.g, 128);
    EXPECT_EQ(font.foreground.b, 0);
    EXPECT_EQ(font.background.b, 255);
    EXPECT_EQ(font.mode, 1);
    EXPECT_TRUE(font.underlay.visible);
}

// Fallback fonts open at the font's size, in the order named; one that does not open is named
// on stdout and left out, and the others stay.
TEST_F(SkinMenus, FontOpensItsFallbacksAtItsSize) {
    // This font has to be installed where the tests run. Without it the first fallback would be
    // left out too, and both the count and the single line on stdout would be wrong.
    const std::string mono = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    // The size stands after two of the fallbacks and before the third, so the fonts can only come
    // out equal if they are opened with a size that does not depend on element order.
    const Font font = init_font(children_of("<normal><fallback>" + mono + "</fallback><font>" + kFontFile +
                                            "</font><fallback>$SKIN$/missing.ttf</fallback><size>20</size><fallback>" +
                                            kFontFile + "</fallback></normal>"));
    testing::internal::GetCapturedStderr();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(starts_with(out, "thisfont.fallback TTF_OpenFont: ")) << out;
    // The first newline is also the last character, which means exactly one line. Empty output
    // would pass this comparison as well, because both sides would be npos; the prefix check above
    // rules that out.
    EXPECT_EQ(out.find('\n'), out.size() - 1) << "one line: " << out;
    ASSERT_TRUE(font.font);
    ASSERT_EQ(font.fallbacks.size(), 2u);
    for (const SharedFont& fallback : font.fallbacks) {
        ASSERT_TRUE(fallback);
        EXPECT_EQ(TTF_FontHeight(fallback.get()), TTF_FontHeight(font.font.get()));
    }
    // The missing file was named between the two that open, and it leaves no gap: the proportional
    // font moves up to index 1.
    EXPECT_FALSE(TTF_FontFaceIsFixedWidth(font.fallbacks[1].get())) << "the order named: mono first";
    EXPECT_TRUE(TTF_FontFaceIsFixedWidth(font.fallbacks[0].get()));
}

TEST_F(SkinMenus, FontWithoutSizeTakesTwelvePoints) {
    testing::internal::CaptureStderr();
    const Font font = init_font(children_of("<normal><font>" + kFontFile + "</font></normal>"));
    testing::internal::GetCapturedStderr();
    ASSERT_TRUE(font.font);
    EXPECT_EQ(TTF_FontHeight(font.font.get()), 15);  // DejaVu Sans at 12 points
}

// A file that is missing and a font element that is missing end the same way: one line on stdout
// and an empty font, with the rest of the element still accepted.
TEST_F(SkinMenus, FontThatDoesNotOpenIsReportedOnStdout) {
    const std::string cases[] = {
        "<normal><font>$SKIN$/missing.ttf</font><size>12</size></normal>",
        "<normal><size>12</size><mode>2</mode></normal>",  // no font element at all
    };
    for (const std::string& xml : cases) {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const Font font = init_font(children_of(xml));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "Init Font......Success\n") << xml;
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(starts_with(out, "thisfont.font TTF_OpenFont: ")) << out;
        EXPECT_EQ(out.find('\n'), out.size() - 1) << "one line: " << out;
        EXPECT_FALSE(font.font) << xml;
    }
}

TEST_F(SkinMenus, MenuReportsTheSelectedFontBeforeTheNormalOne) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    // normal comes first in the file; the menu's own lines still name selected first.
    const Menu menu = init_menu(children_of(
        "<menu><normal><font>$SKIN$/a.ttf</font></normal><selected><font>$SKIN$/b.ttf</font></selected></menu>"));
    // Both fonts fail to open, yet their lines here read the same as for fonts that do.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Init Menu...Init Font......Success\nInit Font......Success\n...Success\n");
    const std::string out = testing::internal::GetCapturedStdout();
    const std::size_t first = out.find("thisfont.font TTF_OpenFont: ");
    // Starting one past the first match finds the second font's line. Had there been no first
    // match, npos + 1 would wrap to 0 and the search would again find nothing, which the
    // assertions below catch.
    const std::size_t second = out.find("thisfont.font TTF_OpenFont: ", first + 1);
    const std::size_t selected = out.find("thismenu.selected.font TTF_OpenFont: ");
    const std::size_t normal = out.find("thismenu.normal.font TTF_OpenFont: ");
    ASSERT_NE(first, std::string::npos) << out;
    ASSERT_NE(second, std::string::npos) << out;
    ASSERT_NE(selected, std::string::npos) << out;
    ASSERT_NE(normal, std::string::npos) << out;
    // The later of the two font lines comes before the menu's first, so the menu reports only
    // after both fonts have been tried.
    EXPECT_LT(second, selected) << out;
    EXPECT_LT(selected, normal) << out;
    // Two lines from the font loader and two from the menu, and nothing else.
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 4) << out;
    EXPECT_FALSE(menu.normal.font);
    EXPECT_FALSE(menu.selected.font);
}

// Each menu leaves out one of its two font elements. The menu still names that font as failed, but
// the font loader never runs for it and so prints no line of its own.
TEST_F(SkinMenus, MenuNamesOnlyTheFontThatFailed) {
    struct Case {
        std::string xml;
        const char* reported;
        const char* not_reported;
    };
    const Case cases[] = {
        {"<menu><selected><font>" + kFontFile + "</font></selected></menu>", "thismenu.normal.font", "thismenu.selected.font"},
        {"<menu><normal><font>" + kFontFile + "</font></normal></menu>", "thismenu.selected.font", "thismenu.normal.font"},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        init_menu(children_of(c.xml));
        testing::internal::GetCapturedStderr();
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find(c.reported), std::string::npos) << out;
        EXPECT_EQ(out.find(c.not_reported), std::string::npos) << out;
        EXPECT_EQ(out.find("thisfont.font"), std::string::npos) << "a missing Font element opens nothing: " << out;
    }
}

TEST_F(SkinMenus, MenuReadsItsLayoutAndStartsUnscrolled) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const Menu menu = init_menu(children_of(
        "<menu><defaultbehavior>1</defaultbehavior>"
        "<clip><x>4</x><y>8</y><w>150</w><h>200</h></clip>"
        "<behavior><icontype>1</icontype></behavior><behavior><icontype>2</icontype></behavior>"
        "<normal><font>" + kFontFile + "</font></normal><selected><font>" + kFontFile + "</font><size>14</size></selected>"
        "</menu>"));
    // Nested lines follow document order: the clip, both behaviors, then the normal and the
    // selected font.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Init Menu...Init Clip......Success\nInit Behavior......Success\nInit Behavior......Success\n"
              "Init Font......Success\nInit Font......Success\n...Success\n");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(menu.defaultbehavior, 1);
    EXPECT_EQ(menu.clip.x, 4);
    EXPECT_EQ(menu.clip.w, 150);
    // Stops the test before the indexing below could read past the end of a shorter list.
    ASSERT_EQ(menu.behavior.size(), 2u);
    EXPECT_EQ(menu.behavior[0].icontype, 1);  // in document order
    EXPECT_EQ(menu.behavior[1].icontype, 2);
    EXPECT_TRUE(menu.normal.font);
    EXPECT_TRUE(menu.selected.font);
    // What it lists starts empty, unscrolled and in the skin's view mode.
    const Listing listing = empty_listing(menu);
    EXPECT_EQ(listing.scroll_x, 0);
    EXPECT_EQ(listing.scroll_y, 0);
    EXPECT_TRUE(listing.content.empty());
    EXPECT_EQ(listing.selected_index, 0);
    // The 1 comes from defaultbehavior above. Being different from zero, it tells the skin's value
    // apart from a plain zero start like that of the other numbers.
    EXPECT_EQ(listing.view_mode, 1);
}

// Commands directly under the menu add up across the document, even with a context between them. A
// second context replaces the first one whole: OLD1 and OLD2 are gone, and one entry remains
// instead of three. The label inside it is not counted as a command.
TEST_F(SkinMenus, MenuAppendsCommandsAndKeepsOnlyTheLaterContext) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const Menu menu = init_menu(children_of(
        "<menu>"
        "<command><id>A</id></command>"
        "<context><command><id>OLD1</id></command><command><id>OLD2</id></command></context>"
        "<command><id>B</id></command>"
        "<context><label>not a command</label><command><id>NEW</id><data>x</data></command></context>"
        "</menu>"));
    const std::string log = testing::internal::GetCapturedStderr();
    // With no fonts in this menu, its two complaints land on stdout; they are collected here only
    // to end the capture.
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(menu.command.size(), 2u);
    EXPECT_EQ(menu.command[0].id, "A");
    EXPECT_EQ(menu.command[1].id, "B");
    ASSERT_EQ(menu.context.size(), 1u);
    EXPECT_EQ(menu.context[0].id, "NEW");
    ASSERT_EQ(menu.context[0].data.size(), 1u);
    EXPECT_EQ(menu.context[0].data[0], "x");
    // Only the start is compared, which shows that command A was read right after the menu's
    // opening text.
    EXPECT_TRUE(starts_with(log, "Init Menu...Init Command......Success\n")) << log;
}

}  // namespace
