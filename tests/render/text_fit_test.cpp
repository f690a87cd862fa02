/*
 * Checks how texts too long for a width are cut: at the end or the front with an ellipsis, or
 * around a place that must stay visible. The cut texts are measured again with the same face, and
 * the keyboard's text line, which must keep a cursor mark in view, is drawn and its pixels read
 * back.
 */
#include "config/text_characters.h"
#include "render/osk.h"
#include "render/primitives.h"
#include "render/text_fit.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using TextFitTest = SdlTest;

TEST_F(TextFitTest, TextsAreShortenedAtTheirEndOrFrontWithAnEllipsis) {
    const Font font = make_font(12, 2);
    TTF_Font* face = font.font.get();
    const std::string path = "/media/card/games/snes/roms/europe";
    struct Case {
        int width;
        bool fits;
    };
    for (const Case& c : {Case{1000, true}, Case{120, false}, Case{40, false}}) {
        const std::string end = fit_end(TextFace(face), path, c.width);
        const std::string front = fit_front(TextFace(face), path, c.width);
        EXPECT_LE(text_width(TextFace(face), end), c.width);
        EXPECT_LE(text_width(TextFace(face), front), c.width);
        if (c.fits) {
            EXPECT_EQ(end, path);
            EXPECT_EQ(front, path);
            continue;
        }
        ASSERT_GE(end.size(), 3u);
        EXPECT_EQ(end.substr(end.size() - 3), "...") << end;
        // Found at position 0, the text without its ellipsis is a beginning of the path.
        EXPECT_EQ(path.rfind(end.substr(0, end.size() - 3), 0), 0u) << "a beginning of the text: " << end;
        EXPECT_EQ(front.substr(0, 3), "...") << front;
        EXPECT_TRUE(path.ends_with(front.substr(3))) << "an ending of the text: " << front;
        // One character more would not fit.
        const std::string longer = "..." + path.substr(path.size() - (front.size() - 3) - 1);
        EXPECT_GT(text_width(TextFace(face), longer), c.width) << longer;
    }
    // A width too small for the ellipsis gives an empty text, not a part of the dots.
    EXPECT_EQ(fit_end(TextFace(face), path, 3), "") << "not even the ellipsis fits";
    EXPECT_EQ(fit_front(nullptr, path, 50), path) << "without a face nothing is measured";
}

TEST_F(TextFitTest, ThePartAroundAPlaceKeepsItAndFits) {
    const Font font = make_font(12, 2);
    TTF_Font* face = font.font.get();
    const std::string name(88, 'm');
    // The first, the middle and the last character, so the part is cut at its end, at both sides
    // and at its front.
    for (std::size_t place : {std::size_t{0}, std::size_t{44}, std::size_t{87}}) {
        std::string line = name;
        line[place] = '|';
        const TextPart part = part_around(TextFace(face), line, place, 200);
        EXPECT_LE(part.start, place);
        EXPECT_GT(part.start + part.length, place);
        EXPECT_LE(text_width(TextFace(face), line.substr(part.start, part.length)), 200);
        // All characters but the mark are an m, so one added at the end stands for the neighbour
        // on either side.
        EXPECT_GT(text_width(TextFace(face), line.substr(part.start, part.length) + "m"), 200) << "as much as fits";
    }
    EXPECT_EQ(part_around(TextFace(face), "short", 2, 200).length, 5u);
}

TEST_F(TextFitTest, TheKeyboardsTextLineStaysInItsBoxAndShowsTheCursor) {
    // An 88-character name: only the box is drawn on, and the cursor mark shows wherever it is.
    Font font = make_font(12, 2);
    font.foreground = SDL_Color{255, 255, 255, 0};
    const std::string name(88, 'W');
    // The mark is put in before the character at the cursor; at 88 it follows the whole name and
    // is the line's last character.
    for (std::size_t cursor : {std::size_t{0}, std::size_t{40}, std::size_t{88}}) {
        SDL_FillRect(screen(), nullptr, 0);
        const std::string line = name.substr(0, cursor) + "|" + name.substr(cursor);
        draw_text_line(screen(), font, line, cursor);
        int outside = 0, inside = 0;
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 320; ++x) {
                const SDL_Color c = screen_rgb(x, y);
                const bool ink = c.r + c.g + c.b > 0;
                // The rows are 29 to 45. Both counts are needed: nothing outside shows that the
                // line is cut, ink inside that it is drawn.
                const bool in_box = x >= kTextBoxX && x < kTextBoxX + kTextBoxW && y >= 29 && y < 29 + 17;
                (in_box ? inside : outside) += ink;
            }
        EXPECT_EQ(outside, 0) << "cursor " << cursor;
        EXPECT_GT(inside, 0) << "cursor " << cursor;
        // Ink does not tell the mark from the letters, so the part is worked out again to see that
        // it holds the mark.
        const TextPart part = part_around(TextFace(font.font.get()), line, cursor, kTextBoxW - 8);
        EXPECT_LE(part.start, cursor);
        EXPECT_GT(part.start + part.length, cursor) << "the cursor mark is in the part shown";
    }
}

// A line that is not UTF-8 shows its Latin-1 characters, whichever part of it is shown: a part
// holding only bytes that would read as UTF-8 on their own shows them as Latin-1 too, as the line
// written in UTF-8 shows them.
TEST_F(TextFitTest, ALatin1LineShowsTheSameCharactersInEachPart) {
    Font font = make_font(12, 2);
    // The byte E9 followed by a bar is not UTF-8, which makes the whole line Latin-1, though the
    // pairs after it would pass as UTF-8 alone.
    std::string line = "\xE9|";
    for (int i = 0; i < 40; ++i) line += "\xC3\xA9";  // read as Latin-1 with the first byte: "Ã©"
    const std::string utf8 = as_utf8(line);
    // Were the line left as it is, both draws would get the same bytes and the test would prove
    // nothing.
    ASSERT_NE(utf8, line);
    struct Case {
        std::size_t cursor, utf8_cursor;  // at the same character of each
    };
    // Each byte from 80 up takes two bytes in UTF-8. Before cursor 41 are E9, the bar and 39 bytes
    // of the pairs, so 2 + 1 + 78 = 81; this cursor also falls between the two bytes of a pair.
    for (const Case& c : {Case{0, 0}, Case{1, 2}, Case{line.size(), utf8.size()}, Case{41, 81}}) {
        SCOPED_TRACE(c.cursor);
        SDL_FillRect(screen(), nullptr, 0);
        draw_text_line(screen(), font, utf8, c.utf8_cursor);
        // The screen is copied because the second draw goes onto the same surface.
        const Surface expected(SDL_ConvertSurface(screen(), screen()->format, SDL_SWSURFACE));
        ASSERT_TRUE(expected);
        SDL_FillRect(screen(), nullptr, 0);
        draw_text_line(screen(), font, line, c.cursor);
        EXPECT_TRUE(same_pixels(screen(), expected.get()));
    }
}

}  // namespace
