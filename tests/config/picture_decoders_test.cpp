// Pictures larger than a whole decode may take, decoded straight to the size they are drawn at;
// the kinds that cannot come row by row refused with their reason; a JPEG read no further than
// its end or its bound.
#include "config/picture_decoders.h"
#include "config/picture_file.h"
#include "hw/display_format.h"

#include "support/picture_files.h"
#include "support/test_support.h"

#include <SDL/SDL_image.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

class PictureDecodersTest : public SdlTest {};

// Colours that change across and down, with a checker of 16 pixels for detail.
std::vector<unsigned char> pattern(int w, int h, bool alpha) {
    std::vector<unsigned char> rgba(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            unsigned char* p = &rgba[(static_cast<std::size_t>(y) * w + x) * 4];
            p[0] = static_cast<unsigned char>(x * 255 / w);
            p[1] = static_cast<unsigned char>(y * 255 / h);
            p[2] = ((x / 16 + y / 16) % 2) ? 230 : 20;
            p[3] = alpha ? static_cast<unsigned char>((x + y) % 256) : 255;
        }
    return rgba;
}

// The picture's four channels as bytes, red first.
std::vector<unsigned char> bytes_of(SDL_Surface* picture) {
    Surface rgba = rgba_surface(picture->w, picture->h);
    Surface converted(SDL_ConvertSurface(picture, rgba->format, SDL_SWSURFACE));
    std::vector<unsigned char> out;
    SDL_LockSurface(converted.get());
    for (int y = 0; y < converted->h; ++y) {
        const auto* row = static_cast<const unsigned char*>(converted->pixels) + y * converted->pitch;
        out.insert(out.end(), row, row + converted->w * 4);
    }
    SDL_UnlockSurface(converted.get());
    return out;
}

// The whole picture as SDL_image decodes it (libwebp a WebP), folded to w x h as the rows of a
// big one are.
Surface whole_folded(const std::string& path, int whole_w, int whole_h, int w, int h, bool alpha) {
    Surface whole;
    if (path.ends_with(".webp")) {
        std::FILE* file = std::fopen(path.c_str(), "rb");
        std::string error;
        if (file) whole = decode_webp_fitted(file, whole_w, whole_h, error);
        if (file) std::fclose(file);
    } else {
        whole.reset(IMG_Load(path.c_str()));
    }
    if (!whole) return nullptr;
    const std::vector<unsigned char> bytes = bytes_of(whole.get());
    RowFolder folder;
    if (!folder.start(whole->w, whole->h, w, h, alpha)) return nullptr;
    for (int y = 0; y < whole->h; ++y) folder.fold(&bytes[static_cast<std::size_t>(y) * whole->w * 4], 4);
    return folder.finish();
}

double mean_difference(SDL_Surface* a, SDL_Surface* b) {
    const std::vector<unsigned char> x = bytes_of(a), y = bytes_of(b);
    if (x.size() != y.size() || x.empty()) return 1e9;
    double sum = 0;
    for (std::size_t i = 0; i < x.size(); ++i) sum += std::abs(int{x[i]} - int{y[i]});
    return sum / static_cast<double>(x.size());
}

// A picture drawn at its own size is the same surface, in the screen's format, whether the PNG is
// of the kind decoded straight into the screen's order or goes to SDL_image: every kind of PNG
// against SDL_image's own decode, converted alike (masks, flags, pixels), with what was written.
// A picture loaded to be drawn as it is (the settings screen's preview) stays SDL_image's.
TEST_F(PictureDecodersTest, WholePngsAreSdlImagesOwnInTheScreensFormat) {
    struct Case {
        const char* name;
        bool alpha;
        std::vector<std::string> options;
        const char* prefix;
    };
    const Case cases[] = {
        {"rgba.png", true, {}, "PNG32:"},
        {"opaque_rgba.png", false, {}, "PNG32:"},
        {"rgb.png", false, {}, "PNG24:"},
        {"odd_rgb.png", false, {"-crop", "37x23+0+0"}, "PNG24:"},
        {"interlaced.png", true, {"-interlace", "PNG"}, "PNG32:"},
        {"palette.png", false, {"+dither", "-colors", "64"}, "PNG8:"},
        {"grey.png", false, {"-colorspace", "Gray"}, "PNG8:"},
        {"rgba16.png", true, {"-depth", "16"}, "PNG64:"},
        {"rgb_keyed.png", false, {"-transparent", "rgb(20,20,20)"}, "PNG24:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = base / c.name;
        ASSERT_TRUE(convert_rgba(path, 64, 40, pattern(64, 40, c.alpha), c.options, c.prefix));
        CaptureStderr();
        bool refused = false;
        Surface ours = into_display_format(load_picture_for_screen(path, refused));
        const std::string written = GetCapturedStderr();
        CaptureStderr();
        Surface sdls = into_display_format(Surface(IMG_Load(path.c_str())));
        EXPECT_EQ(written, GetCapturedStderr());
        ASSERT_TRUE(ours && sdls);
        // Drawn as it is, without the conversion, the picture is SDL_image's own surface.
        const Surface own = load_picture(path);
        const Surface sdl_image(IMG_Load(path.c_str()));
        ASSERT_TRUE(own && sdl_image);
        EXPECT_EQ(own->format->Rmask, sdl_image->format->Rmask);
        EXPECT_EQ(own->format->Bmask, sdl_image->format->Bmask);
        EXPECT_EQ(own->flags, sdl_image->flags);
        EXPECT_TRUE(same_pixels(own.get(), sdl_image.get()));
        EXPECT_EQ(ours->format->BitsPerPixel, sdls->format->BitsPerPixel);
        EXPECT_EQ(ours->format->Rmask, sdls->format->Rmask);
        EXPECT_EQ(ours->format->Bmask, sdls->format->Bmask);
        EXPECT_EQ(ours->format->Amask, sdls->format->Amask);
        EXPECT_EQ(ours->format->alpha, sdls->format->alpha);
        EXPECT_EQ(ours->flags, sdls->flags);
        EXPECT_TRUE(same_pixels(ours.get(), sdls.get()));
    }
}

// A PNG damaged in its image data goes to SDL_image, which says what it says of it: one whose
// chunk no longer matches its CRC, one whose compressed rows end early inside a sound chunk. One
// whose only fault is the Adler-32 sum at the end of its compressed rows is drawn: that sum is not
// checked.
TEST_F(PictureDecodersTest, ADamagedPngDecodesAsSdlImageDecodesIt) {
    const std::string made = base / "made.png";
    ASSERT_TRUE(convert_rgba(made, 64, 40, pattern(64, 40, true), {}, "PNG32:"));
    const std::string bytes = read_file(made);
    const std::size_t type = bytes.find("IDAT");
    ASSERT_NE(type, std::string::npos);
    const auto length = static_cast<std::size_t>(
        (static_cast<unsigned char>(bytes[type - 4]) << 24) | (static_cast<unsigned char>(bytes[type - 3]) << 16) |
        (static_cast<unsigned char>(bytes[type - 2]) << 8) | static_cast<unsigned char>(bytes[type - 1]));
    // The file with the image data chunk's data replaced, its length and CRC made to match.
    const auto with_data = [&](const std::string& data) {
        std::string chunk = "IDAT" + data;
        const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(chunk.data()), static_cast<uInt>(chunk.size()));
        std::string out = bytes.substr(0, type - 4);
        for (int shift : {24, 16, 8, 0}) out += static_cast<char>((data.size() >> shift) & 0xff);
        out += chunk;
        for (int shift : {24, 16, 8, 0}) out += static_cast<char>((crc >> shift) & 0xff);
        return out + bytes.substr(type + 4 + length + 4);
    };
    const std::string data = bytes.substr(type + 4, length);
    std::string flipped = bytes;
    flipped[type + 40] = static_cast<char>(flipped[type + 40] ^ 0x5a);
    std::string wrong_sum = data;
    wrong_sum[wrong_sum.size() - 1] = static_cast<char>(wrong_sum.back() ^ 0x01);
    struct Case {
        const char* name;
        std::string bytes;
        bool drawn;
    };
    const Case cases[] = {
        {"flipped.png", flipped, false},
        {"cut.png", with_data(data.substr(0, data.size() / 2)), false},
        {"wrong_sum.png", with_data(wrong_sum), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = base / c.name;
        std::ofstream(path, std::ios::binary) << c.bytes;
        CaptureStderr();
        bool refused = false;
        Surface ours = load_picture_for_screen(path, refused);
        const std::string ours_error = SDL_GetError();
        const std::string written = GetCapturedStderr();
        CaptureStderr();
        Surface sdls(IMG_Load(path.c_str()));
        const std::string sdls_written = GetCapturedStderr();
        EXPECT_EQ(static_cast<bool>(ours), c.drawn);
        if (c.drawn) {
            EXPECT_EQ(written, "");
            EXPECT_TRUE(same_pixels(into_display_format(std::move(ours)).get(),
                                    into_display_format(Surface(IMG_Load(made.c_str()))).get()));
        } else {
            EXPECT_FALSE(sdls);
            EXPECT_EQ(written, sdls_written);
            EXPECT_EQ(ours_error, SDL_GetError());
        }
    }
}

// Every sequential JPEG, PNG that is not interlaced and lossy WebP within 4096 a side shows,
// decoded to the square it is drawn in (the smaller ratio), close to a whole decode folded the
// same way; below the bound of a whole decode the picture is load_picture's, whole.
TEST_F(PictureDecodersTest, BigPicturesAreDecodedToTheirSquare) {
    struct Case {
        const char* name;
        int w, h;
        bool alpha;
        std::vector<std::string> options;
        const char* prefix;
        int size, out_w, out_h;
    };
    const Case cases[] = {
        {"cover.jpg", 1500, 2100, false, {"-quality", "90"}, "", 64, 46, 64},
        {"wide.jpg", 4096, 600, false, {"-quality", "90", "-sampling-factor", "1x1"}, "", 40, 40, 6},
        {"cover.png", 1500, 2100, false, {}, "PNG24:", 64, 46, 64},
        {"alpha.png", 2100, 1500, true, {}, "PNG32:", 20, 20, 14},
        {"palette.png", 1500, 1500, false, {"+dither", "-colors", "64"}, "PNG8:", 48, 48, 48},
        {"grey16.png", 1600, 1400, false, {"-colorspace", "Gray", "-depth", "16"}, "", 64, 64, 56},
        {"cover.webp", 1500, 2100, false, {"-quality", "90"}, "", 64, 46, 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = base / c.name;
        ASSERT_TRUE(convert_rgba(path, c.w, c.h, pattern(c.w, c.h, c.alpha), c.options, c.prefix));
        bool refused = false;
        CaptureStderr();
        Surface fitted = load_fitted_picture(path, c.size, refused);
        EXPECT_EQ(GetCapturedStderr(), "");
        ASSERT_TRUE(fitted) << SDL_GetError();
        EXPECT_FALSE(refused);
        EXPECT_EQ(fitted->w, c.out_w);
        EXPECT_EQ(fitted->h, c.out_h);
        const Surface reference = whole_folded(path, c.w, c.h, c.out_w, c.out_h, c.alpha);
        ASSERT_TRUE(reference);
        EXPECT_LE(mean_difference(fitted.get(), reference.get()), 3.0) << "against a whole decode folded the same way";
        // Drawn at its own size, the same picture keeps the bound of a whole decode.
        CaptureStderr();
        EXPECT_FALSE(load_picture(path));
        EXPECT_NE(GetCapturedStderr().find("pixels, more than 2097152 pixels"), std::string::npos);
    }
    // Below that bound, a picture is decoded whole as it always was.
    const std::string small = base / "small.png";
    ASSERT_TRUE(convert_rgba(small, 300, 420, pattern(300, 420, true), {}, "PNG32:"));
    bool refused = false;
    Surface fitted = load_fitted_picture(small, 64, refused);
    Surface whole = load_picture(small);
    ASSERT_TRUE(fitted && whole);
    EXPECT_TRUE(same_pixels(fitted.get(), whole.get()));
}

// A progressive JPEG keeps every coefficient, an interlaced PNG comes in seven passes and a
// lossless WebP is decoded whole: beyond the bound of a whole decode they are refused, and the
// line says why. A picture of another format beyond it keeps the line it always had.
TEST_F(PictureDecodersTest, KindsDecodedWholeKeepTheirBoundWithTheReason) {
    const std::string progressive = base / "progressive.jpg";
    ASSERT_TRUE(run_convert({"-size", "1500x1500", "xc:gray", "-interlace", "JPEG", progressive}));
    const std::string interlaced = base / "interlaced.png";
    PngParts parts;
    parts.w = parts.h = 1500;
    parts.interlaced = true;
    write_png(interlaced, parts);
    const std::string lossless = base / "lossless.webp";
    write_webp_header(lossless, 'L', 1500, 1500, 100, 108);
    const std::string gif = base / "big.gif";
    write_gif_header(gif, 1500, 1500);
    for (const auto& [path, kind] : {std::pair{progressive, "a progressive JPEG"}, std::pair{interlaced, "an interlaced PNG"},
                                     std::pair{lossless, "a lossless WebP"}, std::pair{gif, ""}}) {
        const std::string why = *kind ? std::string(" is ") + kind +
                                            " of 1500x1500 pixels, more than the 2097152 pixels such a picture may "
                                            "have: it is decoded whole\n"
                                      : std::string(" is a picture of 1500x1500 pixels, more than 2097152 pixels\n");
        bool refused = false;
        CaptureStderr();
        EXPECT_FALSE(load_fitted_picture(path, 64, refused));
        EXPECT_EQ(GetCapturedStderr(), "*** ERROR: " + path + why);
        EXPECT_TRUE(refused);
    }
}

// The 662-byte file the fuzzer found: RIFF, WEBP and a lossy frame whose chunk claims
// 1,277,176,096 bytes. Every chunk is held to the file's end before any decoder sees it.
TEST_F(PictureDecodersTest, ARiffChunkLongerThanTheFileIsRefused) {
    const std::string path = base / "claims.webp";
    write_webp_header(path, ' ', 64, 64, 654, 662);
    {
        std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
        file.seekp(16);
        const std::uint32_t claimed = 1277176096u;
        const char length[4] = {static_cast<char>(claimed & 0xff), static_cast<char>((claimed >> 8) & 0xff),
                                static_cast<char>((claimed >> 16) & 0xff), static_cast<char>(claimed >> 24)};
        file.write(length, 4);
    }
    for (int size : {0, 64}) {
        bool refused = false;
        CaptureStderr();
        EXPECT_FALSE(load_fitted_picture(path, size, refused));
        EXPECT_EQ(GetCapturedStderr(), "*** ERROR: " + path + " is a picture whose data runs past the end of the file\n");
    }
}

long long bytes_read() {
    std::ifstream io("/proc/self/io");
    std::string key;
    long long value = 0;
    while (io >> key >> value)
        if (key == "rchar:") return value;
    return -1;
}

// A JPEG with a sound header and then a long tail of zero bytes: without its end marker it is
// read up to the bound of what its frame can take, with the reason in the log, and still shows;
// with its end marker it is read no further than that.
TEST_F(PictureDecodersTest, AJpegIsReadNoFurtherThanItsEndOrItsBound) {
    const std::string made = base / "made.jpg";
    ASSERT_TRUE(convert_rgba(made, 64, 64, pattern(64, 64, false), {"-interlace", "JPEG"}, ""));
    const std::string jpeg = read_file(made);
    ASSERT_EQ(jpeg.substr(jpeg.size() - 2), "\xff\xd9");
    const long long tail = 256LL << 20;
    const long long bound = jpeg_data_bound(64, 64, 3, true);
    ASSERT_LT(bound, 4LL << 20);
    for (bool marker : {true, false}) {
        SCOPED_TRACE(marker ? "with its end marker" : "without it");
        const std::string path = base / (marker ? "ended.jpg" : "endless.jpg");
        const std::string data = marker ? jpeg : jpeg.substr(0, jpeg.size() - 2);
        write_sparse_file(path, data, static_cast<long long>(data.size()) + tail);
        for (int size : {0, 32}) {
            const long long before = bytes_read();
            bool refused = false;
            CaptureStderr();
            Surface picture = load_fitted_picture(path, size, refused);
            const std::string log = GetCapturedStderr();
            const long long read = bytes_read() - before;
            ASSERT_TRUE(picture) << SDL_GetError();
            EXPECT_EQ(picture->w, 64);
            if (marker) {
                EXPECT_EQ(log, "");
                EXPECT_LT(read, static_cast<long long>(jpeg.size()) + (1 << 20));
            } else {
                EXPECT_EQ(log, "*** ERROR: " + path + " has no end-of-image marker within the " + std::to_string(bound) +
                                   " bytes a JPEG of 64x64 pixels can take; read no further\n");
                EXPECT_LT(read, bound + (1 << 20));
            }
        }
    }
    // A big one decoded to its square is read no further than its last row, marker or not.
    const std::string big_made = base / "big_made.jpg";
    ASSERT_TRUE(convert_rgba(big_made, 1500, 1500, pattern(1500, 1500, false), {}, ""));
    const std::string big = read_file(big_made);
    const std::string path = base / "big_endless.jpg";
    write_sparse_file(path, big.substr(0, big.size() - 2), static_cast<long long>(big.size()) + tail);
    const long long before = bytes_read();
    bool refused = false;
    CaptureStderr();
    Surface picture = load_fitted_picture(path, 32, refused);
    EXPECT_EQ(GetCapturedStderr(), "");
    ASSERT_TRUE(picture) << SDL_GetError();
    EXPECT_EQ(picture->w, 32);
    EXPECT_LT(bytes_read() - before, static_cast<long long>(big.size()) + (1 << 20));
}

// The mean of each box of pixels, their colours weighted by alpha: a transparent pixel lends no
// colour to its neighbours.
TEST_F(PictureDecodersTest, FoldingWeighsColoursByAlpha) {
    struct Case {
        const char* name;
        std::vector<unsigned char> row;
        int in_w, out_w;
        bool alpha;
        std::vector<unsigned char> out;
    };
    const Case cases[] = {
        {"red beside clear green", {255, 0, 0, 255, 0, 255, 0, 0}, 2, 1, true, {255, 0, 0, 128}},
        {"opaque mean", {200, 0, 0, 255, 0, 100, 50, 255}, 2, 1, false, {100, 50, 25, 255}},
        {"all clear", {9, 9, 9, 0, 9, 9, 9, 0}, 2, 1, true, {0, 0, 0, 0}},
        {"three into two", {30, 0, 0, 255, 60, 0, 0, 255, 90, 0, 0, 255}, 3, 2, false, {45, 0, 0, 255, 90, 0, 0, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RowFolder folder;
        ASSERT_TRUE(folder.start(c.in_w, 1, c.out_w, 1, c.alpha));
        folder.fold(c.row.data(), 4);
        Surface out = folder.finish();
        ASSERT_TRUE(out);
        EXPECT_EQ(bytes_of(out.get()), c.out);
    }
}

}  // namespace
