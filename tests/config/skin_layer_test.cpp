/*
 * Checks how layers and floaters are read from XML: their positions, clip, speed and menus, and
 * when a layer's image is decoded. A fragment goes through init_layer or init_floater, and the
 * returned record is compared field by field together with the log. To see where a layer or
 * floater starts out, the record must first be pushed into model.skin, because layer_place and
 * floater_place look it up there by index. The drawing's backing copy is made through a LayerCache
 * that belongs to the test.
 */
#include "config/skin.h"
#include "config/skin_fixture.h"
#include "render/drawing_caches.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using SkinLayers = SkinLoaderTest;

const std::string kVector = "Init Vector......Success\n";
// The start and end values differ in both x and y, so a mix-up of the two elements or of the axes
// shows.
const std::string kPositions =
    "<startposition><x>-320</x><y>10</y></startposition><endposition><x>0</x><y>12</y></endposition>";

TEST_F(SkinLayers, LayerReadsEachPositionTwice) {
    save_image(skin_dir + "/layer.bmp", 20, 10);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const Layer layer = init_layer(children_of(
        "<layer><image>$SKIN$/layer.bmp</image>" + kPositions +
        "<clip><x>0</x><y>0</y><w>320</w><h>240</h></clip><transition>3</transition><speed>16</speed>"
        "<menu/></layer>"));
    // Two position elements give four vector lines, since each is read twice. A loader that read
    // them once would fill the same numbers, so the log is what tells the difference.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Init Layer...\n" + kVector + kVector + kVector + kVector +
                  "Init Clip......Success\nInit Menu......Success\n...Success\n");
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(layer.startposition.x, -320);
    EXPECT_EQ(layer.startposition.y, 10);
    EXPECT_EQ(layer.endposition.x, 0);
    EXPECT_EQ(layer.endposition.y, 12);
    model.skin.layers.push_back(layer);
    const LayerPlace& place = *layer_place(0);
    EXPECT_EQ(place.position.x, -320);  // it starts at its start position
    EXPECT_EQ(place.position.y, 10);
    EXPECT_EQ(place.target.x, 0);  // and moves toward its end position first
    EXPECT_EQ(place.target.y, 12);
    EXPECT_EQ(place.current_menu, 0);
    EXPECT_EQ(layer.clip.w, 320);
    EXPECT_EQ(layer.transition, 3);
    EXPECT_EQ(layer.speed, 16);
    EXPECT_EQ(layer.menu.size(), 1u);
}

// The image is decoded when it is first drawn; the backing, the drawing's working surface, is made
// from it then.
TEST_F(SkinLayers, LayerImageIsDecodedWhenFirstDrawn) {
    save_image(skin_dir + "/layer.bmp", 20, 10, 0, 0, 255);
    testing::internal::CaptureStderr();
    const Layer layer = init_layer(children_of("<layer><image>$SKIN$/layer.bmp</image></layer>"));
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(layer.image.named());
    // This has to come before the next check: testing the image as a bool decodes it, while
    // named() does not.
    EXPECT_FALSE(layer.image.decoded());
    ASSERT_TRUE(layer.image);
    EXPECT_TRUE(layer.image.decoded());
    // The drawing's backing copy is made from the image, a surface of its own.
    LayerCache cache;
    SDL_Surface* backing = layer_backing(cache, layer);
    ASSERT_TRUE(backing);
    EXPECT_NE(layer.image.get(), backing);
    for (SDL_Surface* s : {layer.image.get(), backing}) {
        EXPECT_EQ(s->w, 20);
        EXPECT_EQ(s->h, 10);
        // The bound leaves room for a 16-bit screen: with five bits for blue, 255 is stored as 31
        // and may come back as 31 * 8 = 248.
        EXPECT_GE(image_rgb(s, 19, 9).b, 248);
    }
    EXPECT_EQ(layer.image->format->BitsPerPixel, 32);
    // The copy is in the screen's format, without alpha: taken and read by plain copies.
    EXPECT_EQ(backing->format->BitsPerPixel, SDL_GetVideoSurface()->format->BitsPerPixel);
    EXPECT_EQ(backing->format->Amask, 0u);
    // With this flag set SDL would blend the surface when blitting it instead of copying its
    // pixels.
    EXPECT_EQ(backing->flags & SDL_SRCALPHA, 0u);
}

TEST_F(SkinLayers, LayerImageThatDoesNotLoadIsReportedOnceAndAbsent) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const Layer layer = init_layer(children_of("<layer><image>$SKIN$/none.png</image><speed>4</speed><menu/><menu/></layer>"));
    // The missing file is reported while the layer is read, before anything is drawn. The menu
    // lines after the error show that the elements behind it are still read.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Init Layer...\n*** ERROR: " + skin_dir + "/none.png failed to load\n"
              "Init Menu......Success\nInit Menu......Success\n...Success\n");
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(layer.image);
    LayerCache cache;
    // An absent image gives a null backing, which a caller has to expect.
    EXPECT_FALSE(layer_backing(cache, layer));
    EXPECT_EQ(layer.speed, 4);  // loading goes on
    EXPECT_EQ(layer.menu.size(), 2u);
}

TEST_F(SkinLayers, FloaterMovesLikeALayer) {
    save_image(skin_dir + "/float.bmp", 5, 7);
    testing::internal::CaptureStderr();
    const Floater floater = init_floater(children_of(
        "<floater><image>$SKIN$/float.bmp</image>" + kPositions +
        "<clip><w>5</w><h>7</h></clip><transition>1</transition><speed>2</speed><menu/></floater>"));
    // The clip is logged but the menu element is not: a floater passes over it. Its two positions
    // give four vector lines, as a layer's do.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Init floater...\n" + kVector + kVector + kVector + kVector + "Init Clip......Success\n...Success\n");
    ASSERT_TRUE(floater.image);
    EXPECT_EQ(floater.image->w, 5);
    EXPECT_EQ(floater.image->format->BitsPerPixel, 32);
    EXPECT_EQ(floater.startposition.x, -320);
    EXPECT_EQ(floater.startposition.y, 10);
    EXPECT_EQ(floater.endposition.x, 0);
    EXPECT_EQ(floater.endposition.y, 12);
    model.skin.floaters.push_back(floater);
    EXPECT_EQ(floater_place(0)->position.x, -320);
    EXPECT_EQ(floater_place(0)->target.y, 12);
    EXPECT_EQ(floater.clip.h, 7);
    EXPECT_EQ(floater.transition, 1);
    EXPECT_EQ(floater.speed, 2);
}

TEST_F(SkinLayers, FloaterImageThatDoesNotLoadIsReportedAndAbsent) {
    testing::internal::CaptureStderr();
    const Floater floater = init_floater(children_of("<floater><image>$SKIN$/none.png</image></floater>"));
    // The closing ...Success stands here too; the loss shows in the error line and in the empty
    // image.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Init floater...\n*** ERROR: " + skin_dir + "/none.png failed to load\n...Success\n");
    EXPECT_FALSE(floater.image);
}

}  // namespace
