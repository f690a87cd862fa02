#include "config/picture_file.h"

#include "config/regular_file.h"
#include "config/skin.h"
#include "support/picture_files.h"
#include "support/test_support.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

class PictureFileTest : public SdlTest {};

void append_file(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::app) << bytes;
}

std::string too_large_line(const std::string& path, long long w, long long h) {
    return "*** ERROR: " + path + " is a picture of " + std::to_string(w) + "x" + std::to_string(h) +
           " pixels, larger than 4096x4096\n";
}

std::string unreadable_line(const std::string& path) {
    return "*** ERROR: " + path + " has no readable picture size\n";
}

// The line that leaves a picture out, by the refusal of a case: "large" (a side over the bound),
// "pixels" (too many pixels), "unreadable", "past" (data past the end of the file), "data" (more
// data than the size needs), or the name of a format that is not read.
std::string refusal_line(const std::string& refusal, const std::string& path, long long w, long long h) {
    const std::string size = std::to_string(w) + "x" + std::to_string(h);
    if (refusal == "large") return too_large_line(path, w, h);
    if (refusal == "pixels") return "*** ERROR: " + path + " is a picture of " + size + " pixels, more than 2097152 pixels\n";
    if (refusal == "unreadable") return unreadable_line(path);
    if (refusal == "past") return "*** ERROR: " + path + " is a picture whose data runs past the end of the file\n";
    if (refusal == "data") return "*** ERROR: " + path + " holds more data than a picture of " + size + " pixels needs\n";
    return "*** ERROR: " + path + " is a " + refusal + " picture, a format that is not read\n";
}

// Loads the picture at path, which either decodes at w x h (w > 0 and no refusal), or is left
// out with the line of the refusal (as refusal_line takes it), or is no picture at all; within
// bounded memory in each case. libpng's own warnings about an ancillary chunk may come with a
// picture that loads, but no line of ours.
void expect_verdict(const std::string& name, const std::string& path, int w, int h, const std::string& refusal,
                    long long claimed_w, long long claimed_h) {
    const PeakMemory peak;
    CaptureStderr();
    Surface picture = load_picture(path);
    const std::string log = GetCapturedStderr();
    if (refusal.empty() && w > 0) {
        ASSERT_TRUE(picture) << name << ": " << SDL_GetError();
        EXPECT_EQ(picture->w, w) << name;
        EXPECT_EQ(picture->h, h) << name;
        EXPECT_EQ(log.find("*** ERROR"), std::string::npos) << name << ": " << log;
    } else {
        EXPECT_FALSE(picture) << name;
    }
    if (!refusal.empty()) {
        EXPECT_EQ(log, refusal_line(refusal, path, claimed_w, claimed_h)) << name;
    }
    // The largest picture that loads takes 8 MiB; one that is left out takes nothing.
    if (peak.growth_mb() >= 0) {
        EXPECT_LT(peak.growth_mb(), refusal.empty() ? 48 : 8) << name;
    }
}

// Every picture a hostile card or skin may hold: each loads within bounded memory, and either
// decodes at its size or is left out with the line that says why.
TEST_F(PictureFileTest, LeavesOutPicturesOverTheSizeBoundBeforeDecodingThem) {
    struct Case {
        const char* name;
        std::function<void(const std::string&)> write;
        int w, h;                // the size when it loads
        const char* refusal;     // as refusal_line takes it, or "" (it loads, or is no picture)
        long long claimed_w, claimed_h;
    };
    const Case cases[] = {
        {"tall.png", [](auto& p) { write_zero_png(p, 64, 40000); }, 0, 0, "large", 64, 40000},
        {"wide.png", [](auto& p) { write_zero_png(p, 40000, 64); }, 0, 0, "large", 40000, 64},
        {"thread.png", [](auto& p) { write_zero_png(p, 1, 60000); }, 0, 0, "large", 1, 60000},
        {"huge1bit.png", [](auto& p) { write_zero_png(p, 16000, 60000, 1, 0); }, 0, 0, "large", 16000, 60000},
        {"wider.png", [](auto& p) { write_zero_png(p, 4097, 1); }, 0, 0, "large", 4097, 1},
        // A picture that decodes within 8 MiB, whatever its sides; 4096x4096 would take 64 MiB.
        {"largest.png", [](auto& p) { write_zero_png(p, 4096, 4096); }, 0, 0, "pixels", 4096, 4096},
        {"square.png", [](auto& p) { write_zero_png(p, 1449, 1449, 1, 0); }, 0, 0, "pixels", 1449, 1449},
        {"most.png", [](auto& p) { write_zero_png(p, 2048, 1024); }, 2048, 1024, "", 0, 0},
        {"tall_most.png", [](auto& p) { write_zero_png(p, 512, 4096); }, 512, 4096, "", 0, 0},
        {"big.webp.png", [](auto& p) { write_webp_header(p, ' ', 10000, 10000, 226000, 226008); }, 0, 0, "large",
         10000, 10000},
        {"lossless.png", [](auto& p) { write_webp_header(p, 'L', 1500, 1500, 100, 108); }, 0, 0, "pixels", 1500, 1500},
        {"extended.png", [](auto& p) { write_webp_header(p, 'X', 5000, 2, 100, 108); }, 0, 0, "large", 5000, 2},
        {"cut.webp", [](auto& p) { write_webp_header(p, ' ', 64, 64, 5000, 1000); }, 0, 0, "past", 0, 0},
        {"long.webp", [](auto& p) { write_webp_header(p, 'L', 16, 16, 2000000, 2000008); }, 0, 0, "data", 16, 16},
        // libpng would read on through the missing 771 MB as if they were there.
        {"claims.png", [](auto& p) { write_png_claiming_data(p, 16, 16, 771000000); }, 0, 0, "past", 0, 0},
        // Past the image data libpng reads at most the next chunk's header: a chunk cut short there
        // is no fault, but a file that ends with the image data is one.
        {"cut_text.png", [](auto& p) {
             write_zero_png(p, 4, 4);
             std::filesystem::resize_file(p, std::filesystem::file_size(p) - 12);
             append_file(p, std::string("\x2e\xf4\xb0\x00tEXtab", 10));
         }, 4, 4, "", 0, 0},
        {"no_end.png", [](auto& p) {
             write_zero_png(p, 4, 4);
             std::filesystem::resize_file(p, std::filesystem::file_size(p) - 12);
         }, 0, 0, "past", 0, 0},
        {"blocks.gif", [](auto& p) { write_gif_of_small_blocks(p, 16, 16, 600000); }, 0, 0, "data", 16, 16},
        {"sparse.jpg", [](auto& p) { write_sparse_file(p, "\xff\xd8", 100000000); }, 0, 0, "unreadable", 0, 0},
        // The frame header must come within the first 64 KiB.
        {"late.jpg", [](auto& p) {
             std::string segments = "\xff\xd8";
             for (int i = 0; i < 2; ++i) segments += std::string("\xff\xe1\xff\xff", 4) + std::string(65533, 'x');
             write_file(p, segments);
             append_file(p, std::string("\xff\xc0\0\x11\x08\0\x10\0\x10", 9) + std::string(64, '\0'));
         }, 0, 0, "unreadable", 0, 0},
        {"tiff.png", [](auto& p) { write_file(p, std::string("II*\0\x08\0\0\0", 8) + std::string(64, '\0')); }, 0, 0,
         "TIFF", 0, 0},
        {"motorola.tif", [](auto& p) { write_file(p, std::string("MM\0*\0\0\0\x08", 8) + std::string(64, '\0')); },
         0, 0, "TIFF", 0, 0},
        {"icon.ico", [](auto& p) { write_file(p, std::string("\0\0\1\0\1\0", 6) + std::string(64, '\0')); }, 0, 0,
         "ICO", 0, 0},
        {"pixmap.png", [](auto& p) { write_file(p, "/* XPM */\nstatic char *x[] = {\"1 1 1 1\", \"a c #000000\", \"a\"};\n"); },
         0, 0, "XPM", 0, 0},
        {"big.pnm", [](auto& p) { write_file(p, "P5\n# a comment\n2000 2000\n255\n"); }, 0, 0, "pixels", 2000, 2000},
        // SDL_image takes the first character of a number as a digit, whatever it is.
        {"odd.pnm", [](auto& p) { write_file(p, "P5 \x04" + std::string(40, '9') + " 3\n255\n"); }, 0, 0, "unreadable",
         0, 0},
        {"long.pnm", [](auto& p) { write_file(p, "P5 " + std::string(40, '9') + " 3\n255\n"); }, 0, 0, "large",
         1LL << 40, 3},
        {"small.pnm", [](auto& p) { write_file(p, "P5 3\n2 255\n" + std::string(6, '\x7f')); }, 3, 2, "", 0, 0},
        {"line.png", [](auto& p) { write_zero_png(p, 4096, 1); }, 4096, 1, "", 0, 0},
        {"no_ihdr.png", [](auto& p) { write_file(p, std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDX", 16)); }, 0, 0,
         "unreadable", 0, 0},
        {"cut.png", [](auto& p) { write_file(p, "\x89PNG\r\n"); }, 0, 0, "unreadable", 0, 0},
        {"big.jpg", [](auto& p) { write_jpeg_header(p, 5000, 5000); }, 0, 0, "large", 5000, 5000},
        {"tall.jpg", [](auto& p) { write_jpeg_header(p, 16, 65000); }, 0, 0, "large", 16, 65000},
        {"no_frame.jpg", [](auto& p) { write_file(p, "\xff\xd8\xff\xda\0\2"); }, 0, 0, "unreadable", 0, 0},
        {"big.gif", [](auto& p) { write_gif_header(p, 10, 5000); }, 0, 0, "large", 10, 5000},
        {"no_image.gif", [](auto& p) { write_file(p, std::string("GIF89a\1\0\1\0\0\0\0;", 14)); }, 0, 0,
         "unreadable", 0, 0},
        {"big.bmp", [](auto& p) { write_bmp_header(p, 5000, 10); }, 0, 0, "large", 5000, 10},
        {"upside.bmp", [](auto& p) { write_bmp_header(p, 10, -5000); }, 0, 0, "large", 10, 5000},
        {"negative.bmp", [](auto& p) { write_bmp_header(p, -10, 10); }, 0, 0, "unreadable", 0, 0},
        {"big.tga", [](auto& p) { write_tga_header(p, 8000, 2); }, 0, 0, "large", 8000, 2},
        // A side of 0 is no size (SDL_image would write through the missing pixels of the GIF).
        {"flat.gif", [](auto& p) { write_gif_header(p, 2, 0); }, 0, 0, "unreadable", 0, 0},
        {"thin.tga", [](auto& p) { write_tga_header(p, 0, 5); }, 0, 0, "unreadable", 0, 0},
        {"empty.bmp", [](auto& p) { write_bmp_header(p, 0, 0); }, 0, 0, "unreadable", 0, 0},
        {"empty.png", [](auto& p) { write_zero_png(p, 0, 3); }, 0, 0, "unreadable", 0, 0},
        // Image data that the file cuts short would hold SDL_image's GIF decoder for good.
        {"cut.gif", [](auto& p) { write_file(p, std::string("GIF89a\4\0\4\0\0\0\0,\0\0\0\0\4\0\4\0\0\2\x10\x4c\x01", 25)); },
         0, 0, "past", 0, 0},
        {"small.gif", [](auto& p) { write_gif_header(p, 2, 2); }, 2, 2, "", 0, 0},
        {"codes.gif", [](auto& p) { write_file(p, std::string("GIF89a\4\0\4\0\0\0\0,\0\0\0\0\4\0\4\0\0\x93\0;", 22)); },
         0, 0, "unreadable", 0, 0},
        // A graphic control extension whose first block is empty: SDL_image reads the next bytes
        // as more of its blocks, which here run past the end of the file.
        {"control.gif", [](auto& p) {
             write_file(p, std::string("GIF89a\5\0\3\0\xf0\0\0\xc8\x64\x32\0\0\0!\xf9\0\4\0\0\0\0,\0\0\0\0\5\0\3\0\0\2\3"
                                       "\x84\x8f\x59\0;", 44));
         }, 0, 0, "unreadable", 0, 0},
        {"small.bmp", [](auto& p) { save_image(p, 12, 7); }, 12, 7, "", 0, 0},
        {"not_a_picture.png", [](auto& p) { write_file(p, "hello"); }, 0, 0, "", 0, 0},
    };
    for (const Case& c : cases) {
        const std::string path = base / c.name;
        c.write(path);
        expect_verdict(c.name, path, c.w, c.h, c.refusal, c.claimed_w, c.claimed_h);
    }
}

// Text of n bytes that does not compress, so that a chunk holding it deflated is about n bytes.
std::string noise_text(std::size_t n) {
    std::string text(n, '\0');
    std::uint32_t x = 2463534242u;
    for (char& c : text) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        c = static_cast<char>('a' + x % 26);
    }
    return text;
}

// The chunks libpng reads before and in the image data are bounded by what the rows can need:
// every kind of real PNG still decodes, with ancillary chunks of a real size, while padding and
// swollen image data are left out before the decoder walks them.
TEST_F(PictureFileTest, PngChunksAreBoundedByWhatTheRowsNeed) {
    using Chunks = std::vector<std::pair<std::string, std::string>>;
    const std::string nul(1, '\0');
    auto padding = [](long long n) { return Chunks(static_cast<std::size_t>(n), {"paDs", ""}); };
    struct Case {
        const char* name;
        PngParts parts;
        const char* refusal;  // as refusal_line takes it, or "" (it loads at its size)
    };
    auto kind = [](long long w, long long h, int bit_depth = 8, int colour_type = 6, bool interlaced = false) {
        PngParts parts;
        parts.w = w;
        parts.h = h;
        parts.bit_depth = bit_depth;
        parts.colour_type = colour_type;
        parts.interlaced = interlaced;
        return parts;
    };
    auto with_chunks = [](PngParts parts, Chunks chunks) {
        parts.chunks = std::move(chunks);
        return parts;
    };
    auto with_data = [](PngParts parts, long long chunk_bytes, long long empty_chunks, long long tail) {
        parts.data_chunk_bytes = chunk_bytes;
        parts.empty_data_chunks = empty_chunks;
        parts.data_tail = tail;
        return parts;
    };
    const Case cases[] = {
        {"plain.png", kind(16, 16), ""},
        {"interlaced.png", kind(37, 23, 8, 6, true), ""},
        {"interlaced_thin.png", kind(1, 9, 16, 2, true), ""},
        {"palette.png", with_chunks(kind(33, 9, 2, 3), {{"tRNS", std::string("\x00\x80\xff", 3)}}), ""},
        {"palette8.png", with_chunks(kind(20, 20, 8, 3), {{"tRNS", std::string(256, '\x7f')}}), ""},
        {"deep.png", kind(20, 10, 16, 6), ""},
        {"deep_rgb.png", kind(20, 10, 16, 2), ""},
        {"grey_alpha.png", kind(30, 5, 8, 4), ""},
        {"grey_alpha16.png", kind(30, 5, 16, 4, true), ""},
        {"grey1.png", kind(640, 480, 1, 0), ""},
        // Texts and a colour profile of the sizes cameras and editors write, on a small picture.
        {"texts.png", with_chunks(kind(8, 8), {{"tEXt", "Comment" + nul + noise_text(20000)},
                                               {"zTXt", "Software" + nul + nul + deflated(noise_text(60000))},
                                               {"iTXt", "XML:com.adobe.xmp" + nul + nul + nul + nul + nul +
                                                            noise_text(30000)},
                                               {"iCCP", "profile" + nul + nul + deflated(noise_text(500000))}}),
         ""},
        // The image data in one-byte chunks, then empty ones, as many as a row-by-row writer makes.
        {"rows.png", with_data(kind(64, 64), 1, 900, 0), ""},
        {"most_chunks.png", with_chunks(kind(16, 16), padding(kPngChunksMax)), ""},
        {"one_chunk_more.png", with_chunks(kind(16, 16), padding(kPngChunksMax + 1)), "data"},
        {"padded.png", with_chunks(kind(16, 16), padding(100000)), "data"},
        {"padded_large.png", with_chunks(kind(2048, 1024), padding(100000)), "data"},
        {"empty_data.png", with_data(kind(16, 16), 0, 20000, 0), "data"},
        // Deflate's worst case is a few bytes in 64 KiB over the rows; this is 160 times them.
        {"inflated.png", with_data(kind(32, 32), 0, 0, 3 * 1024 * 1024), "data"},
        {"inflated_1bit.png", with_data(kind(2048, 1024, 1, 0), 0, 0, 2 * 1024 * 1024), "data"},
        // A profile past every real one.
        {"big_profile.png", with_chunks(kind(8, 8), {{"iCCP", "profile" + nul + nul + noise_text(1200000)}}), "data"},
    };
    for (const Case& c : cases) {
        const std::string path = base / c.name;
        write_png(path, c.parts);
        expect_verdict(c.name, path, static_cast<int>(c.parts.w), static_cast<int>(c.parts.h), c.refusal,
                       c.parts.w, c.parts.h);
    }

    // Cut short within the image data, or within a chunk before it.
    write_png(base / "cut_data.png", with_data(kind(64, 64), 0, 0, 5000));
    std::filesystem::resize_file(base / "cut_data.png", std::filesystem::file_size(base / "cut_data.png") - 3000);
    expect_verdict("cut_data.png", base / "cut_data.png", 0, 0, "past", 0, 0);
    write_png(base / "cut_text.png", with_chunks(kind(64, 64), {{"tEXt", "Comment" + nul + noise_text(9000)}}));
    std::filesystem::resize_file(base / "cut_text.png", 33 + 5000);
    expect_verdict("cut_text.png", base / "cut_text.png", 0, 0, "past", 0, 0);
}

// The pictures the program ships with all pass the header walk.
TEST_F(PictureFileTest, BundledPicturesPassTheHeaderWalk) {
    int checked = 0;
    for (const char* folder : {"/data/skin", "/data/icons"}) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(std::string(QUILLMATE_SOURCE_DIR) + folder)) {
            if (entry.path().extension() != ".png") continue;
            PictureHeader header;
            bool refused = false;
            EXPECT_TRUE(check_picture(entry.path(), header, refused)) << entry.path() << ": " << SDL_GetError();
            ++checked;
        }
    }
    EXPECT_GT(checked, 0);
}

// A file that is no picture is not handed to the decoder, and its line names it and says why: a
// text, TGA data under another extension (a TGA has no bytes of its own to be known by) and an
// empty file.
TEST_F(PictureFileTest, FilesOfNoFormatAreNamedWithTheReason) {
    const std::string no_format = " is no picture in a format that is read (a TGA is read only under the extension "
                                  "tga)";
    const std::string tga = base / "tga.png";
    write_tga_header(tga, 8, 8);
    const std::string notes = base / "notes.png";
    write_file(notes, "hello, this is no picture");
    const std::string empty = base / "empty.png";
    write_file(empty, "");
    for (const auto& [path, why] : {std::pair{tga, no_format}, std::pair{notes, no_format},
                                    std::pair{empty, std::string(" is an empty file")}}) {
        for (int size : {0, 32}) {
            bool refused = false;
            CaptureStderr();
            EXPECT_FALSE(size ? load_fitted_picture(path, size, refused) : load_picture(path, refused));
            EXPECT_EQ(GetCapturedStderr(), "*** ERROR: " + path + why + "\n");
            EXPECT_TRUE(refused) << path;
            EXPECT_EQ((path + why).find(SDL_GetError()), 0u) << "SDL's error text, as far as it holds it";
        }
    }
}

TEST_F(PictureFileTest, ReadsOnlyRegularFilesAndNeverWaitsForOne) {
    alarm(30);  // a hang ends the test instead of holding it
    const std::string fifo = base / "fifo.png";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string socket_path = base / "sock.png";
    const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(socket_path.size(), sizeof address.sun_path);
    socket_path.copy(address.sun_path, socket_path.size());
    ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    const std::string device = base / "zero.png";
    std::filesystem::create_symlink("/dev/zero", device);
    const std::string folder = base / "folder.png";
    std::filesystem::create_directories(folder);
    const std::string picture = base / "real.png";
    save_image(picture, 3, 3);
    const std::string link = base / "link.png";
    std::filesystem::create_symlink(picture, link);

    for (const std::string& path : {fifo, socket_path, device, folder, base / "missing.png"}) {
        EXPECT_FALSE(regular_file_opens(path)) << path;
        EXPECT_EQ(open_regular_file(path), -1) << path;
        EXPECT_FALSE(load_picture(path)) << path;
    }
    EXPECT_TRUE(regular_file_opens(picture));
    EXPECT_TRUE(regular_file_opens(link));  // a link to a regular file is one
    EXPECT_TRUE(load_picture(link));
    close(sock);
    alarm(0);
}

// The skin's own loaders take the same road: an image too large is absent, and reported as any
// image that does not load.
TEST_F(PictureFileTest, SkinImagesOverTheBoundAreAbsent) {
    const std::string path = base / "underlay.png";
    write_zero_png(path, 1, 60000);
    CaptureStderr();
    EXPECT_FALSE(load_image(path));
    EXPECT_EQ(GetCapturedStderr(), too_large_line(path, 1, 60000) + "*** ERROR: " + path + " failed to load\n");
}

}  // namespace
