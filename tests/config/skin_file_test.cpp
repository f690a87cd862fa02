/*
 * Checks how load_skin turns a skin's XML into records in the fixture's model, along with the
 * exact text it prints. The tests put the XML and the images it names on disk, start capturing
 * output, load, and then compare the return value, the captured text and the fields. A file that
 * cannot be parsed gives false and a line on stdout, while progress and images that fail to load
 * are reported on stderr. Layer and floater elements add one record each; repeated background or
 * dialog elements are folded into a single record.
 */
#include "config/skin.h"
#include "config/skin_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using SkinFile = SkinLoaderTest;

TEST_F(SkinFile, UnreadableFileIsReportedOnStdout) {
    struct Case {
        const char* what;
        const char* text;  // nullptr: no file
    };
    // The case without a file has to run first: nothing in the loop removes a file, so one written
    // by an earlier case could still be there.
    const Case cases[] = {{"no file", nullptr}, {"not XML", "<quillmate><layer>"}, {"empty file", ""}};
    for (const Case& c : cases) {
        if (c.text) write_skin(c.text);
        // Capture has to start before the load, and reading the captured text ends it, so each
        // pass starts and ends its own pair.
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        EXPECT_FALSE(load_skin(model.paths, model.skin, model.pictures)) << c.what;
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "*** ERROR: Could not parse skin_quillmate.xml\n") << c.what;
        // Other text on stderr is tolerated here; what matters is that processing never began.
        EXPECT_EQ(log.find("Starting to initialize skin."), std::string::npos) << c.what;
        // The second case opens a layer before the XML breaks off, and even that must leave no
        // record behind.
        EXPECT_TRUE(model.skin.layers.empty());
    }
}

TEST_F(SkinFile, NoSkinNameMeansNoFile) {
    // A skin_quillmate.xml beside the base folder must not be read in place of the skin's.
    write_file(base / "skin_quillmate.xml", "<quillmate><cpuspeed>100</cpuspeed></quillmate>");
    // Both the name and the folder are emptied, so neither can lead the loader to a skin.
    model.paths.skin_name.clear();
    model.paths.skin_dir.clear();
    testing::internal::CaptureStdout();
    EXPECT_FALSE(load_skin(model.paths, model.skin, model.pictures));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "*** ERROR: Could not parse skin_quillmate.xml\n");
    // The decoy file says 100, so a 0 here shows that its content did not reach the model.
    EXPECT_EQ(model.skin.cpuspeed, 0);
}

// Well-formed XML counts as success even without a quillmate element. The layer and the speed of
// 100 sit directly under theme and must be ignored, and even the starting line is not logged.
TEST_F(SkinFile, FileWithoutTopElementGivesNoRecordsAndNoLog) {
    write_skin("<theme><layer><speed>3</speed></layer><cpuspeed>100</cpuspeed></theme>");
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_TRUE(load_skin(model.paths, model.skin, model.pictures));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_TRUE(model.skin.layers.empty());
    EXPECT_EQ(model.skin.cpuspeed, 0);
}

TEST_F(SkinFile, WalksTheTopElementInDocumentOrder) {
    save_image(skin_dir + "/l.bmp", 4, 4);
    // The top element need not be the root; unknown names, text and comments are passed over.
    write_skin(
        "<?xml version=\"1.0\"?>\n<theme><quillmate>\n"
        "  <cpuspeed>150</cpuspeed>\n  <!-- layers follow -->\n"
        "  <layer><speed>1</speed></layer>\n"
        "  <floater><speed>7</speed></floater>\n"
        "  <title>ignored</title>\n"
        "  <layer><speed>2</speed><image>$SKIN$/l.bmp</image></layer>\n"
        "  <cpuspeed> 233MHz</cpuspeed>\n"
        "  <floater><speed>8</speed></floater>\n"
        "</quillmate></theme>\n");
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    ASSERT_TRUE(load_skin(model.paths, model.skin, model.pictures));
    // The log follows document order, so layers and floaters alternate as in the file. The speeds,
    // the unknown title and the image that loads add no lines of their own.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Starting to initialize skin.\n"
              "Init Layer...\n...Success\n"
              "Init floater...\n...Success\n"
              "Init Layer...\n...Success\n"
              "Init floater...\n...Success\n"
              "Skin Processed. \n");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    // The text is " 233MHz": the leading blank is skipped and reading stops at the M, giving 233.
    EXPECT_EQ(model.skin.cpuspeed, 233);  // the later one replaces the earlier
    ASSERT_EQ(model.skin.layers.size(), 2u);
    EXPECT_EQ(model.skin.layers[0].speed, 1);
    EXPECT_EQ(model.skin.layers[1].speed, 2);
    // A layer that names no image still gets its record, with the image left empty.
    EXPECT_FALSE(model.skin.layers[0].image);
    EXPECT_TRUE(model.skin.layers[1].image);
    ASSERT_EQ(model.skin.floaters.size(), 2u);
    EXPECT_EQ(model.skin.floaters[0].speed, 7);
    EXPECT_EQ(model.skin.floaters[1].speed, 8);
}

TEST_F(SkinFile, CpuSpeedIsZeroWhenAbsent) {
    write_skin("<quillmate></quillmate>");
    testing::internal::CaptureStderr();
    ASSERT_TRUE(load_skin(model.paths, model.skin, model.pictures));
    // An empty top element still logs the start and end lines, unlike a file that lacks the
    // element.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Starting to initialize skin.\nSkin Processed. \n");
    EXPECT_EQ(model.skin.cpuspeed, 0);
}

TEST_F(SkinFile, BackgroundElementsFillOneRecord) {
    save_image(skin_dir + "/red.bmp", 3, 3, 255, 0, 0);
    save_image(skin_dir + "/green.bmp", 3, 3, 0, 255, 0);
    save_image(skin_dir + "/blue.bmp", 3, 3, 0, 0, 255);
    write_skin(
        "<quillmate>"
        "<background><image>$SKIN$/red.bmp</image><behavior>5</behavior><attached>1</attached>"
        "<clip><w>320</w><h>240</h></clip><offset><x>1</x><y>2</y></offset><image>$SKIN$/green.bmp</image></background>"
        "<layer/>"
        "<background><image>$SKIN$/gone.png</image><image>$SKIN$/blue.bmp</image><behavior>9</behavior>"
        "<offset><x>-4</x><y>0</y></offset></background>"
        "</quillmate>");
    testing::internal::CaptureStderr();
    ASSERT_TRUE(load_skin(model.paths, model.skin, model.pictures));
    // Nested clip and offset messages land inside the line of their background, because that line
    // is not ended before its children are read. The missing picture adds an error line, yet its
    // background still ends in success.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Starting to initialize skin.\n"
              "Init Background...Init Clip......Success\nInit Vector......Success\n...Success\n"
              "Init Layer...\n...Success\n"
              "Init Background...*** ERROR: " + skin_dir + "/gone.png failed to load\n"
              "Init Vector......Success\n...Success\n"
              "Skin Processed. \n");
    const Background& bg = model.skin.background;
    // The images of both, in document order; the one that failed is left out.
    ASSERT_EQ(bg.image.size(), 3u);
    // One channel is enough to tell the three apart, since each picture is pure red, green or
    // blue. Blue at index 2 shows that gone.png left no empty slot.
    EXPECT_EQ(image_rgb(bg.image[0].get(), 0, 0).r, 255);
    EXPECT_EQ(image_rgb(bg.image[1].get(), 0, 0).g, 255);
    EXPECT_EQ(image_rgb(bg.image[2].get(), 0, 0).b, 255);
    // Beside each one the drawing keeps its copy without alpha channel in the screen's format, for
    // the cross-fade, made when the image is first drawn.
    BackgroundCache& copies = model.drawing.background;
    const SDL_Color expected[] = {{255, 0, 0, 0}, {0, 255, 0, 0}, {0, 0, 255, 0}};
    for (std::size_t i = 0; i < 3; ++i) {
        // Before the first call the list may be shorter than i; the call for image 0 brings it to
        // three entries, of which 1 and 2 must still be empty until their own turn.
        EXPECT_TRUE(i >= copies.opaque.size() || !copies.opaque[i]) << i;
        background_copies(copies, bg, i);
        ASSERT_EQ(copies.opaque.size(), 3u);
        ASSERT_TRUE(copies.opaque[i]) << i;
        EXPECT_EQ(copies.opaque[i]->format->Amask, 0u) << i;
        EXPECT_EQ(copies.opaque[i]->format->BitsPerPixel, screen()->format->BitsPerPixel) << i;
        EXPECT_EQ(copies.opaque[i]->w, 3) << i;
        const SDL_Color c = image_rgb(copies.opaque[i].get(), 2, 2);
        // The tolerance allows for a screen with fewer bits per channel: with 5 bits for red and
        // blue and 6 for green, values move in steps of about 8 and 4.
        EXPECT_NEAR(c.r, expected[i].r, 8) << i;
        EXPECT_NEAR(c.g, expected[i].g, 4) << i;
        EXPECT_NEAR(c.b, expected[i].b, 8) << i;
    }
    EXPECT_EQ(bg.behavior, 9);     // replaced
    EXPECT_EQ(bg.attached, 1);     // kept: the later element lacks it
    EXPECT_EQ(bg.clip.w, 320);     // kept
    EXPECT_EQ(bg.clip.h, 240);
    EXPECT_EQ(bg.offset.x, -4);    // replaced
    EXPECT_EQ(bg.offset.y, 0);
}

TEST_F(SkinFile, DialogElementsFillOneRecord) {
    save_image(skin_dir + "/corner.bmp", 6, 6);
    save_image(skin_dir + "/edge.bmp", 1, 6);
    write_skin(
        "<quillmate><dialog>"
        "<minsize><x>60</x><y>40</y></minsize><maxsize><x>300</x><y>200</y></maxsize>"
        "<messageoffset><x>8</x><y>20</y></messageoffset><labeloffset><x>8</x><y>4</y></labeloffset>"
        "<topleft><image>$SKIN$/corner.bmp</image></topleft><top><image>$SKIN$/edge.bmp</image><mode>1</mode></top>"
        "<center><image>NOIMAGE</image></center>"
        "<label><font>" + std::string(kTestFont) + "</font><size>14</size></label>"
        "</dialog><dialog>"
        "<labeloffset><x>10</x><y>5</y></labeloffset>"
        "<bottomright><image>$SKIN$/corner.bmp</image><offset><x>-1</x><y>-1</y></offset></bottomright>"
        "<message><font>" + std::string(kTestFont) + "</font></message>"
        "</dialog></quillmate>");
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    ASSERT_TRUE(load_skin(model.paths, model.skin, model.pictures));
    const std::string v = "Init Vector......Success\n";
    // The first dialog has four vectors, then three images, then the label's font. The centre's
    // NOIMAGE is logged as a success too, though it leaves no picture. In the second dialog the
    // offset is nested in its image, so its line comes before that image's success.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Starting to initialize skin.\n"
              "Init Dialog..." + v + v + v + v +
              "Init DialogImage...\n...Success\nInit DialogImage...\n...Success\nInit DialogImage...\n...Success\n"
              "Init Font......Success\n...Success\n"
              "Init Dialog..." + v + "Init DialogImage...\n" + v + "...Success\nInit Font......Success\n...Success\n"
              "Skin Processed. \n");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    const Dialog& d = model.skin.dialog;
    EXPECT_EQ(d.minsize.x, 60);
    EXPECT_EQ(d.maxsize.y, 200);
    EXPECT_EQ(d.messageoffset.y, 20);
    EXPECT_EQ(d.labeloffset.x, 10);  // the later one
    EXPECT_EQ(d.labeloffset.y, 5);
    ASSERT_TRUE(d.topleft.image);
    EXPECT_EQ(d.topleft.image->w, 6);
    ASSERT_TRUE(d.top.image);
    EXPECT_EQ(d.top.image->w, 1);
    EXPECT_EQ(d.top.mode, 1);
    EXPECT_FALSE(d.center.image);
    EXPECT_FALSE(d.left.image);  // never named
    ASSERT_TRUE(d.bottomright.image);
    EXPECT_EQ(d.bottomright.offset.x, -1);
    EXPECT_TRUE(d.label.font);   // kept from the first element
    // The message gives a font without a size, and the font is still loaded.
    EXPECT_TRUE(d.message.font);
}

}  // namespace
