// The rendered contents are drawn tile by tile as frames need them: what reaches the screen must
// be exactly what a rendering of the whole picture at once would show, wherever the menu is
// scrolled to, and also after far tiles were dropped and drawn again.
#include "render/menu_render.h"

#include "config/picture_file.h"
#include "content/menu_contents.h"
#include "render/primitives.h"
#include "render/render_fixtures.h"
#include "render/thumbnails.h"
#include "support/picture_files.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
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
    std::vector<Uint8> frame(auto& menu, MenuCache& cache, SDL_Surface* whole, int scroll_x, int scroll_y) {
        paint_background();
        SDL_SetClipRect(screen(), &window);
        if (whole) draw_surface(screen(), whole, window.x + scroll_x, window.y + scroll_y, 255, nullptr);
        else
            draw_contents(screen(), menu, listing_of(menu), cache, window.x + scroll_x, window.y + scroll_y);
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
void fill(auto& menu, int n) {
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
        listing_of(menu).content.push_back(std::move(item));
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
        ListedMenu menu = grid_menu(layout.limits, layout.spacing, layout.offset);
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
        render_menu_contents(menu, listing_of(menu), cache, model.frame.contents_changes);
        testing::internal::GetCapturedStderr();
        Surface whole(render_whole_picture(menu, listing_of(menu), cache));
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
    ListedMenu menu = grid_menu({4, 0}, {250, 58}, {10, 10});
    MenuCache cache;
    menu.behavior[0].iconsize = 40;
    menu.normal = make_font(12, 2);
    fill(menu, 260);
    testing::internal::CaptureStderr();
    render_menu_contents(menu, listing_of(menu), cache, model.frame.contents_changes);
    testing::internal::GetCapturedStderr();
    const RenderedContents& r = cache.rendered;
    ASSERT_GT(static_cast<std::size_t>(r.width) * r.height * 4, 2 * kRenderedBudget) << "larger than the budget";
    Surface whole(render_whole_picture(menu, listing_of(menu), cache));
    ASSERT_TRUE(whole);

    const std::vector<Uint8> top = frame(menu, cache, whole.get(), 0, 0);
    ASSERT_TRUE(frame(menu, cache, nullptr, 0, 0) == top);
    ASSERT_NE(contents_tile(menu, listing_of(menu), cache, 0, 0), nullptr);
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
    ListedMenu menu = grid_menu({1, 0}, {150, 20});
    MenuCache cache;
    fill(menu, 500);
    testing::internal::CaptureStderr();
    render_menu_contents(menu, listing_of(menu), cache, model.frame.contents_changes);
    ASSERT_NE(contents_tile(menu, listing_of(menu), cache, 0, 0), nullptr);
    clear_menu(listing_of(menu));
    testing::internal::GetCapturedStderr();
    EXPECT_NE(contents_tile(menu, listing_of(menu), cache, 0, 0), nullptr) << "a tile drawn before";
    EXPECT_EQ(contents_tile(menu, listing_of(menu), cache, 0, 20), nullptr)
        << "no tile drawn from the list that is gone";
    frame(menu, cache, nullptr, 0, -5000);
}

// Files whose own pictures lie beside them, as a scan leaves them: pictures of several sizes, one
// that does not decode. Each item's picture is decoded when a tile it reaches is first drawn.
class OwnPicturesTest : public LazyContentsTest {
protected:
    // The files are written too, unless write_files is false (they are there already).
    ListedMenu listing(int n, int iconsize, bool write_files = true) {
        ListedMenu menu = grid_menu({2, 0}, {120, 72}, {40, 40});
        menu.behavior[0].iconsize = iconsize;
        menu.behavior[0].alignment = 1;
        menu.normal = make_font(12, 1);
        const std::string folder = base / "roms";
        SharedPathTexts texts(folder, 0);
        for (int i = 0; i < n; ++i) {
            const std::string name = "g" + std::to_string(i) + ".png";
            if (!write_files) {
            } else if (i % 5 == 3) write_file(folder + "/" + name, "no picture\n");
            else write_png(folder + "/" + name, 30 + i % 40, 64 - i % 30, Rgba{(i * 37) % 256, 90, 200, 255});
            ContentItem item;
            item.index = i;
            item.texts = texts.with_shared_path(name, ItemPicture::Own);
            listing_of(menu).content.push_back(std::move(item));
        }
        return menu;
    }

    // Draws the frame at the scroll until no picture arrives any more; how many frames that took.
    int settle(auto& menu, MenuCache& cache, int sx, int sy) {
        for (int frames = 1; frames < 1000; ++frames) {
            const unsigned changes = model.frame.contents_changes;
            frame(menu, cache, nullptr, sx, sy);
            if (changes == model.frame.contents_changes) return frames;
        }
        return -1;
    }
};

TEST_F(OwnPicturesTest, PicturesDecodedWhenDrawnShowWhatDecodingThemAllAtOnceShows) {
    ListedMenu lazy = listing(40, 48);
    MenuCache cache;
    cache.contents_changes = &model.frame.contents_changes;
    testing::internal::CaptureStderr();
    render_menu_contents(lazy, listing_of(lazy), cache, model.frame.contents_changes);
    const std::string rendering = testing::internal::GetCapturedStderr();
    EXPECT_EQ(rendering.find("ERROR"), std::string::npos) << "the rendering decodes no picture";
    EXPECT_EQ(rendering.find("Scaling Icon"), std::string::npos);

    // The same list with every picture decoded first, drawn whole.
    ListedMenu eager = lazy;
    HeldThumbnails decoded;
    testing::internal::CaptureStderr();
    for (std::size_t i = 0; i < listing_of(eager).content.size(); ++i) {
        listing_of(eager).content[i].texts =
            ItemTexts(listing_of(eager).content[i].filename(), listing_of(eager).content[i].fullpath());
        ContentItem& item = listing_of(eager).content[i];
        const std::string path = listing_of(lazy).content[i].fullpath() + "/" + listing_of(lazy).content[i].filename();
        if (Surface loaded = load_picture(path)) {
            Surface scaled = scale_icon(loaded.get(), 48);
            item.thumbnail = SharedSurface(scaled ? std::move(scaled) : Surface(SDL_DisplayFormatAlpha(loaded.get())));
        }
    }
    MenuCache eager_cache;
    render_menu_contents(eager, listing_of(eager), eager_cache, model.frame.contents_changes);
    testing::internal::GetCapturedStderr();
    Surface whole(render_whole_picture(eager, listing_of(eager), eager_cache));
    ASSERT_TRUE(whole);

    // The first frame shows the window's pictures, or the default icon where one has not come;
    // the frames after it count as changes of the contents until all came.
    testing::internal::CaptureStderr();
    ASSERT_GE(settle(lazy, cache, 0, 0), 1) << "the pictures come";
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(frame(lazy, cache, nullptr, 0, 0) == frame(eager, eager_cache, whole.get(), 0, 0));
    EXPECT_NE(log.find("*** ERROR LOADING ICON: g3.png\n"), std::string::npos) << "logged when first drawn";
    EXPECT_EQ(log.find("*** ERROR LOADING ICON: g38.png\n"), std::string::npos) << "not before it is drawn";
    EXPECT_TRUE(thumbnail_pending(listing_of(lazy).content[39], 39, cache.thumbnails))
        << "far from the window, not decoded";

    for (int sy : {-400, -900, -1000, 0}) {
        SCOPED_TRACE(sy);
        testing::internal::CaptureStderr();
        settle(lazy, cache, 0, sy);
        log = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(frame(lazy, cache, nullptr, 0, sy) == frame(eager, eager_cache, whole.get(), 0, sy));
        if (sy == 0) {
            EXPECT_EQ(log.find("ERROR LOADING ICON: g3.png"), std::string::npos) << "logged once";
        }
    }
    EXPECT_EQ(log.find("Scaling Icon"), std::string::npos) << "each picture is decoded once";
}

// A listing opened again (back to the groups and into the same one) takes the pictures it showed
// from those kept, without decoding them: the same pixels, each item holding a picture of its own.
// A file changed since is decoded again and shows its new picture; the kept pictures stay within
// their budget.
TEST_F(OwnPicturesTest, AListingOpenedAgainTakesItsPicturesFromThoseKept) {
    KeptThumbnails kept;
    auto open = [&](ListedMenu& menu, MenuCache& cache) {
        cache.contents_changes = &model.frame.contents_changes;
        cache.kept_thumbnails = &kept;
        testing::internal::CaptureStderr();
        render_menu_contents(menu, listing_of(menu), cache, model.frame.contents_changes);
        settle(menu, cache, 0, 0);
        const std::vector<Uint8> shown = frame(menu, cache, nullptr, 0, 0);
        return std::pair{shown, testing::internal::GetCapturedStderr()};
    };
    ListedMenu first = listing(12, 48);
    MenuCache first_cache;
    const auto [before, first_log] = open(first, first_cache);
    EXPECT_GT(kept.kept.size(), 0u);

    ListedMenu again = listing(12, 48, false);
    MenuCache again_cache;
    const auto [after, again_log] = open(again, again_cache);
    EXPECT_TRUE(after == before) << "the same pixels";
    // Only the skin's default icon (24x24), which the files that are no picture show, is scaled.
    auto decoded = [](const std::string& log) {
        int n = 0;
        for (std::size_t at = log.find("Scaling Icon"); at != std::string::npos; at = log.find("Scaling Icon", at + 1))
            if (log.rfind("*** x: 24 y: 24 ", at) != log.rfind("*** x: ", at)) ++n;
        return n;
    };
    EXPECT_GT(decoded(first_log), 0) << "decoded the first time";
    EXPECT_EQ(decoded(again_log), 0) << "nothing decoded again";
    EXPECT_NE(again_log.find("*** ERROR LOADING ICON: g3.png"), std::string::npos) << "a file that is no picture still says so";
    for (const ContentItem& item : listing_of(again).content)
        if (item.thumbnail && item.texts.picture() == ItemPicture::Own && item.index % 5 != 3) {
            EXPECT_EQ(item.thumbnail.holders(), 1) << "a picture of its own, item " << item.index;
        }

    // g0.png is now another picture (a new file in its place): it is decoded again.
    const std::string changed = base / "roms/g0.png";
    std::filesystem::remove(changed);
    write_png(changed, 30, 64, Rgba{255, 255, 0, 255});
    ListedMenu third = listing(12, 48, false);
    MenuCache third_cache;
    const auto [shown, third_log] = open(third, third_cache);
    EXPECT_EQ(decoded(third_log), 1) << "the changed file is decoded, and only it";
    const SDL_Surface* g0 = listing_of(third).content[0].thumbnail.get();
    ASSERT_TRUE(g0);
    Uint8 r = 0, g = 0, b = 0, a = 0;
    SDL_GetRGBA(*static_cast<const Uint32*>(g0->pixels), g0->format, &r, &g, &b, &a);
    EXPECT_EQ(b, 0) << "its new picture";

    // Many more pictures than the budget holds: the oldest go.
    ListedMenu many = listing(400, 64);
    MenuCache many_cache;
    open(many, many_cache);
    for (int sy = 0; sy < 200 * 72; sy += 400) settle(many, many_cache, 0, -sy);
    EXPECT_LE(kept.bytes, kKeptThumbnailBudget);
    std::size_t counted = 0;
    for (const KeptThumbnail& k : kept.kept) counted += surface_bytes(k.picture.get());
    EXPECT_EQ(kept.bytes, counted);
}

// Decoded pictures have a budget: those far from the window are let go while it moves on, and
// decoded again, the same, when it comes back.
TEST_F(OwnPicturesTest, PicturesFarFromTheWindowAreLetGoBeyondTheBudget) {
    // The pictures fit 64x64, most of them narrower or lower: three budgets' worth of squares.
    const int n = static_cast<int>(kThumbnailBudget / (64 * 64 * 4)) * 3;
    ListedMenu menu = listing(n, 64);
    MenuCache cache;
    cache.contents_changes = &model.frame.contents_changes;
    testing::internal::CaptureStderr();
    render_menu_contents(menu, listing_of(menu), cache, model.frame.contents_changes);
    settle(menu, cache, 0, 0);
    const std::vector<Uint8> top = frame(menu, cache, nullptr, 0, 0);
    const int rows = (n + 1) / 2;
    for (int sy = 0; sy < rows * 72; sy += 150) {
        settle(menu, cache, 0, -sy);
        EXPECT_LE(cache.thumbnails.bytes, kThumbnailBudget + 64 * 64 * 4 * 16) << sy;
    }
    EXPECT_TRUE(thumbnail_pending(listing_of(menu).content[0], 0, cache.thumbnails)) << "the first picture was let go";
    settle(menu, cache, 0, 0);
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(frame(menu, cache, nullptr, 0, 0) == top) << "and decoded again the same";
}

// Pictures of every kind ImageMagick writes, at sizes far from the icon size's, drawn in each
// view mode of the bundled skin: each lies inside the square of the icon size it is drawn in,
// enlarged or shrunk by the smaller ratio, and every opaque pixel of the source is drawn (a palette
// picture's colour 0 among them). A transparent band (the left quarter, or the top one of a
// picture narrower than 4) shows that transparency is kept where the picture says so.
TEST_F(OwnPicturesTest, EveryPictureFitsItsSquareAndShowsEachOpaquePixel) {
    struct Kind {
        const char* name;
        std::vector<std::string> options;
        const char* prefix;
        const char* extension;
        bool alpha;
    };
    const Kind kinds[] = {
        {"palette1", {"+dither", "-colors", "2", "-define", "png:bit-depth=1"}, "PNG8:", "png", false},
        {"palette2", {"+dither", "-colors", "4", "-define", "png:bit-depth=2"}, "PNG8:", "png", false},
        {"palette4", {"+dither", "-colors", "16", "-define", "png:bit-depth=4"}, "PNG8:", "png", false},
        {"palette8", {"+dither", "-colors", "256", "-define", "png:bit-depth=8"}, "PNG8:", "png", false},
        {"palette1_alpha", {"+dither", "-colors", "2", "-define", "png:bit-depth=1"}, "PNG8:", "png", true},
        {"palette2_alpha", {"+dither", "-colors", "4", "-define", "png:bit-depth=2"}, "PNG8:", "png", true},
        {"palette4_alpha", {"+dither", "-colors", "16", "-define", "png:bit-depth=4"}, "PNG8:", "png", true},
        {"palette8_alpha", {"+dither", "-colors", "256", "-define", "png:bit-depth=8"}, "PNG8:", "png", true},
        {"grey", {"-colorspace", "Gray", "-define", "png:color-type=0"}, "", "png", false},
        {"grey_alpha", {"-colorspace", "Gray", "-define", "png:color-type=4"}, "", "png", true},
        {"rgb16", {"-depth", "16"}, "PNG48:", "png", false},
        {"rgba16", {"-depth", "16"}, "PNG64:", "png", true},
        {"interlaced", {"-interlace", "PNG"}, "PNG32:", "png", true},
        {"progressive", {"-interlace", "JPEG", "-quality", "95"}, "", "jpg", false},
        {"cmyk", {"-colorspace", "CMYK", "-quality", "95"}, "", "jpg", false},
    };
    const std::pair<int, int> sizes[] = {{1, 1}, {1, 8}, {8, 1}, {4, 4}, {2, 16}, {4096, 16}};
    struct Mode {
        const char* name;
        int iconsize, alignment;
    };
    const Mode modes[] = {{"list", 20, 0}, {"big cards", 64, 1}, {"icons", 40, 1}, {"details", 12, 0}};
    const std::string folder = base / "roms";
    // Six colours, black first: what a palette's colour 0 most often is.
    const unsigned char colours[6][3] = {{0, 0, 0}, {255, 255, 255}, {200, 30, 30}, {30, 180, 60}, {40, 60, 220}, {128, 128, 128}};
    for (const Kind& kind : kinds) {
        for (const auto& [w, h] : sizes) {
            const std::string name = std::string(kind.name) + "_" + std::to_string(w) + "x" + std::to_string(h) + "." + kind.extension;
            SCOPED_TRACE(name);
            std::vector<unsigned char> rgba(static_cast<std::size_t>(w) * h * 4);
            auto transparent = [&](int x, int y) {
                if (!kind.alpha || w * h == 1) return false;
                return w >= 4 ? x < w / 4 : y < std::max(1, h / 4);
            };
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    unsigned char* p = &rgba[(static_cast<std::size_t>(y) * w + x) * 4];
                    const unsigned char* c = colours[(x / std::max(1, w / 8) + 2 * y) % 6];
                    p[0] = c[0];
                    p[1] = c[1];
                    p[2] = c[2];
                    p[3] = transparent(x, y) ? 0 : 255;
                }
            ASSERT_TRUE(convert_rgba(folder + "/" + name, w, h, rgba, kind.options, kind.prefix));
            for (const Mode& mode : modes) {
                SCOPED_TRACE(mode.name);
                ListedMenu menu = grid_menu({1, 0}, {200, 120}, {70, 60});
                Behavior& b = menu.behavior[0];
                b.iconsize = mode.iconsize;
                b.alignment = mode.alignment;
                SharedPathTexts texts(folder, 0);
                ContentItem item;
                item.texts = texts.with_shared_path(name, ItemPicture::Own);
                listing_of(menu).content.push_back(std::move(item));
                MenuCache cache;
                cache.contents_changes = &model.frame.contents_changes;
                testing::internal::CaptureStderr();
                render_menu_contents(menu, listing_of(menu), cache, model.frame.contents_changes);
                settle(menu, cache, 0, 0);
                const std::string log = testing::internal::GetCapturedStderr();
                ASSERT_EQ(log.find("ERROR"), std::string::npos) << log;
                // The square the picture is drawn in: from the cell's offset, or centred on it.
                const int size = mode.iconsize;
                const int tile_x = 70 - (mode.alignment == 1 ? size / 2 : 0);
                const int tile_y = 60 - (mode.alignment == 1 ? size / 2 : 0);
                const RenderedContents& r = cache.rendered;
                for (int y = 0; y < r.height; ++y)
                    for (int x = 0; x < r.width; ++x) {
                        const bool inside = x >= tile_x && x < tile_x + size && y >= tile_y && y < tile_y + size;
                        if (!inside) {
                            ASSERT_EQ(contents_rgba(menu, cache, x, y).a, 0) << "drawn outside at " << x << "," << y;
                        }
                    }
                // The picture fills the square along its longer side, centred along the other.
                const double f = static_cast<double>(size) / std::max(w, h);
                const int dw = static_cast<int>(std::max(1.0, std::floor(w * f + 0.5)));
                const int dh = static_cast<int>(std::max(1.0, std::floor(h * f + 0.5)));
                const int left = mode.alignment == 1 ? 70 - dw / 2 : tile_x + (size - dw) / 2;
                const int top = mode.alignment == 1 ? 60 - dh / 2 : tile_y + (size - dh) / 2;
                int missing = 0;
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) {
                        if (transparent(x, y)) continue;
                        const int px = left + static_cast<int>((x + 0.5) * dw / w);
                        const int py = top + static_cast<int>((y + 0.5) * dh / h);
                        if (contents_rgba(menu, cache, px, py).a == 0) ++missing;
                    }
                EXPECT_EQ(missing, 0) << "opaque pixels of the source not drawn";
            }
        }
    }
}

}  // namespace
