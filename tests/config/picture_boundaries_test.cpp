// Pictures at the edges of what their headers may say: GIFs with colour tables of every size a
// GIF may have, global and local, whole and cut short; and the loading of a picture when the
// storage fails at any call, which ends in no picture and a line, never a crash.
#include "config/picture_file.h"

#include "support/failing_calls.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

class PictureBoundaries : public SdlTest {};

void put16(std::string& out, int v) {
    out += static_cast<char>(v & 0xff);
    out += static_cast<char>((v >> 8) & 0xff);
}

// A GIF of w x h, every pixel of colour index 1, with a colour table of 2^(bits + 1) entries
// (entry 1 the colour given, the others of bytes ';', which ends a GIF where a block may start) in the screen's header (global) or the image's
// (local). Its codes are 3 bits wide throughout: each pixel's code follows a clear code.
std::string gif_with_table(int w, int h, int bits, bool global, unsigned char r, unsigned char g, unsigned char b) {
    std::string table;
    for (int i = 0; i < (2 << bits); ++i) {
        const bool one = i == 1;
        table += static_cast<char>(one ? r : ';');
        table += static_cast<char>(one ? g : ';');
        table += static_cast<char>(one ? b : ';');
    }
    std::string gif = "GIF89a";
    put16(gif, w);
    put16(gif, h);
    gif += static_cast<char>(global ? 0x80 | bits : 0);
    gif += '\0';
    gif += '\0';
    if (global) gif += table;
    // A comment after the table: a table read at another length lands elsewhere.
    gif += "!\xfe";
    gif += '\x05';
    gif += "hello";
    gif += '\0';
    gif += ',';
    put16(gif, 0);
    put16(gif, 0);
    put16(gif, w);
    put16(gif, h);
    gif += static_cast<char>(global ? 0 : 0x80 | bits);
    if (!global) gif += table;
    gif += '\x02';  // the code size
    // Codes of 3 bits, least significant first: (clear 4, index 1) for each pixel, then end 5.
    std::string data;
    unsigned long long bits_held = 0;
    int held = 0;
    auto code = [&](unsigned value) {
        bits_held |= static_cast<unsigned long long>(value) << held;
        held += 3;
        while (held >= 8) {
            data += static_cast<char>(bits_held & 0xff);
            bits_held >>= 8;
            held -= 8;
        }
    };
    for (int i = 0; i < w * h; ++i) {
        code(4);
        code(1);
    }
    code(5);
    if (held > 0) data += static_cast<char>(bits_held & 0xff);
    for (std::size_t at = 0; at < data.size(); at += 255) {
        const std::string block = data.substr(at, 255);
        gif += static_cast<char>(block.size());
        gif += block;
    }
    gif += '\0';
    gif += ';';
    return gif;
}

int open_descriptors() {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) count += !entry.path().empty();
    return count;
}

void write_bytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Every size of colour table, from 2 colours to 256, global or local: the picture decodes at its
// size and in its colour. Cut inside its table, it is no picture and says so.
TEST_F(PictureBoundaries, AGifDecodesWithAColourTableOfEverySize) {
    for (const bool global : {true, false}) {
        for (int bits = 0; bits < 8; ++bits) {
            SCOPED_TRACE(testing::Message() << (global ? "global" : "local") << " table of " << (2 << bits));
            const std::string path = base / "p.gif";
            const std::string gif = gif_with_table(5, 3, bits, global, 250, 20, 40);
            write_bytes(path, gif);
            bool refused = true;
            testing::internal::CaptureStderr();
            Surface picture = load_picture(path, refused);
            const std::string log = testing::internal::GetCapturedStderr();
            ASSERT_TRUE(picture) << log;
            EXPECT_FALSE(refused);
            EXPECT_EQ(picture->w, 5);
            EXPECT_EQ(picture->h, 3);
            SDL_LockSurface(picture.get());
            Uint8 r = 0, g = 0, b = 0;
            const Uint8* pixels = static_cast<const Uint8*>(picture->pixels);
            const Uint32 pixel = picture->format->BytesPerPixel == 1
                                     ? pixels[picture->pitch * 2 + 4]
                                     : *reinterpret_cast<const Uint32*>(pixels + picture->pitch * 2 + 4 * 4);
            SDL_GetRGB(pixel, picture->format, &r, &g, &b);
            SDL_UnlockSurface(picture.get());
            EXPECT_EQ(r, 250);
            EXPECT_EQ(g, 20);
            EXPECT_EQ(b, 40);

            // The table cut short by one byte, with nothing after it.
            const std::size_t table_end = global ? 13 + 3 * (2u << bits) : 13 + 9 + 10 + 3 * (2u << bits);
            write_bytes(path, gif.substr(0, table_end - 1));
            testing::internal::CaptureStderr();
            picture = load_picture(path, refused);
            const std::string cut = testing::internal::GetCapturedStderr();
            EXPECT_FALSE(picture);
            EXPECT_TRUE(refused);
            EXPECT_EQ(cut, "*** ERROR: " + path + " has no readable picture size\n");
        }
    }
}

// Whatever call of the storage fails while a picture is loaded, the loading ends with the whole
// picture or with none and SDL's error text saying why, the file closed either way.
TEST_F(PictureBoundaries, ALoadingThatFailsAtAnyCallGivesTheWholePictureOrNone) {
    if (!calls_can_fail()) GTEST_SKIP() << kCallsCannotFail;
    const std::string path = base / "p.gif";
    write_bytes(path, gif_with_table(5, 3, 7, true, 10, 200, 30));
    long long counted[16] = {};
    {
        FailingCalls counting(base.path());
        ASSERT_TRUE(load_picture(path));
        for (const SystemCall call : all_system_calls()) counted[static_cast<int>(call)] = calls_counted(call);
    }
    long long failed = 0;
    for (const SystemCall call : all_system_calls()) {
        for (long long nth = 1; nth <= counted[static_cast<int>(call)]; ++nth) {
            SCOPED_TRACE(std::string(call_name(call)) + " #" + std::to_string(nth));
            Surface picture;
            std::string log;
            const int descriptors = open_descriptors();
            {
                FailingCalls failing(call, nth, EIO, base.path());
                SDL_ClearError();
                log = capture_logs([&] { picture = load_picture(path); }).err;
                failed += call_failed();
            }
            EXPECT_EQ(open_descriptors(), descriptors) << "the file is closed";
            if (picture) {
                EXPECT_EQ(picture->w, 5);
                EXPECT_EQ(picture->h, 3);
                EXPECT_EQ(log, "");
            } else {
                EXPECT_STRNE(SDL_GetError(), "") << "SDL's error text says why";
            }
        }
    }
    EXPECT_GT(failed, 0) << "the loading makes calls the seam sees";
    EXPECT_TRUE(load_picture(path)) << "the file is as it was";
}

}  // namespace
