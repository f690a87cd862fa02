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

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

namespace {

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

class PictureFileTest : public SdlTest {};

std::string too_large_line(const std::string& path, long long w, long long h) {
    return "*** ERROR: " + path + " is a picture of " + std::to_string(w) + "x" + std::to_string(h) +
           " pixels, larger than 4096x4096\n";
}

std::string unreadable_line(const std::string& path) {
    return "*** ERROR: " + path + " has no readable picture size\n";
}

// Every picture a hostile card or skin may hold: each loads within bounded memory, and either
// decodes at its size or is left out with the line that says why.
TEST_F(PictureFileTest, LeavesOutPicturesOverTheSizeBoundBeforeDecodingThem) {
    struct Case {
        const char* name;
        std::function<void(const std::string&)> write;
        int w, h;                // the size when it loads
        const char* refusal;     // "large", "unreadable" or "" (it loads)
        long long claimed_w, claimed_h;
    };
    const Case cases[] = {
        {"tall.png", [](auto& p) { write_zero_png(p, 64, 40000); }, 0, 0, "large", 64, 40000},
        {"wide.png", [](auto& p) { write_zero_png(p, 40000, 64); }, 0, 0, "large", 40000, 64},
        {"thread.png", [](auto& p) { write_zero_png(p, 1, 60000); }, 0, 0, "large", 1, 60000},
        {"huge1bit.png", [](auto& p) { write_zero_png(p, 16000, 60000, 1, 0); }, 0, 0, "large", 16000, 60000},
        {"wider.png", [](auto& p) { write_zero_png(p, 4097, 1); }, 0, 0, "large", 4097, 1},
        {"largest.png", [](auto& p) { write_zero_png(p, 4096, 4096); }, 4096, 4096, "", 0, 0},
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
         0, 0, "unreadable", 0, 0},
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
        const PeakMemory peak;
        CaptureStderr();
        Surface picture = load_picture(path);
        const std::string log = GetCapturedStderr();
        const std::string refusal = c.refusal;
        if (refusal.empty() && c.w > 0) {
            ASSERT_TRUE(picture) << c.name;
            EXPECT_EQ(picture->w, c.w) << c.name;
            EXPECT_EQ(picture->h, c.h) << c.name;
            EXPECT_EQ(log, "") << c.name;
        } else {
            EXPECT_FALSE(picture) << c.name;
        }
        if (refusal == "large") {
            EXPECT_EQ(log, too_large_line(path, c.claimed_w, c.claimed_h)) << c.name;
        } else if (refusal == "unreadable") {
            EXPECT_EQ(log, unreadable_line(path)) << c.name;
        }
        // The largest picture that loads takes 64 MB; one that is left out takes nothing.
        if (peak.growth_mb() >= 0) {
            EXPECT_LT(peak.growth_mb(), refusal.empty() ? 256 : 16) << c.name;
        }
    }
}

// The other formats SDL_image reads have no size read from their header; once decoded they are
// held to the same bound.
TEST_F(PictureFileTest, HoldsOtherFormatsToTheBoundOnceDecoded) {
    const std::string small = base / "small.pnm";
    write_file(small, "P5\n3 2\n255\n" + std::string(6, '\x7f'));
    Surface picture = load_picture(small);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->w, 3);

    const std::string wide = base / "wide.pnm";
    write_file(wide, "P5\n5000 1\n255\n" + std::string(5000, '\x7f'));
    CaptureStderr();
    EXPECT_FALSE(load_picture(wide));
    EXPECT_EQ(GetCapturedStderr(), too_large_line(wide, 5000, 1));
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
