// The pictures and fonts the skin files and the configuration name: one decoding per file, one
// open font per file and size, skin pictures checked from their headers and decoded when first
// drawn, within the budget they share.
#include "config/picture_cache.h"
#include "config/skin.h"
#include "config/skin_fixture.h"
#include "content/menu_contents.h"
#include "model.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

class PictureCacheTest : public SkinLoaderTest {
protected:
    std::string loaded_log(const std::string& skin) {
        write_skin(skin);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        EXPECT_TRUE(load_skin(model.paths, model.skin, model.pictures));
        testing::internal::GetCapturedStdout();
        return testing::internal::GetCapturedStderr();
    }
};

std::string underlay(const std::string& image) {
    return "<underlay><image>" + image + "</image><visible>1</visible></underlay>";
}

std::string font(int size) {
    return "<font>" + std::string(kTestFont) + "</font><size>" + std::to_string(size) + "</size>";
}

TEST_F(PictureCacheTest, EachFileIsDecodedOnceAndEachFontOpenedOncePerSize) {
    save_image(skin_dir + "/none.png", 4, 4, 0, 0, 255);
    save_image(skin_dir + "/bg.bmp", 8, 8, 255, 0, 0);
    std::string menus;
    for (int i = 0; i < 3; ++i)
        menus += "<menu><behavior>" + underlay("$SKIN$/none.png") + "</behavior><normal>" + font(11) +
                 underlay("$SKIN$/none.png") + "</normal><selected>" + font(i == 2 ? 14 : 11) + "</selected></menu>";
    std::string background;
    for (int i = 0; i < 20; ++i) background += "<image>$SKIN$/bg.bmp</image>";
    loaded_log("<quillmate><background>" + background + "</background><layer>" + menus +
               "</layer><floater><image>$SKIN$/none.png</image></floater></quillmate>");

    const auto& menu = model.skin.layers.at(0).menu;
    ASSERT_EQ(menu.size(), 3u);
    const Background& bg = model.skin.background;
    ASSERT_EQ(bg.image.size(), 20u);
    EXPECT_FALSE(bg.image[0].decoded()) << "nothing is decoded before it is drawn";
    EXPECT_FALSE(menu[0].behavior[0].underlay.image.decoded());

    SDL_Surface* none = menu[0].behavior[0].underlay.image.get();
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->w, 4);
    for (const Menu& m : menu) {
        EXPECT_EQ(m.behavior[0].underlay.image.get(), none);
        EXPECT_EQ(m.normal.underlay.image.get(), none);
        EXPECT_EQ(m.normal.font.get(), menu[0].normal.font.get());
    }
    EXPECT_EQ(model.skin.floaters.at(0).image.get(), none);
    EXPECT_EQ(menu[1].selected.font.get(), menu[0].normal.font.get()) << "one file at one size";
    EXPECT_NE(menu[2].selected.font.get(), menu[0].normal.font.get()) << "another size is another font";
    EXPECT_EQ(model.pictures.fonts.size(), 2u);

    // The background's copies too are made once for the one picture.
    BackgroundCache& copies = model.drawing.background;
    for (std::size_t i = 0; i < bg.image.size(); ++i) background_copies(copies, bg, i);
    EXPECT_EQ(bg.image[19].get(), bg.image[0].get());
    ASSERT_TRUE(copies.opaque[0]);
    EXPECT_EQ(copies.opaque[19].get(), copies.opaque[0].get());
    EXPECT_TRUE(copies.solid[19]);

    // The configuration's thumbnails hold the same decoding: the default icons of many Groups.
    const SharedSurface first = load_thumbnail("$SKIN$/none.png");
    EXPECT_EQ(first.get(), none);
    EXPECT_EQ(load_thumbnail("$SKIN$/none.png").get(), none);
}

// A picture that would not load is reported at start-up, from its header, with the lines loading
// it wrote, as often as it is named; one whose header is sound but whose data does not decode is
// reported once, when it is first drawn.
TEST_F(PictureCacheTest, PicturesThatWouldNotLoadAreReportedFromTheirHeaders) {
    write_file(skin_dir + "/tiff.png", std::string("II*\0\x08\0\0\0", 8) + std::string(64, '\0'));
    // A BMP header of 4x4 pixels at 24 bits whose pixels are missing.
    save_image(skin_dir + "/cut.bmp", 4, 4);
    std::filesystem::resize_file(skin_dir + "/cut.bmp", 60);
    const std::string u = "<underlay><image>$SKIN$/missing.png</image></underlay>";
    const std::string log = loaded_log("<quillmate><floater><image>$SKIN$/tiff.png</image></floater>"
                                       "<floater><image>$SKIN$/tiff.png</image></floater>"
                                       "<floater><image>$SKIN$/cut.bmp</image></floater>"
                                       "<layer><menu><behavior>" + u + "</behavior><normal>" + u +
                                       "</normal></menu></layer></quillmate>");
    const std::string tiff = "*** ERROR: " + skin_dir + "/tiff.png is a TIFF picture, a format that is not read\n"
                             "*** ERROR: " + skin_dir + "/tiff.png failed to load\n";
    const std::string missing = "*** ERROR: " + skin_dir + "/missing.png failed to load\n";
    auto count = [&](const std::string& what) {
        std::size_t n = 0;
        for (std::size_t at = 0; (at = log.find(what, at)) != std::string::npos; at += what.size()) ++n;
        return n;
    };
    EXPECT_EQ(count(tiff), 2u) << log;
    EXPECT_EQ(count(missing), 2u) << log;
    EXPECT_EQ(log.find("cut.bmp"), std::string::npos) << "its header is sound";
    EXPECT_FALSE(model.skin.floaters.at(0).image.named());

    const SkinPicture& cut = model.skin.floaters.at(2).image;
    ASSERT_TRUE(cut.named());
    testing::internal::CaptureStderr();
    EXPECT_EQ(cut.get(), nullptr);
    EXPECT_EQ(cut.get(), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "*** ERROR: " + skin_dir + "/cut.bmp failed to load\n");
}

// Beyond the budget the pictures named later are left out (every place that names them), the ones
// that still fit are kept, and one line names what was left out with the total.
TEST_F(PictureCacheTest, PicturesBeyondTheBudgetAreLeftOutAndNamed) {
    // 7.8 MiB each decoded: three fit in 24 MiB, with room for a small one.
    for (int i = 0; i < 4; ++i) save_image(skin_dir + "/big" + std::to_string(i) + ".bmp", 2000, 1024);
    save_image(skin_dir + "/small.bmp", 10, 10);
    std::string floaters;
    for (const char* name : {"big0", "big1", "big2", "big3", "big0", "small", "big3"})
        floaters += std::string("<floater><image>$SKIN$/") + name + ".bmp</image></floater>";
    const std::string log = loaded_log("<quillmate>" + floaters + "</quillmate>");
    EXPECT_EQ(log.find("big3"), std::string::npos) << "no line of its own: " << log;
    const auto& f = model.skin.floaters;
    ASSERT_EQ(f.size(), 7u);
    for (int i : {0, 1, 2, 4, 5}) EXPECT_TRUE(f[static_cast<std::size_t>(i)].image.named()) << i;
    EXPECT_FALSE(f[3].image.named());
    EXPECT_FALSE(f[6].image.named());
    EXPECT_EQ(skin_budget_line(model.pictures),
              "*** ERROR: the skin's pictures take 31.3 MiB decoded, more than the 24.0 MiB they share; left out: " +
                  skin_dir + "/big3.bmp");
    EXPECT_EQ(model.pictures.skin_bytes, 3 * 2000LL * 1024 * 4 + 400);
}

TEST_F(PictureCacheTest, ASkinWithinTheBudgetHasNoLine) {
    save_image(skin_dir + "/small.bmp", 10, 10);
    loaded_log("<quillmate><floater><image>$SKIN$/small.bmp</image></floater></quillmate>");
    EXPECT_EQ(skin_budget_line(model.pictures), "");
}

}  // namespace
