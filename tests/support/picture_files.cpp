#include "support/picture_files.h"

#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

void put_big32(Bytes& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}
void put_big16(Bytes& out, int v) {
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
}
void put_little16(Bytes& out, int v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void put_little32(Bytes& out, std::uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void png_chunk(Bytes& out, const char* type, const Bytes& data) {
    put_big32(out, static_cast<std::uint32_t>(data.size()));
    Bytes body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    put_big32(out, static_cast<std::uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
}

void save(const std::string& path, const Bytes& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

long long status_kb(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word) {
        if (word == field) {
            long long kb = -1;
            status >> kb;
            return kb;
        }
    }
    return -1;
}

}  // namespace

void write_zero_png(const std::string& path, long long w, long long h, int bit_depth, int colour_type) {
    const int channels = colour_type == 2 ? 3 : colour_type == 4 ? 2 : colour_type == 6 ? 4 : 1;
    const long long row_bytes = 1 + (w * channels * bit_depth + 7) / 8;

    // The rows go through deflate one at a time, so no picture-sized buffer is ever held.
    z_stream z{};
    deflateInit(&z, Z_BEST_COMPRESSION);
    const Bytes row(static_cast<std::size_t>(row_bytes), 0);
    Bytes compressed;
    std::uint8_t buffer[1 << 16];
    for (long long y = 0; y <= h; ++y) {
        const bool last = y == h;
        z.next_in = const_cast<Bytef*>(row.data());
        z.avail_in = last ? 0 : static_cast<uInt>(row.size());
        do {
            z.next_out = buffer;
            z.avail_out = sizeof buffer;
            deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
            compressed.insert(compressed.end(), buffer, buffer + (sizeof buffer - z.avail_out));
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);

    Bytes png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    Bytes ihdr;
    put_big32(ihdr, static_cast<std::uint32_t>(w));
    put_big32(ihdr, static_cast<std::uint32_t>(h));
    ihdr.insert(ihdr.end(), {static_cast<std::uint8_t>(bit_depth), static_cast<std::uint8_t>(colour_type), 0, 0, 0});
    png_chunk(png, "IHDR", ihdr);
    if (colour_type == 3) png_chunk(png, "PLTE", Bytes{0, 0, 0, 255, 255, 255});
    png_chunk(png, "IDAT", compressed);
    png_chunk(png, "IEND", {});
    save(path, png);
}

void write_jpeg_header(const std::string& path, int w, int h) {
    Bytes jpeg{0xff, 0xd8, 0xff, 0xe0};
    const Bytes jfif{'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0};
    put_big16(jpeg, static_cast<int>(jfif.size()) + 2);
    jpeg.insert(jpeg.end(), jfif.begin(), jfif.end());
    jpeg.insert(jpeg.end(), {0xff, 0xc0});
    put_big16(jpeg, 17);
    jpeg.push_back(8);
    put_big16(jpeg, h);
    put_big16(jpeg, w);
    jpeg.insert(jpeg.end(), {3, 1, 0x22, 0, 2, 0x11, 1, 3, 0x11, 1});
    jpeg.insert(jpeg.end(), 64, 0);
    save(path, jpeg);
}

void write_gif_header(const std::string& path, int w, int h) {
    Bytes gif{'G', 'I', 'F', '8', '9', 'a'};
    put_little16(gif, w);
    put_little16(gif, h);
    gif.insert(gif.end(), {0x80, 0, 0});   // a global colour table of two entries
    gif.insert(gif.end(), {0, 0, 0, 255, 255, 255});
    gif.insert(gif.end(), {'!', 0xf9, 4, 0, 0, 0, 0, 0});  // a graphic control extension
    gif.push_back(',');
    put_little16(gif, 0);
    put_little16(gif, 0);
    put_little16(gif, w);
    put_little16(gif, h);
    gif.insert(gif.end(), {0, 2, 2, 0x4c, 0x01, 0, ';'});
    save(path, gif);
}

void write_bmp_header(const std::string& path, long long w, long long h) {
    Bytes bmp{'B', 'M'};
    put_little32(bmp, 54);
    put_little32(bmp, 0);
    put_little32(bmp, 54);
    put_little32(bmp, 40);
    put_little32(bmp, static_cast<std::uint32_t>(w));
    put_little32(bmp, static_cast<std::uint32_t>(h));
    put_little16(bmp, 1);
    put_little16(bmp, 24);
    bmp.insert(bmp.end(), 24, 0);
    save(path, bmp);
}

void write_tga_header(const std::string& path, int w, int h) {
    Bytes tga{0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    put_little16(tga, w);
    put_little16(tga, h);
    tga.insert(tga.end(), {32, 8});
    tga.insert(tga.end(), 64, 0);
    save(path, tga);
}

PeakMemory::PeakMemory() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    if (clear) start_kb_ = status_kb("VmRSS:");
}

long long PeakMemory::growth_mb() const {
    if (start_kb_ < 0) return -1;
    return (status_kb("VmHWM:") - start_kb_) / 1024;
}
