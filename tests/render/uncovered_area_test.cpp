#include "render/uncovered_area.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

constexpr int kW = 320, kH = 240;

// Spans covering columns x0 to x1 of rows y0 to y1 (past the last).
void cover(std::vector<ScreenSpan>& spans, int x0, int y0, int x1, int y1) {
    for (int y = y0; y < y1; ++y) spans.push_back(ScreenSpan{y, x0, x1});
}

// A card with rounded corners: its first and last rows shortened by up to 6 pixels on each side.
void card(std::vector<ScreenSpan>& spans, int x0, int y0, int x1, int y1) {
    for (int y = y0; y < y1; ++y) {
        const int edge = std::min(y - y0, y1 - 1 - y);
        const int inset = edge >= 6 ? 0 : 6 - edge;
        spans.push_back(ScreenSpan{y, x0 + inset, x1 - inset});
    }
}

struct Coverage {
    std::vector<char> covered, in_rect;
};

// Whether every pixel no span covers lies in a rectangle; counts the covered pixels that do.
Coverage check(std::vector<ScreenSpan> spans, const std::vector<SDL_Rect>& rects) {
    Coverage c{std::vector<char>(kW * kH, 0), std::vector<char>(kW * kH, 0)};
    for (const ScreenSpan& s : spans)
        for (int x = std::max(s.start, 0); x < std::min(s.end, kW); ++x)
            if (s.row >= 0 && s.row < kH) c.covered[static_cast<std::size_t>(s.row * kW + x)] = 1;
    for (const SDL_Rect& r : rects)
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x) c.in_rect[static_cast<std::size_t>(y * kW + x)] = 1;
    return c;
}

// The rectangles hold every uncovered pixel, stay within the screen, and are few; a covered pixel
// is in one only within the slack given to corners and short spans.
TEST(UncoveredAreaTest, TheRectanglesHoldEveryUncoveredPixelAndLittleMore) {
    struct Case {
        const char* what;
        std::vector<ScreenSpan> spans;
        std::size_t most_rects;
        long long most_covered_in_rects;
    };
    std::vector<ScreenSpan> home, strips, glyphs, fragments, off_screen;
    cover(home, 0, 0, 320, 22);  // a title bar
    card(home, 10, 26, 310, 167);
    cover(strips, 0, 0, 320, 240);
    for (int y = 100; y < 116; ++y) strips.push_back(ScreenSpan{y, 40, 60});  // overlapping the first
    for (int x = 0; x < 320; x += 9) cover(glyphs, x, 224, x + 3, 236);       // a line of narrow glyph strokes
    cover(glyphs, 0, 0, 320, 100);
    for (int x = 0; x < 320; x += 40) cover(fragments, x, 50, x + 30, 150);    // eight panels side by side
    cover(off_screen, -50, -10, 400, 20);
    cover(off_screen, 300, 230, 500, 260);
    const Case cases[] = {
        {"nothing covered", {}, 1, 0},
        {"everything covered, twice over in places", strips, 0, 0},
        {"a title bar and a card with rounded corners", home, 4, 2 * 6 * 141 + 2 * 80},
        {"glyph strokes narrower than a cover", glyphs, 1, 12 * 36 * 3},
        {"more gaps in a row than a band keeps", fragments, 4 + 2, 4 * 30 * 100},
        {"spans beyond the screen's edges", off_screen, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<ScreenSpan> spans = c.spans;
        std::vector<SDL_Rect> rects;
        add_uncovered_rects(spans, kW, kH, rects);
        EXPECT_LE(rects.size(), c.most_rects);
        for (const SDL_Rect& r : rects) {
            EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.w > 0 && r.h > 0 && r.x + r.w <= kW && r.y + r.h <= kH)
                << r.x << "," << r.y << " " << r.w << "x" << r.h;
        }
        const Coverage got = check(c.spans, rects);
        long long covered_in_rects = 0;
        for (int i = 0; i < kW * kH; ++i) {
            if (!got.covered[static_cast<std::size_t>(i)])
                ASSERT_TRUE(got.in_rect[static_cast<std::size_t>(i)]) << "uncovered " << i % kW << "," << i / kW;
            else covered_in_rects += got.in_rect[static_cast<std::size_t>(i)];
        }
        EXPECT_LE(covered_in_rects, c.most_covered_in_rects);
    }
}

}  // namespace
