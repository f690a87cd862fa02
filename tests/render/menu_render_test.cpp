/*
 * Checks how a menu's listing becomes pixels, from grid size to tiles to screen. A test builds a
 * menu and its items, then calls render_menu_contents, which logs the items and sizes the
 * contents; tiles are drawn later, when contents_tile, contents_rgba or draw_contents asks for
 * them. What was rendered stays in a MenuCache, so a test can read the same contents several times
 * or render again over the old ones. Expected pixels come from solid test images at computed
 * places, or from drawing the same text or note separately and comparing. Exact log strings are
 * part of the contract too.
 */
#include "render/menu_render.h"

#include "config/text_characters.h"
#include "render/primitives.h"
#include "render/render_fixtures.h"
#include "render/text_fit.h"
#include "support/test_support.h"

#include <SDL/SDL_ttf.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// Contents no item has drawn on read back as this: alpha 0, not merely black. On the screen, which
// has a black fill in these tests, the same spot reads as {0, 0, 0, 255} instead.
const Rgba kClear{0, 0, 0, 0};
const Rgba kGrey{100, 100, 100, 255};
const Rgba kRed{255, 0, 0, 255};
const Rgba kGreen{0, 255, 0, 255};
const Rgba kBlue{0, 0, 255, 255};

// A colour as the 16-bit screen shows it.
Rgba on_screen(Rgba c) {
    // Mapping to the screen's format and back drops the low bits of each channel, so a mid value
    // such as 100 may come back different. Channels of 0 and 255 survive, which is why kRed and
    // kGreen are compared with screen pixels directly while kGrey goes through here.
    SDL_PixelFormat* f = platform.screen->format;
    Uint8 r, g, b;
    SDL_GetRGB(SDL_MapRGB(f, static_cast<Uint8>(c.r), static_cast<Uint8>(c.g), static_cast<Uint8>(c.b)), f, &r, &g, &b);
    return {r, g, b, 255};
}

class MenuRenderTest : public SdlTest {
protected:
    // The base SetUp runs first, before model and base are used here. The template gets four
    // different channel values, so a swapped or dropped channel shows when it is read back.
    void SetUp() override {
        SdlTest::SetUp();
        write_png(model.paths.template_path, 4, 4, Rgba{1, 2, 3, 4});
        model.paths.skin_dir = base / "skin/test";
    }

    // Renders and returns what the rendering logged.
    std::string render(auto& menu, MenuCache& cache) {
        // Google Test allows one stderr capture at a time, so this must not be called while a test
        // has its own capture open. Tests that call render_menu_contents directly make their own
        // capture and end it before going on.
        testing::internal::CaptureStderr();
        render_menu_contents(menu, listing_of(menu), cache, model.frame.contents_changes);
        return testing::internal::GetCapturedStderr();
    }

    // Items with a 4x4 grey image and no label; item `probe` is red.
    static void fill(auto& menu, int n, int probe = -1) {
        // The default probe of -1 equals no index, so all items are grey. The images are 4x4,
        // which puts an item's last pixel 3 right of and 3 below its first.
        for (int i = 0; i < n; ++i)
            listing_of(menu).content.push_back(image_item("NOLABEL", 4, 4, i == probe ? kRed : kGrey));
    }
};

// Each case checks the grid, then the size of the contents, then one red item found by its pixels.
// A wrong row or column for an item therefore shows even where the counts are right.
TEST_F(MenuRenderTest, GridsOfTheExamples) {
    struct Case {
        const char* name;
        int n;
        Vector limits, spacing, offset;
        int columns, rows;
        int width, height;
        // Index of the red item, and where the top left pixel of its image belongs in the
        // contents.
        int probe, probe_x, probe_y;
        // False when the item's row starts at or below the bottom of the contents, so there is no
        // pixel to look for.
        bool shows;
    };
    // The contents hold one column and one row more than the grid: 2 columns of 100 and 2 rows of
    // 40 give 300 x 120. Five items in 2 columns count as 2 rows, rounded down, and item 4 lands
    // in the spare row at y = 2 * 40 + 5 = 85. In the fixed 3 x 2 grid item 8 still fits that row
    // at y = 100, while item 9 would start at 150, the full height.
    const Case cases[] = {
        {"rows follow the count", 5, {2, 0}, {100, 40}, {10, 5}, 2, 2, 300, 120, 4, 10, 85, true},
        {"single row", 4, {0, 1}, {64, 64}, {0, 0}, 4, 1, 320, 128, 3, 192, 0, true},
        {"fixed grid, last fits the spare row", 10, {3, 2}, {50, 50}, {0, 0}, 3, 2, 200, 150, 8, 100, 100, true},
        {"fixed grid, item past the spare row", 10, {3, 2}, {50, 50}, {0, 0}, 3, 2, 200, 150, 9, 0, 150, false},
        {"one column", 3, {1, 0}, {40, 10}, {0, 0}, 1, 3, 80, 40, 2, 0, 20, true},
        // limits x 0: columns of limits y items, top to bottom.
        {"columns of two", 5, {0, 2}, {50, 20}, {0, 0}, 3, 2, 200, 60, 3, 50, 20, true},
        {"columns of two, last", 5, {0, 2}, {50, 20}, {0, 0}, 3, 2, 200, 60, 4, 100, 0, true},
        {"fewer items than a column", 3, {0, 5}, {30, 10}, {0, 0}, 1, 5, 60, 60, 2, 0, 20, true},
        {"no limits at all: one row", 3, {0, 0}, {30, 30}, {0, 0}, 3, 1, 120, 60, 2, 60, 0, true},
        {"negative limits: one row", 3, {-1, -4}, {30, 30}, {0, 0}, 3, 1, 120, 60, 1, 30, 0, true},
    };
    for (const Case& c : cases) {
        ListedMenu menu = grid_menu(c.limits, c.spacing, c.offset);
        MenuCache cache;
        fill(menu, c.n, c.probe);
        const Grid grid = menu_grid(menu, listing_of(menu));
        EXPECT_EQ(grid.columns, c.columns) << c.name;
        EXPECT_EQ(grid.rows, c.rows) << c.name;
        render(menu, cache);
        ASSERT_FALSE(cache.rendered.empty()) << c.name;
        EXPECT_EQ(cache.rendered.width, c.width) << c.name;
        EXPECT_EQ(cache.rendered.height, c.height) << c.name;
        EXPECT_TRUE(cache.rendered.tiles.empty()) << c.name << ": no tile is drawn before a frame needs it";
        // Asking for a tile is what draws it, so this has to come after the check that none exist
        // yet.
        ASSERT_NE(contents_tile(menu, listing_of(menu), cache, 0, 0), nullptr) << c.name;
        EXPECT_EQ(contents_tile(menu, listing_of(menu), cache, 0, 0)->format->Amask, 0xff000000u) << c.name;
        if (c.shows) {
            EXPECT_EQ(contents_rgba(menu, cache, c.probe_x, c.probe_y), kRed) << c.name;
            EXPECT_EQ(contents_rgba(menu, cache, c.probe_x + 3, c.probe_y + 3), kRed) << c.name;
            // The pixel just right of the image is looked at only if it lies inside the contents.
            if (c.probe_x + 4 < c.width) {
                EXPECT_EQ(contents_rgba(menu, cache, c.probe_x + 4, c.probe_y), kClear) << c.name;
            }
        } else {
            EXPECT_GE(c.probe_y, cache.rendered.height) << c.name;
        }
        // The last pixel lies in both the spare column and the spare row, where none of the cases
        // puts an item.
        EXPECT_EQ(contents_rgba(menu, cache, c.width - 1, c.height - 1), kClear) << c.name << ": the spare corner";
    }
}

// With no items the contents take the template's size, 4 x 4, instead of one from the grid. Their
// single tile exists right after rendering, unlike the tiles of a listing with items, which wait
// for a frame.
TEST_F(MenuRenderTest, AnEmptyListGetsTheTemplate) {
    ListedMenu menu = grid_menu({1, 0}, {40, 10});
    MenuCache cache;
    EXPECT_EQ(render(menu, cache), "Rendering Contents...\n...Finished Rendering Contents\n");
    ASSERT_EQ(cache.rendered.tiles.size(), 1u);
    EXPECT_EQ(cache.rendered.width, 4);
    EXPECT_EQ(cache.rendered.height, 4);
    EXPECT_EQ(cache.rendered.tiles[0]->format->BitsPerPixel, 32);
    EXPECT_EQ(contents_rgba(menu, cache, 2, 2), (Rgba{1, 2, 3, 4}));
}

// The second rendering must log item 0 alone and shrink the height to (1 + 1) * 10 = 20. Anything
// kept from the first rendering of two items would show in either.
TEST_F(MenuRenderTest, EachItemIsLoggedAndTheOldRenderingReplaced) {
    ListedMenu menu = grid_menu({1, 0}, {40, 10});
    MenuCache cache;
    fill(menu, 2);
    listing_of(menu).content[1].set_filename("second.txt");
    render(menu, cache);
    listing_of(menu).content.pop_back();
    EXPECT_EQ(render(menu, cache), "Rendering Contents...\n*** 0\nNOLABEL\n...Finished Rendering Contents\n");
    EXPECT_EQ(cache.rendered.height, 20) << "one item: one row and the spare one";
}

TEST_F(MenuRenderTest, WithoutTemplateTheContentsAreRenderedInRgba) {
    // SetUp wrote this file, so it has to be removed before the first rendering.
    std::remove(model.paths.template_path.c_str());
    ListedMenu menu = grid_menu({1, 0}, {40, 10});
    MenuCache cache;
    fill(menu, 2, 1);
    const std::string log = render(menu, cache);
    const std::string line = "*** ERROR: template " + model.paths.template_path + " failed to load - rendering in 32-bit RGBA\n";
    EXPECT_EQ(log, "Rendering Contents...\n" + line + "*** 0\nNOLABEL\n*** 1\nNOLABEL\n...Finished Rendering Contents\n");
    ASSERT_FALSE(cache.rendered.empty());
    // Item 1 is the red probe and starts one row spacing down, at y = 10. The other two points are
    // item 0 and a spot right of both 4-pixel images.
    EXPECT_EQ(contents_rgba(menu, cache, 0, 10), kRed);
    EXPECT_EQ(contents_rgba(menu, cache, 0, 0), kGrey);
    EXPECT_EQ(contents_rgba(menu, cache, 20, 5), kClear);

    // A missing template has two outcomes: with items the contents are still rendered, while
    // without items there is no template to show in their place and the rendering stays empty. The
    // error is logged in both.
    ListedMenu empty = grid_menu({1, 0}, {40, 10});
    MenuCache empty_cache;
    EXPECT_EQ(render(empty, empty_cache), "Rendering Contents...\n" + line + "...Finished Rendering Contents\n");
    EXPECT_TRUE(empty_cache.rendered.empty()) << "nothing to draw";
}

// The 16 x 16 icon is fitted to an icon size of 8, so the factor is 8 / 16 = 0.5 and the last blue
// pixel is at 7.
TEST_F(MenuRenderTest, AnItemWithoutImageGetsTheScaledDefaultIcon) {
    write_png(model.paths.skin_dir + "/icons/default.png", 16, 16, kBlue);
    ListedMenu menu = grid_menu({1, 0}, {40, 20});
    MenuCache cache;
    menu.behavior[0].iconsize = 8;
    listing_of(menu).content.push_back(text_item("NOLABEL"));
    EXPECT_EQ(render(menu, cache),
              "Rendering Contents...\n*** 0\nNOLABEL\n*** ERROR LOADING ICON: NOLABEL\n"
              "*** x: 16 y: 16 - w ratio: 0.500000 h ratio: 0.500000 - Scaling Icon by: 0.500000\n"
              "...Finished Rendering Contents\n");
    // The scaled icon is stored as the item's own thumbnail, so the item no longer counts as one
    // without an image.
    ASSERT_TRUE(listing_of(menu).content[0].thumbnail);
    EXPECT_EQ(listing_of(menu).content[0].thumbnail->w, 8);
    EXPECT_EQ(contents_rgba(menu, cache, 7, 7), kBlue);
    EXPECT_EQ(contents_rgba(menu, cache, 8, 7), kClear);
}

// Both items report their missing icon, but the failed load of the default icon is logged once,
// with the first item only. The exact log string holds that down.
TEST_F(MenuRenderTest, WithoutDefaultIconTheItemHasNoImageButItsLabel) {
    ListedMenu menu = grid_menu({1, 0}, {60, 20});
    MenuCache cache;
    menu.normal = make_font(12, 2);
    listing_of(menu).content.push_back(text_item("first"));
    listing_of(menu).content.push_back(text_item("second"));
    const std::string missing = model.paths.skin_dir + "/icons/default.png";
    EXPECT_EQ(render(menu, cache),
              "Rendering Contents...\n*** 0\nfirst\n*** ERROR LOADING ICON: first\n*** ERROR: " + missing +
                  " failed to load\n*** 1\nsecond\n*** ERROR LOADING ICON: second\n...Finished Rendering Contents\n");
    EXPECT_FALSE(listing_of(menu).content[0].thumbnail);
    // Counts the pixels with any alpha in the upper part of the first row. No image could be
    // loaded, so the ink there is the label's.
    int ink = 0;
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 60; ++x) ink += contents_rgba(menu, cache, x, y).a > 0;
    EXPECT_GT(ink, 20) << "the label is drawn";
}

// The width ratio 32 / 64 = 0.5 is smaller than the height ratio 32 / 48, and the smaller one
// applies to both sides, giving 32 x 24. The result replaces the thumbnail, so the second
// rendering finds an image that already fits and logs no scaling.
TEST_F(MenuRenderTest, AnImageScaledToTheSizeIsNotScaledAgain) {
    ListedMenu menu = grid_menu({1, 0}, {80, 60});
    MenuCache cache;
    menu.behavior[0].iconsize = 32;
    listing_of(menu).content.push_back(image_item("NOLABEL", 64, 48, kGreen));
    EXPECT_NE(render(menu, cache).find("Scaling Icon by: 0.500000"), std::string::npos);
    EXPECT_EQ(listing_of(menu).content[0].thumbnail->w, 32);
    EXPECT_EQ(listing_of(menu).content[0].thumbnail->h, 24);
    EXPECT_EQ(render(menu, cache).find("Scaling"), std::string::npos);
    EXPECT_EQ(contents_rgba(menu, cache, 31, 23), kGreen);
    EXPECT_EQ(contents_rgba(menu, cache, 32, 23), kClear);
}

// The label an item shows, measured on the pixels against the text drawn on its own.
TEST_F(MenuRenderTest, LabelTexts) {
    struct Case {
        const char* filename;
        int kind;
        const char* shown;  // nullptr: no label
    };
    // Only the last extension goes, and only from names that are not folders: archive.tar.gz keeps
    // its .tar and the folder my.dir stays whole. Names of dots alone are not cut to nothing.
    // NOLABEL hides the label only as the entire filename, so NOLABEL.txt shows the word.
    const Case cases[] = {
        {"readme.txt", FT_File, "readme"},
        {"archive.tar.gz", FT_File, "archive.tar"},
        {"my.dir", FT_Folder, "my.dir"},
        {"my.dir", FT_File, "my"},
        {"..", FT_Folder, ".."},
        {"..", FT_File, ".."},
        {".", FT_File, "."},
        {"plain", FT_Command, "plain"},
        {"NOLABEL", FT_File, nullptr},
        {"NOLABEL.txt", FT_File, "NOLABEL"},
    };
    for (const Case& c : cases) {
        ListedMenu menu = grid_menu({1, 0}, {200, 20});
        MenuCache cache;
        menu.behavior[0].icontype = 0;
        menu.normal = make_font(12, 2);
        listing_of(menu).content.push_back(text_item(c.filename, c.kind));
        render(menu, cache);
        // As large as the contents of one item, (1 + 1) * 200 by (1 + 1) * 20, so the comparison
        // also covers the spare column and row. It stays blank when no label is expected.
        Surface expected(make_surface(400, 40, 0, 0, 0, 0));
        if (c.shown) {
            draw_text(expected.get(), menu.normal, menu.normal.foreground, menu.normal.background, 0, 0,
                      c.shown, nullptr, 2, 0);
        }
        int ink = 0, wrong = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 400; ++x) {
                const Rgba got = contents_rgba(menu, cache, x, y);
                ink += got.a > 0;
                wrong += !(got == rgba_at(expected.get(), x, y));
            }
        EXPECT_EQ(wrong, 0) << c.filename << " should show " << (c.shown ? c.shown : "no label");
        // Two blank surfaces would also agree pixel for pixel, so this makes sure that text was
        // drawn exactly where a label is expected.
        EXPECT_EQ(ink > 0, c.shown != nullptr) << c.filename;
    }
}

// Where two rows of a listing that hides extensions would read the same, both show their whole
// names; a name that hiding leaves empty shows whole; a listing of whole names shows every name
// as it is. The selected label is the same text.
TEST_F(MenuRenderTest, RowsThatWouldReadTheSameShowTheirExtensions) {
    struct Case {
        const char* what;
        std::vector<std::string> names;
        bool whole;
        std::vector<std::string> shown;
    };
    // A clash is judged on the shortened names: welcome.txt and welcome.txtz both read as welcome
    // and so both show whole. In the case of five names, a.sh, a.png and a clash although x.sh and
    // y.sh lie between them, and those two are still shortened.
    const Case cases[] = {
        {"two files of one name", {"hello.sh", "hello.png", "other.sh"}, false, {"hello.sh", "hello.png", "other"}},
        {"an extension and a longer one", {"welcome.txt", "welcome.txtz"}, false, {"welcome.txt", "welcome.txtz"}},
        {"a name and the same name with an extension", {"hello", "hello.sh"}, false, {"hello", "hello.sh"}},
        {"a name that is all extension", {".quillmate-layout", "a.txt"}, false, {".quillmate-layout", "a"}},
        {"labels that differ", {"a.sh", "b.sh"}, false, {"a", "b"}},
        {"three of one name apart", {"a.sh", "x.sh", "a.png", "y.sh", "a"}, false, {"a.sh", "x", "a.png", "y", "a"}},
        {"a file manager pane", {"a.sh", "b.png", ".quillmate-layout"}, true, {"a.sh", "b.png", ".quillmate-layout"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ListedMenu menu = grid_menu({1, 0}, {200, 20});
        MenuCache cache;
        menu.normal = make_font(12, 2);
        for (const std::string& name : c.names) listing_of(menu).content.push_back(text_item(name.c_str(), FT_File));
        listing_of(menu).whole_names = c.whole;
        render(menu, cache);
        std::vector<std::string> shown;
        for (int i = 0; i < static_cast<int>(c.names.size()); ++i) shown.push_back(item_label(listing_of(menu), cache, i));
        EXPECT_EQ(shown, c.shown);
    }
}

// In a long listing the two rows that read the same are found wherever they lie, and no other.
TEST_F(MenuRenderTest, OnlyTheRowsThatReadTheSameInALongListingShowTheirExtensions) {
    ListedMenu menu = grid_menu({1, 0}, {200, 20});
    MenuCache cache;
    menu.normal = make_font(12, 2);
    // Items 0 to 4999 are n0.sh to n4999.sh, and n4321.png follows as item 5000. Its only partner
    // is item 4321, far from it in the list.
    for (int i = 0; i < 5000; ++i) listing_of(menu).content.push_back(text_item(("n" + std::to_string(i) + ".sh").c_str(), FT_File));
    listing_of(menu).content.push_back(text_item("n4321.png", FT_File));
    render(menu, cache);
    std::vector<int> whole;
    // Each name here has an extension, so a label equal to the filename means that the row was
    // shown whole.
    for (int i = 0; i < static_cast<int>(listing_of(menu).content.size()); ++i)
        if (item_label(listing_of(menu), cache, i) == listing_of(menu).content[static_cast<std::size_t>(i)].filename())
            whole.push_back(i);
    EXPECT_EQ(whole, (std::vector<int>{4321, 5000}));
}

// A favourite shows a dot at the end of its row in the selected Font's background colour; other
// rows show none.
TEST_F(MenuRenderTest, FavouritesAreMarkedAtTheEndOfTheirRows) {
    ListedMenu menu = grid_menu({1, 0}, {100, 20});
    MenuCache cache;
    menu.normal = make_font(12, 2);
    // Magenta, a colour that nothing else in these rows uses, so the dot can be told from the
    // label.
    menu.selected.background = SDL_Color{255, 0, 255, 0};
    for (const char* name : {"a.gpe", "b.gpe", "c.gpe"}) listing_of(menu).content.push_back(text_item(name));
    // Favourites are given as indexes into the content, so this marks b.gpe.
    listing_of(menu).favourites = {1};
    render(menu, cache);
    // Counts the nearly magenta pixels in the last 20 of the row's 100 columns. The limits leave
    // room for slight differences in colour but not for pixels that are mostly blended away.
    auto marked = [&](int row) {
        int n = 0;
        for (int y = row * 20; y < row * 20 + 20; ++y)
            for (int x = 80; x < 100; ++x) {
                const Rgba c = contents_rgba(menu, cache, x, y);
                n += c.r > 200 && c.g < 60 && c.b > 200 && c.a > 200;
            }
        return n;
    };
    EXPECT_EQ(marked(0), 0);
    EXPECT_GT(marked(1), 10);
    EXPECT_EQ(marked(2), 0);
}

TEST_F(MenuRenderTest, ALabelCutToItsCellEndsInAnEllipsis) {
    // A label too wide for its cell shows as its longest beginning with "..." that keeps a margin
    // of 4 pixels to the cell's edge; a label that fits shows whole.
    struct Case {
        const char* filename;
        int cell;
    };
    for (const Case& c : {Case{"The Extraordinarily Long Adventure.gpe", 120}, Case{"Short.gpe", 120},
                          Case{"Wide but within.txt", 400}}) {
        ListedMenu menu = grid_menu({1, 0}, {c.cell, 20});
        MenuCache cache;
        menu.behavior[0].icontype = 0;
        menu.normal = make_font(12, 2);
        listing_of(menu).content.push_back(text_item(c.filename));
        render(menu, cache);
        const Font& face = menu.normal;
        // These filenames each have a dot, so rfind finds one and the label is the part before it.
        const std::string label = std::string(c.filename).substr(0, std::string(c.filename).rfind('.'));
        // The 4-pixel margin applies only to a label that has to be cut. In a cell of 120 a wider
        // label is fitted to 116, while one of 118 would show whole.
        const std::string shown = fit_end(face, label, text_width(face, label) > c.cell ? c.cell - 4 : c.cell);
        // Ties the expected text to the rule, so the pixel comparison below can't pass on a text
        // that fit_end cut needlessly or left too long.
        EXPECT_EQ(shown == label, text_width(face, label) <= c.cell) << c.filename;
        Surface expected(make_surface(2 * c.cell, 40, 0, 0, 0, 0));
        draw_text(expected.get(), face, menu.normal.foreground, menu.normal.background, 0, 0, shown, nullptr, 2, 0);
        int wrong = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 2 * c.cell; ++x) wrong += !(contents_rgba(menu, cache, x, y) == rgba_at(expected.get(), x, y));
        EXPECT_EQ(wrong, 0) << c.filename << " should show \"" << shown << "\"";
        EXPECT_LE(text_width(face, shown), c.cell);
    }
}

// The icon offset moves the image to x = 60 to 69, away from the left edge where a label would
// start, so a stray label couldn't hide under it.
TEST_F(MenuRenderTest, NolabelShowsItsImageOnly) {
    ListedMenu menu = grid_menu({1, 0}, {100, 30});
    MenuCache cache;
    menu.normal = make_font(12, 0);
    menu.behavior[0].iconoffset = {60, 0};
    listing_of(menu).content.push_back(image_item("NOLABEL", 10, 10, kRed));
    render(menu, cache);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 200; ++x) {
            const bool image = x >= 60 && x < 70 && y < 10;
            ASSERT_EQ(contents_rgba(menu, cache, x, y), image ? kRed : kClear) << x << "," << y;
        }
}

TEST_F(MenuRenderTest, LabelsAreCutAtTheCellWidth) {
    for (int alignment : {0, 1, 2}) {
        // Four columns of 40 and the spare one make the contents 200 wide. The item's cell starts
        // at the offset, x = 100, which leaves room on both sides for the centred and
        // right-aligned text.
        ListedMenu menu = grid_menu({4, 0}, {40, 20}, {100, 0});
        MenuCache cache;
        menu.behavior[0].icontype = 0;
        menu.behavior[0].alignment = alignment;
        menu.normal = make_font(12, 0);
        listing_of(menu).content.push_back(text_item("nnnnnnnniiiiiiiiiiii"));  // 100 pixels
        render(menu, cache);
        // Left: from the cell on; centred: 20 each side; right: the 40 before the cell's x.
        const int from = alignment == 0 ? 100 : alignment == 1 ? 80 : 60;
        // Ink outside the 40 allowed columns ends the test at once. Ink inside them is counted,
        // since a label that was not drawn at all would pass the first check.
        int inside = 0;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 200; ++x) {
                const bool ink = contents_rgba(menu, cache, x, y).a > 0;
                if (x >= from && x < from + 40) inside += ink;
                else ASSERT_FALSE(ink) << "alignment " << alignment << " ink at " << x << "," << y;
            }
        EXPECT_GT(inside, 30) << "alignment " << alignment;
    }
}

// With alignment 1 the icon offset is the image's centre, not its corner: 50 - 20 = 30 and 30 - 20
// = 10. The image covers x 30 to 69 and y 10 to 49, and the four clear points lie one pixel
// outside it.
TEST_F(MenuRenderTest, CentredImagesSitOnTheirOffset) {
    ListedMenu menu = grid_menu({1, 0}, {100, 60});
    MenuCache cache;
    menu.behavior[0].alignment = 1;
    menu.behavior[0].iconoffset = {50, 30};
    listing_of(menu).content.push_back(image_item("NOLABEL", 40, 40, kRed));
    render(menu, cache);
    EXPECT_EQ(contents_rgba(menu, cache, 30, 10), kRed);
    EXPECT_EQ(contents_rgba(menu, cache, 69, 49), kRed);
    EXPECT_EQ(contents_rgba(menu, cache, 29, 10), kClear);
    EXPECT_EQ(contents_rgba(menu, cache, 30, 9), kClear);
    EXPECT_EQ(contents_rgba(menu, cache, 70, 49), kClear);
    EXPECT_EQ(contents_rgba(menu, cache, 69, 50), kClear);
}

TEST_F(MenuRenderTest, LabelUnderlayShiftsByTheAlignment) {
    struct Case {
        int alignment;
        int x;  // cell x is 150
    };
    // The shift depends on the column spacing of 100: alignment 0 gives 150 - 100 = 50, alignment
    // 1 gives 150 - 50 = 100, and other values give 150 + 100 = 250. The values 3 and -1 show that
    // numbers out of range are treated like 2.
    const Case cases[] = {{0, 50}, {1, 100}, {2, 250}, {3, 250}, {-1, 250}};
    for (const Case& c : cases) {
        ListedMenu menu = grid_menu({2, 0}, {100, 40}, {150, 0});
        MenuCache cache;
        menu.behavior[0].icontype = 0;
        menu.behavior[0].alignment = c.alignment;
        menu.normal.underlay.visible = true;
        menu.normal.underlay.offset = {0, 3};
        // The image is 10 x 5 and its vertical offset is 3, so it covers rows 3 to 7. The label is
        // NOLABEL, so the underlay shows even without text.
        menu.normal.underlay.image.reset(make_surface(10, 5, 0, 255, 0));
        listing_of(menu).content.push_back(text_item("NOLABEL"));
        render(menu, cache);
        EXPECT_EQ(contents_rgba(menu, cache, c.x, 3), kGreen) << "alignment " << c.alignment;
        EXPECT_EQ(contents_rgba(menu, cache, c.x + 9, 7), kGreen) << "alignment " << c.alignment;
        EXPECT_EQ(contents_rgba(menu, cache, c.x - 1, 3), kClear) << "alignment " << c.alignment;
        EXPECT_EQ(contents_rgba(menu, cache, c.x, 2), kClear) << "alignment " << c.alignment;
    }
}

TEST_F(MenuRenderTest, ImagesOfOneBytePerPixelAreBlitted) {
    ListedMenu menu = grid_menu({1, 0}, {40, 20});
    MenuCache cache;
    ContentItem item = text_item("NOLABEL");
    // A surface of 8 bits has a palette instead of channel masks, so the masks are 0. The fill
    // value 1 below is an index into that palette, here blue.
    SDL_Surface* indexed = SDL_CreateRGBSurface(SDL_SWSURFACE, 6, 6, 8, 0, 0, 0, 0);
    SDL_Color colours[2] = {{0, 0, 0, 0}, {0, 0, 255, 0}};
    SDL_SetColors(indexed, colours, 0, 2);
    SDL_FillRect(indexed, nullptr, 1);
    // The item owns the surface from here on, so the test doesn't free it.
    item.thumbnail.reset(indexed);
    listing_of(menu).content.push_back(std::move(item));
    render(menu, cache);
    EXPECT_EQ(contents_rgba(menu, cache, 5, 5), kBlue) << "an 8-bit image is drawn opaque";
    EXPECT_EQ(contents_rgba(menu, cache, 6, 5), kClear);
}

// A column spacing of 0 makes the width (1 + 1) * 0 = 0. The items are still logged as usual, but
// the rendering counts as empty.
TEST_F(MenuRenderTest, ZeroSpacingRendersNothingToDraw) {
    ListedMenu menu = grid_menu({1, 0}, {0, 20});
    MenuCache cache;
    fill(menu, 3);
    EXPECT_EQ(render(menu, cache), "Rendering Contents...\n*** 0\nNOLABEL\n*** 1\nNOLABEL\n*** 2\nNOLABEL\n...Finished Rendering Contents\n");
    EXPECT_TRUE(cache.rendered.empty());
    EXPECT_EQ(cache.rendered.width, 0);
}

// Far past 16-bit coordinates: every item lands where the grid puts it, in the tile that holds it.
TEST_F(MenuRenderTest, LongListsAreTiled) {
    ListedMenu menu = grid_menu({1, 0}, {40, 24});
    MenuCache cache;
    // Captured only to keep 5000 items' log lines out of the test output; the text is thrown away.
    testing::internal::CaptureStderr();
    for (int i = 0; i < 5000; ++i) listing_of(menu).content.push_back(image_item("NOLABEL", 8, 20, kGrey));
    render_menu_contents(menu, listing_of(menu), cache, model.frame.contents_changes);
    testing::internal::GetCapturedStderr();
    const RenderedContents& r = cache.rendered;
    EXPECT_EQ(r.width, 80);
    EXPECT_EQ(r.height, 5001 * 24);
    EXPECT_EQ(r.tile_width, 80);
    ASSERT_GT(r.tile_height, 24);
    EXPECT_LE(r.tile_height, kTileHeight);
    EXPECT_TRUE(r.tiles.empty()) << "nothing is drawn before a frame needs it";

    // Item `edge` is 20 rows high and crosses the first tile's lower edge.
    const int edge = r.tile_height / 24;
    ASSERT_GT(edge * 24 + 20, r.tile_height);
    // Colours set before any tile is drawn: the tiles draw the list as it is.
    auto paint = [&](int i, Rgba colour) {
        // Replaces the item without rendering again. That works only because no tile has been
        // drawn yet; a tile already held would keep the old colour.
        listing_of(menu).content[static_cast<std::size_t>(i)] = image_item("NOLABEL", 8, 20, colour);
    };
    paint(4999, kRed);
    paint(1400, kGreen);
    paint(edge, kBlue);

    EXPECT_EQ(contents_rgba(menu, cache, 0, 4999 * 24), kRed);
    EXPECT_EQ(contents_rgba(menu, cache, 7, 4999 * 24 + 19), kRed);
    EXPECT_EQ(contents_rgba(menu, cache, 8, 4999 * 24), kClear);
    EXPECT_EQ(contents_rgba(menu, cache, 0, 4999 * 24 + 20), kClear);
    EXPECT_EQ(contents_rgba(menu, cache, 3, 1400 * 24 + 10), kGreen);
    EXPECT_EQ(contents_rgba(menu, cache, 3, r.tile_height - 1), kBlue) << "above the tile edge";
    EXPECT_EQ(contents_rgba(menu, cache, 3, r.tile_height), kBlue) << "below the tile edge";
    EXPECT_EQ(contents_rgba(menu, cache, 3, edge * 24 + 19), kBlue);
    EXPECT_EQ(contents_rgba(menu, cache, 3, edge * 24 + 20), kClear);
    EXPECT_EQ(contents_rgba(menu, cache, 3, edge * 24 + 24), kGrey) << "the item after it";

    // Drawn with the scroll offset that brings item 4999 to screen row 100.
    SDL_FillRect(screen(), nullptr, 0);
    // Contents row 4999 * 24 = 119976 moves to screen row 100, so the offset is -119876, far
    // outside 16 bits. Item 4998 then starts at 100 - 24 = 76.
    draw_contents(screen(), menu, listing_of(menu), cache, 30, 100 - 4999 * 24);
    EXPECT_EQ(screen_rgba(30, 100), kRed);
    EXPECT_EQ(screen_rgba(37, 119), kRed);
    EXPECT_EQ(screen_rgba(30, 76), on_screen(kGrey)) << "item 4998 above it";
    // Row 124 falls in the spare row, which is transparent, so the screen's black fill stays.
    EXPECT_EQ(screen_rgba(30, 124), (Rgba{0, 0, 0, 255})) << "nothing below the last";
    EXPECT_EQ(screen_rgba(29, 100), (Rgba{0, 0, 0, 255}));
}

TEST_F(MenuRenderTest, WideSingleRowsAreTiledAcross) {
    ListedMenu menu = grid_menu({0, 1}, {64, 20});
    MenuCache cache;
    for (int i = 0; i < 300; ++i)
        listing_of(menu).content.push_back(image_item("NOLABEL", 6, 6, i == 299 ? kRed : i == 16 ? kBlue : kGrey));
    testing::internal::CaptureStderr();
    render_menu_contents(menu, listing_of(menu), cache, model.frame.contents_changes);
    testing::internal::GetCapturedStderr();
    const RenderedContents& r = cache.rendered;
    EXPECT_EQ(r.width, 301 * 64);
    EXPECT_EQ(r.height, 40);
    // One tile is exactly 16 columns of 64 wide, so item 16 begins on the first pixel of the
    // second tile, at x = 1024.
    ASSERT_EQ(r.tile_width, 1024);
    EXPECT_EQ(contents_rgba(menu, cache, 299 * 64, 0), kRed);
    EXPECT_EQ(contents_rgba(menu, cache, 16 * 64 + 5, 5), kBlue) << "item 16 starts on the second tile";
    SDL_FillRect(screen(), nullptr, 0);
    // Puts item 299 at screen x = 200 and so item 298 at 200 - 64 = 136.
    draw_contents(screen(), menu, listing_of(menu), cache, 200 - 299 * 64, 10);
    EXPECT_EQ(screen_rgba(200, 10), kRed);
    EXPECT_EQ(screen_rgba(205, 15), kRed);
    EXPECT_EQ(screen_rgba(136, 10), on_screen(kGrey));
}

TEST_F(MenuRenderTest, DrawContentsStaysInTheClipRectangle) {
    ListedMenu menu = grid_menu({1, 0}, {40, 24});
    MenuCache cache;
    // The images fill their cells and alternate in colour, so the expected colour of a pixel
    // follows from its row alone, and a tile drawn one row off shows at once.
    for (int i = 0; i < 400; ++i)
        listing_of(menu).content.push_back(image_item("NOLABEL", 40, 24, i % 2 ? kRed : kGreen));
    testing::internal::CaptureStderr();
    render_menu_contents(menu, listing_of(menu), cache, model.frame.contents_changes);
    testing::internal::GetCapturedStderr();
    const int edge = cache.rendered.tile_height;
    // A single tile would have no edge inside the contents for the first two cases to place in the
    // clip.
    ASSERT_LT(edge, 400 * 24);
    struct Case {
        int x, y;
    };
    // Place the first tile's lower edge inside the clip, or put the contents so far off that
    // 16-bit coordinates would have wrapped them into view.
    const Case cases[] = {{15, 100 - edge}, {-5, 60 - edge + 16}, {20, 70000}, {20, -70000 + 100}, {65536 + 20, 0}};
    for (const Case& c : cases) {
        SDL_FillRect(screen(), nullptr, 0);
        SDL_Rect clip{10, 50, 100, 100};
        SDL_SetClipRect(screen(), &clip);
        draw_contents(screen(), menu, listing_of(menu), cache, c.x, c.y);
        SDL_SetClipRect(screen(), nullptr);
        for (int y = 0; y < 240; y += 3)
            for (int x = 0; x < 320; x += 3) {
                const Rgba got = screen_rgba(x, y);
                // Turns the screen position back into one in the contents. Only the first 40
                // columns and 400 * 24 rows hold images; everywhere else, and outside the clip,
                // the black fill must remain.
                const long long cx = x - c.x, cy = y - static_cast<long long>(c.y);
                Rgba expected{0, 0, 0, 255};
                const bool in_clip = x >= 10 && x < 110 && y >= 50 && y < 150;
                if (in_clip && cx >= 0 && cx < 40 && cy >= 0 && cy < 400 * 24)
                    expected = (cy / 24) % 2 ? kRed : kGreen;
                ASSERT_EQ(got, expected) << "drawn at " << c.x << "," << c.y << ", screen " << x << "," << y;
            }
    }
}

}  // namespace

namespace {

// A screen of many colours, different in every pixel's neighbourhood, for blends to show through.
void paint_busy(SDL_Surface* s) {
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
            // The casts keep the low 8 bits, so sums over 255 and negative ones wrap round to
            // valid channel values.
            const Uint32 pixel = SDL_MapRGB(s->format, static_cast<Uint8>(x * 7 + y * 3),
                                            static_cast<Uint8>(x * y + 11), static_cast<Uint8>(y * 13 - x * 5));
            // Rows are found by the pitch, since a row may take more bytes than its pixels need.
            Uint8* p = static_cast<Uint8*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
            if (s->format->BytesPerPixel == 2) *reinterpret_cast<Uint16*>(p) = static_cast<Uint16>(pixel);
            else *reinterpret_cast<Uint32*>(p) = pixel;
        }
    SDL_UnlockSurface(s);
}

std::string screen_bytes(SDL_Surface* s) {
    SDL_LockSurface(s);
    // Takes the length explicitly because pixel data contains zero bytes. Whole rows are copied,
    // padding included, so two results are comparable only when they come from the same surface.
    std::string bytes(static_cast<const char*>(s->pixels), static_cast<std::size_t>(s->pitch) * s->h);
    SDL_UnlockSurface(s);
    return bytes;
}

// A note that is not UTF-8 shows its Latin-1 characters in each of its lines and words, as the
// note written in UTF-8 does: a line of bytes that would read as UTF-8 on their own too.
TEST_F(MenuRenderTest, ALatin1NoteShowsTheSameCharactersOnEachLine) {
    ListedMenu menu = grid_menu({1, 0}, {40, 10});
    menu.normal = make_font(12, 2);
    menu.clip = Clip{0, 0, 200, 100};
    // The byte E9 followed by a colon is not valid UTF-8, which makes the whole note Latin-1. The
    // second line consists of valid pairs, so code that decided line by line or word by word would
    // show one character where two belong.
    const std::string note = "Cannot read \xE9:\n\xC3\xA9\xC3\xA9 \xC3\xA9";
    Listing& listing = listing_of(menu);
    listing.note = as_utf8(note);
    SDL_FillRect(screen(), nullptr, 0);
    draw_listing_note(screen(), menu, listing, 0, 0);
    // A copy is needed because the second drawing goes to the same screen.
    const Surface expected(SDL_ConvertSurface(screen(), screen()->format, SDL_SWSURFACE));
    ASSERT_TRUE(expected);
    listing.note = note;
    SDL_FillRect(screen(), nullptr, 0);
    draw_listing_note(screen(), menu, listing, 0, 0);
    EXPECT_TRUE(same_pixels(screen(), expected.get()));
}

}  // namespace

// Tiles drawn in their opaque, see-through and transparent parts give the pixels a blit of each
// whole tile gives, over a busy screen, at any offset and clip: the first time the parts are found
// and every time after, when they are held with the tile.
TEST_F(MenuRenderTest, ContentsDrawnInPartsAreTheTilesBlittedWhole) {
    ListedMenu menu = grid_menu({1, 0}, {150, 17});
    menu.normal = make_font(12, 2);
    MenuCache cache;
    // Mixes opaque images, images of alpha 128 and antialiased labels on transparent ground, so
    // the tiles have parts of each sort. The sizes vary from 8 to 16 wide and 6 to 16 high, so
    // those parts begin and end at different places from row to row.
    for (int i = 0; i < 300; ++i) {
        const Rgba colour = i % 3 == 0 ? Rgba{200, 40, 90, 255} : i % 3 == 1 ? Rgba{30, 220, 60, 128} : kBlue;
        if (i % 4 == 3) listing_of(menu).content.push_back(text_item("label " + std::to_string(i)));
        else listing_of(menu).content.push_back(image_item("item " + std::to_string(i), 8 + i % 9, 6 + i % 11, colour));
    }
    testing::internal::CaptureStderr();
    render_menu_contents(menu, listing_of(menu), cache, model.frame.contents_changes);
    testing::internal::GetCapturedStderr();
    ASSERT_LT(cache.rendered.tile_height, cache.rendered.height) << "the contents come in several tiles";
    struct Case {
        int x, y;
        SDL_Rect clip;
    };
    const int edge = cache.rendered.tile_height;
    const Case cases[] = {{0, 0, {0, 0, 320, 240}},
                          {13, -3, {10, 20, 196, 172}},
                          {-40, 100 - edge, {5, 7, 201, 177}},  // a tile edge across the clip
                          {7, -17 * 150 - 5, {31, 33, 100, 101}}};
    // Both rounds use the same cache, so the second one draws tiles whose parts were found in the
    // first.
    for (int round = 0; round < 2; ++round)
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "at " << c.x << "," << c.y << " round " << round);
            std::string drawn[2];
            for (int in_parts = 0; in_parts < 2; ++in_parts) {
                // Blending depends on what is already on the screen, so both ways of drawing must
                // start from the same picture.
                paint_busy(screen());
                SDL_Rect clip = c.clip;
                SDL_SetClipRect(screen(), &clip);
                draw_contents(screen(), menu, listing_of(menu), cache, c.x, c.y, in_parts == 1);
                SDL_SetClipRect(screen(), nullptr);
                drawn[in_parts] = screen_bytes(screen());
            }
            // Compared inside EXPECT_TRUE so that a failure prints the message and not two screens
            // of raw bytes.
            EXPECT_TRUE(drawn[0] == drawn[1]) << "the pixels differ";
        }
    std::size_t copies = 0, held = 0;
    // Adds up the memory by hand: pitch times height for each tile, plus the coded copy where a
    // tile has one. The cache's running total must match exactly, so a copy has to be added to it
    // when it is made.
    for (const auto& [key, tile] : cache.rendered.tiles) {
        held += static_cast<std::size_t>(tile->pitch) * tile->h;
        if (tile.parts.has_copy()) {
            ++copies;
            EXPECT_GE(tile.parts.bytes, static_cast<std::size_t>(tile->h) * 4) << "a copy counts what it holds";
            held += tile.parts.bytes;
        }
    }
    EXPECT_GT(copies, 0u) << "the tiles drawn hold their coded copies";
    EXPECT_EQ(cache.rendered.bytes, held) << "counted in the bytes held";
}
