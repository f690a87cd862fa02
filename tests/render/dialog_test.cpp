/*
 * Composes message boxes over a small test screen and checks them through what can be observed:
 * pixels, the log written to stderr and the computed layout. Most tests set up a dialog of
 * coloured frame pieces, let a helper compose it and draw the result back on the screen, then find
 * the box by searching for its two corner colours. Others call the layout or frame-drawing
 * functions directly, where exact coordinates or log text matter. Since a dialog is composed over
 * whatever the screen holds, tests that loop over cases and read pixels fill the screen again
 * before each one. The on-screen keyboard's panel is tested here too, as it takes its fonts from
 * the same dialog.
 */
#include "config/text_characters.h"
#include "render/dialog.h"
#include "render/osk.h"
#include "render/primitives.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// Holds the dialog that each test alters before composing. It starts with fonts and two corner
// pieces only, so a test adds just the edges it is about.
class DialogTest : public SdlTest {
protected:
    void SetUp() override {
        SdlTest::SetUp();
        dialog.message = make_font(15, 2);  // lines 18 pixels high
        dialog.label = make_font(12, 2);
        // The expected boxes count on this height: three lines make 54 pixels. Another font size
        // would fail here rather than as puzzling coordinates later.
        ASSERT_EQ(TTF_FontHeight(dialog.message.font.get()), 18);
        // Corners that show where the box is: red at its top left, green at its bottom right.
        dialog.topleft = piece(4, 4, 250, 0, 0);
        // Both corners are 4 by 4, and box_on_screen relies on that size to step from the red
        // corner to the content.
        dialog.bottomright = piece(4, 4, 0, 250, 0);
    }

    // A solid piece of the frame. Mode 0 draws it once as a static piece and mode 1 tiles it; the
    // offset shifts it from its usual place. The returned image owns the new surface.
    static DialogImage piece(int w, int h, Uint8 r, Uint8 g, Uint8 b, int mode = 0, Vector offset = {}) {
        DialogImage p;
        p.image.reset(make_surface(w, h, r, g, b));
        p.mode = mode;
        p.offset = offset;
        return p;
    }

    // A text of exactly the width in the message font, made of x and i.
    std::string text_of_width(int width) const {
        // Tries up to 39 x's, each with up to 59 i's, and measures the whole string every time, so
        // the result does not rest on adding up single character widths. The first match has the
        // fewest x's.
        for (int xs = 0; xs < 40; ++xs)
            for (int is = 0; is < 60; ++is) {
                const std::string text = std::string(static_cast<std::size_t>(xs), 'x') +
                                         std::string(static_cast<std::size_t>(is), 'i');
                int w = 0, h = 0;
                TTF_SizeText(dialog.message.font.get(), text.c_str(), &w, &h);
                if (w == width) return text;
            }
        // The empty string only lets the caller go on; the test has already failed at this point.
        ADD_FAILURE() << "no text of width " << width;
        return "";
    }

    // Composes the dialog and shows its picture on the screen, as its loop does; the log.
    void show(const std::string& message, std::string* log = nullptr) {
        // Composing writes its progress to stderr, so the capture has to start before it and is
        // read after the drawing.
        testing::internal::CaptureStderr();
        const Surface picture = compose_dialog(screen(), "Title", message, dialog);
        ASSERT_TRUE(picture);
        // Drawn opaque at the origin, so screen coordinates are also the picture's coordinates.
        draw_surface(screen(), picture.get(), 0, 0, 255, nullptr);
        const std::string text = testing::internal::GetCapturedStderr();
        if (log) *log = text;
    }

    // Public to the tests through inheritance; gtest makes a new fixture for each test, so changes
    // to it do not carry over.
    Dialog dialog;
};

// The content rectangle, without the frame pieces around it.
struct Box {
    int x, y, w, h;
};

struct Point {
    int x, y;
};

// Scans row by row from the top left, so for a solid rectangle the first match is its top left
// pixel. The tolerance of less than 12 takes in the rounding of a 5-6-5 screen, where 250 reads
// back as 248 in red and 252 in green.
std::optional<Point> first_pixel(int r, int g, int b) {
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x) {
            const SDL_Color c = screen_rgb(x, y);
            if (std::abs(c.r - r) < 12 && std::abs(c.g - g) < 12 && std::abs(c.b - b) < 12) {
                return Point{x, y};
            }
        }
    return std::nullopt;
}

// The content rectangle, read from where the corners landed on the screen.
Box box_on_screen() {
    const auto red = first_pixel(248, 0, 0);
    const auto green = first_pixel(0, 250, 0);
    if (!red || !green) {
        ADD_FAILURE() << "a corner is missing";
        return {};
    }
    // The red piece ends where the content begins, and the green one starts where it ends. Red
    // found at 84,92 and green at 232,144 give content at 88,96 of 144 by 48.
    const int x = red->x + 4;
    const int y = red->y + 4;
    return Box{x, y, green->x - x, green->y - y};
}

TEST_F(DialogTest, TiledPiecesCutTheBoxToWholePieces) {
    struct Case {
        const char* name;
        int top_mode;
        int left_mode;
        Box expected;
    };
    // The text is 150 wide and 3 * 18 = 54 high. A tiled top of 16 leaves 150 / 16 = 9 pieces, 144
    // pixels; a tiled left of 8 leaves 54 / 8 = 6 pieces, 48 pixels. The box is centred on 160,120
    // after the cut, so x is 160 - 72 = 88 and y is 120 - 24 = 96. Static edges keep the text's
    // own size.
    const std::vector<Case> cases = {
        {"tiled top and left", 1, 1, {88, 96, 144, 48}},
        {"static top, tiled left", 0, 1, {85, 96, 150, 48}},
        {"static top and left", 0, 0, {85, 93, 150, 54}},
    };
    const std::string message = text_of_width(150) + "\nab\nc";
    for (const Case& c : cases) {
        // The edges are dark blue, so that the search for the red and green corners cannot stop on
        // them.
        dialog.top = piece(16, 4, 0, 0, 120, c.top_mode);
        dialog.left = piece(4, 8, 0, 0, 120, c.left_mode);
        SDL_FillRect(screen(), nullptr, 0);
        show(message);
        const Box box = box_on_screen();
        EXPECT_EQ(box.x, c.expected.x) << c.name;
        EXPECT_EQ(box.y, c.expected.y) << c.name;
        EXPECT_EQ(box.w, c.expected.w) << c.name;
        EXPECT_EQ(box.h, c.expected.h) << c.name;
    }
}

TEST_F(DialogTest, MessageLinesAreSplitAndCountedInTheLog) {
    // The first line is not logged itself; each entry has the count of lines before it and the
    // line that follows, and a null entry closes the list. Empty lines are dropped, so the second
    // message has only A and B, and a message of newlines alone logs no entry.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Delete\n /a/b?\n B=YES X=NO",
         "*** Linecount: 1 LINE:  /a/b?\n*** Linecount: 2 LINE:  B=YES X=NO\n*** Linecount: 3 LINE: (null)\n"},
        {"\n\nA\n\n\nB\n", "*** Linecount: 1 LINE: B\n*** Linecount: 2 LINE: (null)\n"},
        {"x", "*** Linecount: 1 LINE: (null)\n"},
        {"\n\n\n", ""},
    };
    for (const auto& [message, lines] : cases) {
        std::string log;
        show(message, &log);
        // Only the start and the end are compared, as what lies between comes from drawing the
        // frame.
        const std::string expected = "*** BUILDING DIALOG\n" + lines + ". top .";
        EXPECT_EQ(log.substr(0, expected.size()), expected) << log;
        EXPECT_TRUE(log.ends_with("... SUCCESS\n")) << log;
    }
}

// With no content the two corners meet at the screen's centre, 160,120, which gives a box of zero
// size instead of a failure.
TEST_F(DialogTest, AMessageWithoutLinesClosesTheFrameAroundTheMiddle) {
    show("\n");
    const Box box = box_on_screen();
    EXPECT_EQ(box.x, 160);
    EXPECT_EQ(box.y, 120);
    EXPECT_EQ(box.w, 0);
    EXPECT_EQ(box.h, 0);
}

TEST_F(DialogTest, OneLineMakesABoxAsWideAsIt) {
    int w = 0, h = 0;
    TTF_SizeText(dialog.message.font.get(), "x", &w, &h);
    show("x");
    const Box box = box_on_screen();
    // No edge is tiled here, so the measured width stays uncut.
    EXPECT_EQ(box.w, w);
    EXPECT_EQ(box.x, 160 - w / 2);
}

TEST_F(DialogTest, MoreThan1024LinesShowTheFirst1024) {
    std::string message;
    for (int i = 1; i <= 1100; ++i) message += "line " + std::to_string(i) + "\n";
    std::string log;
    show(message, &log);
    EXPECT_NE(log.find("*** Linecount: 1023 LINE: line 1024\n"), std::string::npos);
    EXPECT_NE(log.find("*** Linecount: 1024 LINE: (null)\n"), std::string::npos);
    EXPECT_EQ(log.find("Linecount: 1025"), std::string::npos);
}

TEST_F(DialogTest, TheScreenIsDarkenedUnderTheBox) {
    SDL_FillRect(screen(), nullptr, SDL_MapRGB(screen()->format, 200, 200, 200));
    show("Hello");
    // A point far from the small box in the middle, so it shows the darkened screen alone: half of
    // 200, give or take the rounding of the format.
    const SDL_Color c = screen_rgb(10, 10);
    EXPECT_NEAR(c.r, 100, 12);
    EXPECT_NEAR(c.g, 100, 12);
    EXPECT_NEAR(c.b, 100, 12);
}

// Composing the picture blits the screen at half strength, through the screen's surface alpha:
// the screen is left as it was, or every later frame would be blended over the last one.
// The strip at the bottom shows the dialog's own buttons, over what the screen's hints were.
TEST_F(DialogTest, TheHintStripShowsTheDialogsOwnButtons) {
    // A dark blue ground that can be told from the screen, whose 250 grey becomes about 125 once
    // darkened.
    dialog.message.background = SDL_Color{0, 0, 90, 0};
    struct Case {
        const char* message;
        const char* hints;
    };
    // The last message ends in a newline and must give the same hints as the one before it.
    const Case cases[] = {
        {"Delete a?\n B=YES X=NO", "B Yes     X No"},
        {"Cannot launch:\n a\n B=OK", "B OK"},
        {"Cannot launch:\n a\n B=OK\n", "B OK"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(dialog_hints(c.message), c.hints);
        SDL_FillRect(screen(), nullptr, SDL_MapRGB(screen()->format, 250, 250, 250));
        show(c.message);
        // Ground counts pixels with almost no red and a blue near 90; ink counts red above 150.
        // The darkened grey of about 125 falls into neither, so leftovers of the screen cannot
        // pass for the strip.
        int ground = 0, ink = 0;
        for (int y = 224; y < 240; ++y)
            for (int x = 0; x < 320; ++x) {
                const SDL_Color px = screen_rgb(x, y);
                ground += px.r < 10 && px.b > 80 && px.b < 100;
                ink += px.r > 150;
            }
        // The strip is the bottom 16 rows, 5120 pixels, and more than half must be ground, which
        // leaves room for the letters.
        EXPECT_GT(ground, 320 * 16 / 2) << "the strip's own ground, not the darkened screen";
        EXPECT_GT(ink, 10) << "its text";
    }
}

// The keyboard's title and hints are drawn in the dialog's fonts with their fallbacks, as every
// other text is: a character the first face lacks shows in the fallback that has it.
TEST_F(DialogTest, TheKeyboardsTextsKeepTheirFontsFallbacks) {
    const std::string dz = "\xC7\x84";  // U+01C4, which DejaVu Sans has and its mono face lacks
    Dialog alone = dialog;
    // Only the copy's first face changes; the one still in dialog serves as the fallback below.
    alone.label.font.reset(TTF_OpenFont("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", 12));
    ASSERT_TRUE(alone.label.font.get());
    Dialog helped = alone;
    helped.label.fallbacks.push_back(dialog.label.font);
    const Surface boxed = compose_keyboard_panel(screen(), alone, "In " + dz);
    const Surface shown = compose_keyboard_panel(screen(), helped, "In " + dz);
    // The title without the character is a control: differing from it shows that the character was
    // drawn at all, while differing from the boxed one shows which face drew it.
    const Surface plain = compose_keyboard_panel(screen(), helped, "In ");
    ASSERT_TRUE(boxed && shown && plain);
    EXPECT_FALSE(same_pixels(boxed.get(), shown.get())) << "the fallback's glyph, not the mono face's box";
    EXPECT_FALSE(same_pixels(plain.get(), shown.get()));
}

TEST_F(DialogTest, ComposingLeavesTheScreenAsItWas) {
    // Once with surface alpha switched off and once with it on at 77, so that restoring a fixed
    // state instead of the earlier one fails in one of the two.
    for (Uint8 alpha : {Uint8{255}, Uint8{77}}) {
        SCOPED_TRACE(static_cast<int>(alpha));
        SDL_SetAlpha(screen(), alpha == 255 ? 0 : SDL_SRCALPHA, alpha);
        const Uint32 flags = screen()->flags;
        testing::internal::CaptureStderr();
        const Surface picture = compose_dialog(screen(), "Title", "Hello", dialog);
        const Surface panel = compose_keyboard_panel(screen(), dialog);
        testing::internal::GetCapturedStderr();
        // SDL_SetAlpha changes these two flags together with the alpha value, so all three are
        // compared; other flags are not at issue.
        EXPECT_EQ(screen()->flags & (SDL_SRCALPHA | SDL_RLEACCEL), flags & (SDL_SRCALPHA | SDL_RLEACCEL));
        EXPECT_EQ(screen()->format->alpha, alpha);
    }
}

// A frame 12 pixels wide at the sides and 10 high at the top and bottom, and the box it holds.
struct Frame {
    int side;
    int edge;
};

// The layout gives the content only, so the frame is added on every side. With a side of 12,
// content must start at x 12 or later and end at 308 or before.
bool inside_the_screen(const DialogLayout& layout, Frame frame) {
    return layout.x - frame.side >= 0 && layout.x + layout.w + frame.side <= 320 && layout.y - frame.edge >= 0 &&
           layout.y + layout.h + frame.edge <= 240;
}

TEST_F(DialogTest, TheBoxLiesInsideTheScreen) {
    // Must match the sizes of the pieces set below, as the checks add these numbers to the layout.
    const Frame frame{12, 10};
    dialog.topleft = piece(12, 10, 250, 0, 0);
    dialog.left = piece(12, 8, 0, 0, 120);
    dialog.bottomright = piece(12, 10, 0, 250, 0);
    dialog.top = piece(16, 10, 0, 0, 120);
    // The length so far goes into each folder name, which makes the names differ: the first is
    // /a_folder_16. Lost or repeated parts then show when the lines are joined again.
    std::string path = "/home/user/games";
    while (path.size() < 300) path += "/a_folder_" + std::to_string(path.size());
    std::string many;
    for (int i = 0; i < 40; ++i) many += "line " + std::to_string(i) + "\n";
    many += " B=YES X=NO";
    struct Case {
        const char* name;
        std::string message;
        // Left empty where the message has to be broken or shortened; the lines are then not
        // compared one by one.
        std::vector<std::string> as_written;  // a message that fits keeps its lines
    };
    // Forty-one lines of 18 pixels need 738, far more than the screen's 240, so the fourth case
    // has to lose lines and still keep its last. The fifth has each double slash reduced to one.
    const std::vector<Case> cases = {
        {"short", "Sure?\n B=YES X=NO", {"Sure?", " B=YES X=NO"}},
        {"one long path", "Delete " + path + "/file.txt?\n This operation cannot be undone.\n B=YES X=NO", {}},
        {"a long word", std::string(300, 'w') + "\n B=YES X=NO", {}},
        {"many lines", many, {}},
        {"doubled slashes", "Move  /a//b//\n to /c//?\n B=YES X=NO", {"Move  /a/b/", " to /c/?", " B=YES X=NO"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::internal::CaptureStderr();
        const DialogLayout layout = lay_out_dialog(c.message, dialog);
        testing::internal::GetCapturedStderr();
        EXPECT_TRUE(inside_the_screen(layout, frame))
            << "box " << layout.x << "," << layout.y << " " << layout.w << "x" << layout.h;
        // Stops here on an empty list, because back() on an empty vector is undefined.
        ASSERT_FALSE(layout.lines.empty());
        EXPECT_EQ(layout.lines.back(), " B=YES X=NO") << "the answer hint stays";
        if (!c.as_written.empty()) {
            EXPECT_EQ(layout.lines, c.as_written);
        }
        for (const std::string& line : layout.lines) EXPECT_EQ(line.find("//"), std::string::npos) << line;

        // The failure is already recorded; the corner pixels might lie off the screen and must not
        // be read.
        if (!inside_the_screen(layout, frame)) continue;
        SDL_FillRect(screen(), nullptr, 0);
        show(c.message);
        // The outermost pixel of each corner piece: the red one's first, and the green one's last,
        // hence the - 1.
        const SDL_Color top_left = screen_rgb(layout.x - frame.side, layout.y - frame.edge);
        const SDL_Color bottom_right = screen_rgb(layout.x + layout.w + frame.side - 1, layout.y + layout.h + frame.edge - 1);
        EXPECT_GT(top_left.r, 200) << "the frame's corners are drawn where the layout says";
        EXPECT_GT(bottom_right.g, 200);
    }

    // A path is broken after its slashes, and nothing of it is lost.
    testing::internal::CaptureStderr();
    // The path alone, without a question or hint, so that joining the lines must give it back
    // exactly.
    const DialogLayout layout = lay_out_dialog(path, dialog);
    testing::internal::GetCapturedStderr();
    ASSERT_GT(layout.lines.size(), 1u);
    std::string joined;
    for (std::size_t i = 0; i < layout.lines.size(); ++i) {
        if (i + 1 < layout.lines.size()) {
            EXPECT_EQ(layout.lines[i].back(), '/') << layout.lines[i];
        }
        joined += layout.lines[i];
    }
    EXPECT_EQ(joined, path);
}

TEST_F(DialogTest, FrameLogNamesTheEdgesAndTheMissingPieces) {
    testing::internal::CaptureStderr();
    dialog.top = piece(8, 4, 1, 1, 1, 1);
    draw_dialog_frame(screen(), 16, 16, 100, 100, dialog);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), ". top .. tile .... middle ...... bottom ...... SUCCESS\n");

    // An empty dialog has neither images nor fonts. The expected log names just the top left
    // corner and the static top as missing; the middle and bottom pass without an error.
    dialog = Dialog{};
    testing::internal::CaptureStderr();
    draw_dialog_frame(screen(), 16, 16, 100, 100, dialog);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              ". top .*** ERROR RENDING thisdialog.TOPLEFT.IMAGE ***. static .*** ERROR RENDING "
              "thisdialog.TOP.IMAGE ***... middle ...... bottom ...... SUCCESS\n");

    dialog.top.mode = 1;  // a tiled edge without image is skipped silently
    dialog.left.mode = 1;
    testing::internal::CaptureStderr();
    draw_dialog_frame(screen(), 16, 16, 100, 100, dialog);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              ". top .*** ERROR RENDING thisdialog.TOPLEFT.IMAGE ***. tile .... middle ...... bottom ...... SUCCESS\n");
}

TEST_F(DialogTest, AStaticEdgeIsCutToTheBoxAroundTheScreensMiddle) {
    // 200 pixels: the first 150 yellow, the rest blue.
    dialog.top = piece(200, 4, 250, 250, 0, 0, {3, 0});
    // The blue part would show from x 238 on if the piece were not cut to the box's width.
    SDL_Rect rest{150, 0, 50, 4};
    SDL_FillRect(dialog.top.image.get(), &rest, SDL_MapRGBA(dialog.top.image->format, 0, 0, 250, 255));
    dialog.bottom = piece(200, 4, 250, 250, 0, 0, {0, 0});
    // Width and height come before the position: 150 by 20 at 85,100. The top piece, 4 high,
    // covers rows 96 to 99, so row 97 is inside it. With its offset of 3 it spans x 88 to 237,
    // while the bottom piece has none and spans 85 to 234.
    draw_dialog_frame(screen(), 150, 20, 85, 100, dialog);
    auto yellow = [](int x, int y) {
        const SDL_Color c = screen_rgb(x, y);
        return c.r > 200 && c.g > 200 && c.b < 50;
    };
    EXPECT_FALSE(yellow(87, 97));
    EXPECT_TRUE(yellow(88, 97)) << "from x 85 plus the offset";
    EXPECT_TRUE(yellow(237, 97));
    const SDL_Color after = screen_rgb(238, 97);
    EXPECT_LT(after.b, 50) << "only the first 150 pixels of the piece show";
    EXPECT_TRUE(yellow(85, 120)) << "the bottom edge";
    EXPECT_FALSE(yellow(235, 120));
}

TEST_F(DialogTest, TiledPiecesRepeatAlongTheirEdges) {
    // The width of 40 is no multiple of 16 on purpose: two pieces cover x 100 to 131, and the
    // remaining 8 pixels stay without a top or centre piece.
    dialog.top = piece(16, 4, 250, 250, 0, 1);
    dialog.left = piece(4, 8, 0, 0, 250, 1, {1, 2});
    dialog.center = piece(16, 8, 120, 120, 120);
    dialog.right = piece(4, 8, 250, 0, 250);
    draw_dialog_frame(screen(), 40, 20, 100, 100, dialog);
    auto is = [](int x, int y, int r, int g, int b) {
        const SDL_Color c = screen_rgb(x, y);
        return std::abs(c.r - r) < 12 && std::abs(c.g - g) < 12 && std::abs(c.b - b) < 12;
    };
    // Two whole top pieces (40 / 16), from X.
    EXPECT_TRUE(is(100, 97, 248, 252, 0));
    EXPECT_TRUE(is(131, 97, 248, 252, 0));
    EXPECT_FALSE(is(132, 97, 248, 252, 0));
    // Two rows of 8 (20 / 8) at Y + the left piece's y offset: left at X - 4 + 1, right at X + W.
    EXPECT_TRUE(is(97, 102, 0, 0, 248));
    EXPECT_TRUE(is(97, 117, 0, 0, 248));
    EXPECT_FALSE(is(97, 118, 0, 0, 248));
    EXPECT_TRUE(is(140, 102, 248, 0, 248));
    EXPECT_TRUE(is(131, 110, 120, 120, 120)) << "two whole centre pieces";
    EXPECT_FALSE(is(132, 110, 120, 120, 120));
}

// A title that is not UTF-8, shortened around its path, shows the Latin-1 characters of the whole
// title, as the title written in UTF-8 does.
TEST_F(DialogTest, ALatin1KeyboardTitleIsShortenedAsItsUtf8) {
    // The byte E9 before a slash makes the whole title invalid UTF-8, so it reads as Latin-1. The
    // pairs after it are valid UTF-8 by themselves: if the title were shortened first and judged
    // afterwards, the part kept could turn into plain accented letters.
    std::string title = "In \xE9/";
    for (int i = 0; i < 60; ++i) title += "\xC3\xA9";  // read as Latin-1 with the first: "Ã©"
    const Surface latin1 = compose_keyboard_panel(screen(), dialog, title);
    const Surface utf8 = compose_keyboard_panel(screen(), dialog, as_utf8(title));
    ASSERT_TRUE(latin1 && utf8);
    EXPECT_TRUE(same_pixels(latin1.get(), utf8.get()));
}

}  // namespace
