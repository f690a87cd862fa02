/*
 * Feeds short XML snippets to the loaders for vectors, clips, underlays, behaviors and dialog
 * images, then checks the records they return and much of what they write to stderr. children_of
 * turns a snippet into the argument a loader takes. A loader that meets a nested record logs that
 * record's line between its own opening text and its closing Success, so the expected strings also
 * fix the order of nested calls. A capture has to be collected before the next one starts, because
 * GoogleTest allows one stderr capture at a time.
 */
#include "config/skin.h"
#include "config/skin_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using SkinRecords = SkinLoaderTest;

// The XML comment and the unknown z leave no trace in the record or the log. " 30px" gives 30: the
// blank before the number is skipped and the letters after it are dropped.
TEST_F(SkinRecords, VectorReadsItsNumbersAndPassesOverTheRest) {
    testing::internal::CaptureStderr();
    const Vector v = init_vector(children_of(
        "<offset> <!-- left edge --> <x>-12</x><z>99</z><y> 30px</y><x>7</x> </offset>"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Init Vector......Success\n");
    EXPECT_EQ(v.x, 7);  // the later x wins
    EXPECT_EQ(v.y, 30);
}

// Numbers too large for a field wrap modulo 65536 and are not clamped: a width of 65536 becomes 0,
// 70000 becomes 4464, a height of -1 becomes 65535, and an x of 40000 becomes -25536. Elements
// that are absent leave 0.
TEST_F(SkinRecords, ClipIsCutTo16Bits) {
    struct Case {
        const char* xml;
        Sint16 x, y;
        Uint16 w, h;
    };
    const Case cases[] = {
        {"<clip><x>10</x><y>20</y><w>300</w><h>200</h></clip>", 10, 20, 300, 200},
        {"<clip><x>-5</x><y>-32768</y><w>65536</w><h>65535</h></clip>", -5, -32768, 0, 65535},
        {"<clip><w>70000</w><h>-1</h></clip>", 0, 0, 70000 - 65536, 65535},
        {"<clip><x>40000</x><y>32768</y></clip>", 40000 - 65536, -32768, 0, 0},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStderr();
        const Clip clip = init_clip(children_of(c.xml));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "Init Clip......Success\n") << c.xml;
        EXPECT_EQ(clip.x, c.x) << c.xml;
        EXPECT_EQ(clip.y, c.y) << c.xml;
        EXPECT_EQ(clip.w, c.w) << c.xml;
        EXPECT_EQ(clip.h, c.h) << c.xml;
    }
}

// The text is read as a number first, so a word such as "yes" counts as 0 and leaves the underlay
// hidden, while -3 shows it.
TEST_F(SkinRecords, UnderlayVisibleIsSetByAnyNumberButZero) {
    struct Case {
        const char* text;
        bool visible;
    };
    const Case cases[] = {{"2", true}, {"1", true}, {" -3", true}, {"0", false}, {"yes", false}, {"", false}};
    for (const Case& c : cases) {
        testing::internal::CaptureStderr();
        const Underlay u = init_underlay(children_of(std::string("<underlay><visible>") + c.text + "</visible></underlay>"));
        // The log does not matter here, but the capture still has to be ended before the next
        // round starts another.
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(u.visible, c.visible) << "visible \"" << c.text << "\"";
    }
    testing::internal::CaptureStderr();
    EXPECT_FALSE(init_underlay(children_of("<underlay/>")).visible);
    testing::internal::GetCapturedStderr();
}

TEST_F(SkinRecords, UnderlayLoadsItsImageInTheScreensFormatWithAlpha) {
    save_image(skin_dir + "/under.bmp", 6, 4, 10, 200, 30);
    testing::internal::CaptureStderr();
    const Underlay u = init_underlay(children_of(
        "<underlay><image>$SKIN$/under.bmp</image><visible>1</visible><offset><x>3</x><y>-2</y></offset></underlay>"));
    // The vector's whole line, newline included, sits inside the underlay's. An image that loads
    // adds nothing to the log.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Init Underlay...Init Vector......Success\n...Success\n");
    // An assertion rather than an expectation, since the lines below dereference the image.
    ASSERT_TRUE(u.image);
    EXPECT_EQ(u.image->w, 6);
    EXPECT_EQ(u.image->h, 4);
    EXPECT_EQ(u.image->format->BitsPerPixel, 32);
    EXPECT_NE(u.image->format->Amask, 0u);
    // Pixel (5, 3) is the last one of a 6 by 4 image, so the colour is checked at the far corner
    // from the origin.
    const SDL_Color c = image_rgb(u.image.get(), 5, 3);
    EXPECT_EQ(c.r, 10);
    EXPECT_EQ(c.g, 200);
    EXPECT_EQ(c.b, 30);
    EXPECT_TRUE(u.visible);
    EXPECT_EQ(u.offset.x, 3);
    EXPECT_EQ(u.offset.y, -2);
}

// A failed image does not fail the underlay: the log still closes with Success and only the empty
// image tells the caller.
TEST_F(SkinRecords, ImageThatDoesNotLoadIsReportedAndAbsent) {
    write_file(skin_dir + "/broken.png", "not an image");
    for (const char* name : {"/missing.png", "/broken.png"}) {
        const std::string path = skin_dir + name;
        testing::internal::CaptureStderr();
        const Underlay u = init_underlay(children_of("<underlay><image>$SKIN$" + std::string(name) + "</image></underlay>"));
        // A file that exists but cannot be decoded gets a line of its own ahead of the general
        // one, while a missing file gets the general line alone. Both name the path with $SKIN$
        // already replaced by the skin folder.
        const std::string why = std::string(name) == "/broken.png"
                                    ? "*** ERROR: " + path + " is no picture in a format that is read (a TGA is read "
                                                             "only under the extension tga)\n"
                                    : "";
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "Init Underlay..." + why + "*** ERROR: " + path + " failed to load\n...Success\n");
        EXPECT_FALSE(u.image) << name;
    }
}

TEST_F(SkinRecords, LoadImageReturnsNothingForAMissingFile) {
    testing::internal::CaptureStderr();
    const Surface image = load_image(base / "nowhere.png");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "*** ERROR: " + (base / "nowhere.png") + " failed to load\n");
    EXPECT_FALSE(image);
}

TEST_F(SkinRecords, BehaviorReadsEveryField) {
    testing::internal::CaptureStderr();
    const Behavior b = init_behavior(children_of(
        "<behavior><icontype>1</icontype><iconsize>32</iconsize><alignment>2</alignment>"
        "<offset><x>4</x><y>5</y></offset><spacing><x>0</x><y>18</y></spacing>"
        "<limits><x>1</x><y>8</y></limits><iconoffset><x>-1</x><y>2</y></iconoffset>"
        "<underlay><visible>1</visible></underlay></behavior>"));
    // The four vector lines belong to offset, spacing, limits and iconoffset. The underlay has
    // neither image nor offset, so its opening and closing text meet as six dots.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Init Behavior..."
              "Init Vector......Success\nInit Vector......Success\nInit Vector......Success\n"
              "Init Vector......Success\nInit Underlay......Success\n...Success\n");
    EXPECT_EQ(b.icontype, 1);
    EXPECT_EQ(b.iconsize, 32);
    EXPECT_EQ(b.alignment, 2);
    EXPECT_EQ(b.offset.x, 4);
    EXPECT_EQ(b.offset.y, 5);
    EXPECT_EQ(b.spacing.y, 18);
    EXPECT_EQ(b.limits.x, 1);
    EXPECT_EQ(b.limits.y, 8);
    EXPECT_EQ(b.iconoffset.x, -1);
    EXPECT_EQ(b.iconoffset.y, 2);
    EXPECT_TRUE(b.underlay.visible);
}

// An unknown element is passed over without a message, and fields with no element read as zero
// instead of holding leftover memory.
TEST_F(SkinRecords, BehaviorWithoutElementsHoldsZeros) {
    testing::internal::CaptureStderr();
    const Behavior b = init_behavior(children_of("<behavior><unknown>3</unknown></behavior>"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Init Behavior......Success\n");
    EXPECT_EQ(b.icontype, 0);
    EXPECT_EQ(b.iconsize, 0);
    EXPECT_EQ(b.iconoffset.x, 0);
    EXPECT_EQ(b.iconoffset.y, 0);
    EXPECT_FALSE(b.underlay.image);
}

// The marker skips only the image; mode and offset are still read from the same element.
TEST_F(SkinRecords, DialogImageNoImageMarkerLoadsNothing) {
    testing::internal::CaptureStderr();
    const DialogImage piece = init_dialogimage(children_of(
        "<top><image>NOIMAGE</image><mode>1</mode><offset><x>0</x><y>-3</y></offset></top>"));
    // Unlike the other loaders, this one ends its opening text with a newline, so nested lines
    // start on a line of their own.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Init DialogImage...\nInit Vector......Success\n...Success\n");
    EXPECT_FALSE(piece.image);
    EXPECT_EQ(piece.mode, 1);
    EXPECT_EQ(piece.offset.y, -3);
}

// The marker must match exactly. The leading blank is kept, so the text is tried as a file name,
// and the message shows two blanks: its own and the name's.
TEST_F(SkinRecords, DialogImageMarkerWithABlankIsAFileName) {
    testing::internal::CaptureStderr();
    const DialogImage piece = init_dialogimage(children_of("<top><image> NOIMAGE</image></top>"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Init DialogImage...\n*** ERROR:  NOIMAGE failed to load\n...Success\n");
    EXPECT_FALSE(piece.image);
}

TEST_F(SkinRecords, DialogImageLoadsItsImage) {
    save_image(skin_dir + "/corner.bmp", 8, 8);
    testing::internal::CaptureStderr();
    const DialogImage piece = init_dialogimage(children_of("<topleft><image>$SKIN$/corner.bmp</image></topleft>"));
    // Without an error line between the opening and closing text, the log shows that $SKIN$ led to
    // the saved file.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Init DialogImage...\n...Success\n");
    ASSERT_TRUE(piece.image);
    EXPECT_EQ(piece.image->w, 8);
}

}  // namespace
