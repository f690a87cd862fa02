// The rendering at its edges: a list exactly as long as its window, kept pictures asked for at
// another icon size, and a pass whose share of decoding runs out before the window's pictures
// have all come.
#include "render/gauges.h"
#include "render/menu_render.h"
#include "render/render_fixtures.h"
#include "render/thumbnails.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class RenderBoundaries : public SdlTest {};

ListedMenu rows_in_window(int count, int pitch, int window_h) {
    ListedMenu menu = grid_menu({1, 0}, {160, pitch});
    menu.clip = {0, 0, 196, static_cast<Uint16>(window_h)};
    for (int i = 0; i < count; ++i) listing_of(menu).content.push_back(text_item("item " + std::to_string(i)));
    menu.position.shown = true;
    menu.position.bar = {196, 0, 2, 168};
    return menu;
}

// Around a list that fills its window to the pixel: up to it the thumb is the whole bar, one row
// more and it is the window's share, wherever the list is scrolled; a bar with nothing to scroll
// is not drawn.
TEST_F(RenderBoundaries, AListThatExactlyFillsItsWindowHasAThumbOfTheWholeBar) {
    struct Case {
        int rows;
        int scroll;
        ThumbSpan expected;
    };
    const Case cases[] = {
        {6, 0, {0, 168}},     // 144 of 168
        {7, 0, {0, 168}},     // 168 of 168: nothing to scroll
        {7, -5, {0, 168}},    // scrolled past the end all the same
        {8, 0, {0, 147}},     // 192 of 168
        {8, -24, {21, 147}},  // at its end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rows << " rows scrolled by " << c.scroll);
        ListedMenu menu = rows_in_window(c.rows, 24, 168);
        listing_of(menu).scroll_y = c.scroll;
        const ThumbSpan span = thumb_span(menu, listing_of(menu), 168);
        EXPECT_EQ(span.start, c.expected.start);
        EXPECT_EQ(span.length, c.expected.length);
    }
    // And drawn: the bar of a list that fills its window is left out, one row more and it shows.
    for (int rows : {7, 8}) {
        SCOPED_TRACE(testing::Message() << rows << " rows drawn");
        ListedMenu menu = rows_in_window(rows, 24, 168);
        menu.position.track.reset(make_surface(2, 168, 40, 60, 90));
        menu.position.thumb.reset(make_surface(2, 168, 250, 180, 70));
        SDL_FillRect(screen(), nullptr, 0);
        RenderedText text;
        draw_menu_position(screen(), menu, listing_of(menu), 0, 0, text);
        const bool shown = rows > 7;
        for (int row : {0, 84}) EXPECT_EQ(screen_rgba(196, row).r > 200, shown) << "bar row " << row;
    }
}

// A picture file decoded at one icon size, asked for at another.
class KeptPictures : public SdlTest {
protected:
    ContentItem own_picture_item() {
        ContentItem item;
        item.texts = ItemTexts("square.png", base / "roms", ItemPicture::Own);
        return item;
    }
};

TEST_F(KeptPictures, APictureKeptAtOneIconSizeIsDecodedAgainAtAnother) {
    write_png(base / "roms/square.png", 64, 64, Rgba{200, 90, 40, 255});
    KeptThumbnails kept;
    for (int size : {32, 48, 32, 64}) {
        SCOPED_TRACE(size);
        MenuCache cache;
        cache.kept_thumbnails = &kept;
        ContentItem item = own_picture_item();
        ASSERT_EQ(item.texts.picture(), ItemPicture::Own);
        testing::internal::CaptureStderr();
        fetch_thumbnail(item, 0, size, cache);
        testing::internal::GetCapturedStderr();
        ASSERT_TRUE(item.thumbnail);
        EXPECT_EQ(item.thumbnail->w, size);
        EXPECT_EQ(item.thumbnail->h, size);
    }
    // Both sizes are kept side by side.
    int at_32 = 0, at_48 = 0;
    for (const KeptThumbnail& k : kept.kept) {
        at_32 += k.icon_size == 32;
        at_48 += k.icon_size == 48;
    }
    EXPECT_EQ(at_32, 1);
    EXPECT_EQ(at_48, 1);
}

// A pass that finds its decoding share spent draws the window's tiles with the default icon where
// pictures have not come, asks for the frame again, and a later pass with time shows the pictures:
// the waiting tiles are drawn anew.
TEST_F(RenderBoundaries, TilesThatWaitForPicturesAreDrawnAgainWhenTheyCome) {
    write_png(model.paths.template_path, 4, 4, Rgba{1, 2, 3, 4});
    model.paths.skin_dir = base / "skin/test";
    write_png(model.paths.skin_dir + "/icons/default.png", 24, 24, Rgba{30, 200, 90, 255});
    ListedMenu menu = grid_menu({1, 0}, {120, 40});
    menu.behavior[0].iconsize = 24;
    const std::string folder = base / "roms";
    for (int i = 0; i < 4; ++i) {
        const std::string name = "g" + std::to_string(i) + ".png";
        write_png(folder + "/" + name, 24, 24, Rgba{240, 20, 20, 255});
        ContentItem item;
        item.index = i;
        item.texts = ItemTexts(name, folder, ItemPicture::Own);
        listing_of(menu).content.push_back(std::move(item));
    }
    MenuCache cache;
    unsigned changes = 0;
    cache.contents_changes = &changes;
    ThumbnailDecoding decoding;
    cache.decoding = &decoding;
    testing::internal::CaptureStderr();
    render_menu_contents(menu, listing_of(menu), cache, changes);

    // The pass's share is spent before the menu is drawn.
    recording().tick = 5000;
    decoding = {true, recording().tick, kThumbnailPassMs};
    auto draw = [&] {
        SDL_FillRect(screen(), nullptr, 0);
        draw_contents(screen(), menu, listing_of(menu), cache, 0, 0);
    };
    const unsigned before = changes;
    draw();
    EXPECT_GT(screen_rgba(12, 12).g, 180) << "the default icon stands in";
    EXPECT_LT(screen_rgba(12, 12).r, 60);
    EXPECT_GT(changes, before) << "pictures still to come ask for the frame again";
    EXPECT_TRUE(thumbnail_pending(listing_of(menu).content[0], 0, cache.thumbnails));

    // The next pass has time: the pictures come and the tiles that waited show them.
    recording().tick += 20;
    for (int pass = 0; pass < 4; ++pass) {
        recording().tick += 20;
        draw();
    }
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(thumbnail_pending(listing_of(menu).content[0], 0, cache.thumbnails));
    for (int i = 0; i < 4; ++i) {
        const Rgba shown = screen_rgba(12, 12 + 40 * i);
        EXPECT_GT(shown.r, 220) << "item " << i;
        EXPECT_LT(shown.g, 40) << "item " << i;
    }
}

}  // namespace
