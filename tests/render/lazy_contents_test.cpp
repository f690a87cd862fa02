// The rendered contents are drawn tile by tile as frames need them: what reaches the screen must
// be exactly what a rendering of the whole picture at once would show, wherever the menu is
// scrolled to, and also after far tiles were dropped and drawn again.
#include "render/menu_render.h"

#include "content/menu_contents.h"
#include "render/primitives.h"
#include "render/render_fixtures.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

class LazyContentsTest : public SdlTest {
protected:
    void SetUp() override {
        SdlTest::SetUp();
        write_png(model.paths.template_path, 4, 4, Rgba{1, 2, 3, 4});
        model.paths.skin_dir = base / "skin/test";
        write_png(model.paths.skin_dir + "/icons/default.png", 24, 24, Rgba{30, 200, 90, 180});
    }

    // The screen's pixels, row by row.
    std::vector<Uint8> screen_pixels() {
        SDL_Surface* s = screen();
        std::vector<Uint8> pixels;
        SDL_LockSurface(s);
        for (int y = 0; y < s->h; ++y) {
            const Uint8* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
            pixels.insert(pixels.end(), row, row + s->w * s->format->BytesPerPixel);
        }
        SDL_UnlockSurface(s);
        return pixels;
    }

    // A background under the menu that its transparent pixels let through.
    void paint_background() {
        SDL_Surface* s = screen();
        for (int band = 0; band < 24; ++band) {
            SDL_Rect r{0, static_cast<Sint16>(band * 10), 320, 10};
            SDL_FillRect(s, &r, SDL_MapRGB(s->format, static_cast<Uint8>(band * 10), 60, static_cast<Uint8>(250 - band * 10)));
        }
    }

    // The window of the menu and the screen after drawing the contents into it at the scroll.
    std::vector<Uint8> frame(Menu& menu, MenuCache& cache, SDL_Surface* whole, int scroll_x, int scroll_y) {
        paint_background();
        SDL_SetClipRect(screen(), &window);
        if (whole) draw_surface(screen(), whole, window.x + scroll_x, window.y + scroll_y, 255, nullptr);
        else draw_contents(screen(), menu, cache, window.x + scroll_x, window.y + scroll_y);
        SDL_SetClipRect(screen(), nullptr);
        return screen_pixels();
    }

    SDL_Rect window{20, 30, 280, 190};
};

struct Layout {
    const char* name;
    Vector limits, spacing, offset, iconoffset;
    int iconsize, alignment, items;
    bool underlay;
};

// Items as scans leave them: labels of all lengths, pictures of their own of several sizes, and
// items without picture that get the shared default icon.
void fill(Menu& menu, int n) {
    for (int i = 0; i < n; ++i) {
        std::string name = "item " + std::to_string(i);
        if (i % 3 == 0) name += " with a label longer than any cell of these layouts.txt";
        if (i % 7 == 0) name = "NOLABEL";
        ContentItem item;
        if (i % 4 != 1) {
            const int side = 10 + (i * 13) % 50;
            item = image_item(name, side, side * 2 / 3 + 3,
                              Rgba{(i * 37) % 256, (i * 91) % 256, (i * 53) % 256, 120 + (i * 11) % 136});
        } else {
            item = text_item(name);
        }
        menu.content.push_back(std::move(item));
    }
}

TEST_F(LazyContentsTest, ScreensAreThoseOfTheWholePictureWhereverTheMenuIsScrolled) {
    const Layout layouts[] = {
        {"list", {1, 0}, {150, 20}, {4, 2}, {0, 2}, 16, 0, 180, true},
        {"icon grid", {4, 0}, {240, 58}, {30, 30}, {30, 20}, 32, 1, 260, false},
        {"single row", {0, 1}, {64, 90}, {70, 4}, {20, 0}, 48, 2, 50, true},
        {"columns of three", {0, 3}, {100, 40}, {0, 0}, {0, 0}, 24, 0, 100, false},
    };
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.name);
        Menu menu = grid_menu(layout.limits, layout.spacing, layout.offset);
        MenuCache cache;
        Behavior& b = menu.behavior[0];
        b.iconoffset = layout.iconoffset;
        b.iconsize = layout.iconsize;
        b.alignment = layout.alignment;
        menu.normal = make_font(12, 1);
        menu.normal.background = SDL_Color{10, 20, 30, 0};
        if (layout.underlay) {
            menu.normal.underlay.image.reset(make_surface(50, 6, 250, 250, 0, 140));
            menu.normal.underlay.visible = true;
            menu.normal.underlay.offset = {8, 12};
        }
        fill(menu, layout.items);
        testing::internal::CaptureStderr();
        render_menu_contents(menu, cache, model.frame.contents_changes);
        testing::internal::GetCapturedStderr();
        Surface whole(render_whole_picture(menu, cache));
        ASSERT_TRUE(whole);
        const RenderedContents& r = cache.rendered;
        ASSERT_EQ(whole->w, r.width);
        ASSERT_EQ(whole->h, r.height);

        // From the start to past the far end and back, in steps that cross tile edges at every
        // place a scroll can reach.
        std::vector<std::pair<int, int>> scrolls;
        const int far_x = std::max(0, r.width - window.w), far_y = std::max(0, r.height - window.h);
        for (int k = 0; k <= 12; ++k) scrolls.emplace_back(-far_x * k / 12, -far_y * k / 12);
        scrolls.emplace_back(-far_x - 50, -far_y - 50);
        scrolls.emplace_back(37, 11);
        for (int k = 12; k >= 0; --k) scrolls.emplace_back(-far_x * k / 12 - 3, -far_y * k / 12 - 5);
        std::size_t most_held = 0;
        testing::internal::CaptureStderr();
        for (const auto& [sx, sy] : scrolls) {
            const std::vector<Uint8> lazy = frame(menu, cache, nullptr, sx, sy);
            const std::vector<Uint8> full = frame(menu, cache, whole.get(), sx, sy);
            ASSERT_TRUE(lazy == full) << "scrolled to " << sx << "," << sy;
            EXPECT_LE(r.bytes, kRenderedBudget + 2 * static_cast<std::size_t>(r.tile_width) * r.tile_height * 4 * 8)
                << "scrolled to " << sx << "," << sy;
            most_held = std::max(most_held, r.tiles.size());
        }
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "drawing tiles logs nothing";
        EXPECT_GT(most_held, 0u);
    }
}

// A picture larger than the budget: tiles far behind are dropped while the window moves on, and
// drawn again, the same, when it comes back.
TEST_F(LazyContentsTest, DroppedTilesAreDrawnAgainTheSame) {
    Menu menu = grid_menu({4, 0}, {250, 58}, {10, 10});
    MenuCache cache;
    menu.behavior[0].iconsize = 40;
    menu.normal = make_font(12, 2);
    fill(menu, 260);
    testing::internal::CaptureStderr();
    render_menu_contents(menu, cache, model.frame.contents_changes);
    testing::internal::GetCapturedStderr();
    const RenderedContents& r = cache.rendered;
    ASSERT_GT(static_cast<std::size_t>(r.width) * r.height * 4, 2 * kRenderedBudget) << "larger than the budget";
    Surface whole(render_whole_picture(menu, cache));
    ASSERT_TRUE(whole);

    const std::vector<Uint8> top = frame(menu, cache, whole.get(), 0, 0);
    ASSERT_TRUE(frame(menu, cache, nullptr, 0, 0) == top);
    ASSERT_NE(contents_tile(menu, cache, 0, 0), nullptr);
    // Through the whole picture, across and down, as a long scroll would.
    for (int y = 0; y <= r.height; y += 50)
        for (int x = 0; x <= r.width; x += 400) frame(menu, cache, nullptr, -x, -y);
    EXPECT_LE(r.bytes, kRenderedBudget + static_cast<std::size_t>(r.tile_width) * r.tile_height * 4 * 8);
    EXPECT_EQ(r.tiles.count(0), 0u) << "the first tile was dropped";
    EXPECT_TRUE(frame(menu, cache, nullptr, 0, 0) == top) << "and drawn again the same";
    const std::vector<Uint8> middle = frame(menu, cache, whole.get(), -300, -1700);
    EXPECT_TRUE(frame(menu, cache, nullptr, -300, -1700) == middle);
}

// A list cleared since it was rendered is drawn from no more: the tiles already drawn still
// show, the others stay empty, and nothing reads the items that are gone.
TEST_F(LazyContentsTest, AClearedListIsNotDrawnFrom) {
    Menu menu = grid_menu({1, 0}, {150, 20});
    MenuCache cache;
    fill(menu, 500);
    testing::internal::CaptureStderr();
    render_menu_contents(menu, cache, model.frame.contents_changes);
    ASSERT_NE(contents_tile(menu, cache, 0, 0), nullptr);
    clear_menu(menu);
    testing::internal::GetCapturedStderr();
    EXPECT_NE(contents_tile(menu, cache, 0, 0), nullptr) << "a tile drawn before";
    EXPECT_EQ(contents_tile(menu, cache, 0, 20), nullptr) << "no tile drawn from the list that is gone";
    frame(menu, cache, nullptr, 0, -5000);
}

}  // namespace
