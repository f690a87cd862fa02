// Pictures a hostile memory card or skin may hold, each loaded with load_picture in a fresh
// process of its own, so that its time and peak memory are the load's alone: a lossy WebP and a
// TIFF of 10000x10000 named .png, a 2 GB sparse file that starts like a JPEG, a 100 MB GIF whose
// image data comes in blocks of one byte, a 940-byte PNG whose first image data chunk claims
// 771 MB, a PNG of 4096x4096 and a 64x64 PNG padded with 100,000 empty ancillary chunks before its
// image data. Beside them the same process loading a 64x64 PNG, whose peak is the ground the
// others' growth is taken from. Then the sizing alone (read_picture_header, in this process) of
// the padded PNG beside that of a 320x240 picture of noise, which is what a real thumbnail costs.
#include "config/picture_file.h"
#include "render/png_file.h"
#include "bench_support.h"

#include <SDL/SDL.h>
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

std::string folder;

void put_big32(Bytes& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}
void put_little(Bytes& out, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void save(const std::string& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

// Deflated zeros, one row at a time.
Bytes deflated_zeros(long long rows, long long row_bytes, bool png_filter) {
    z_stream z{};
    deflateInit(&z, Z_BEST_COMPRESSION);
    const Bytes row(static_cast<std::size_t>(row_bytes + (png_filter ? 1 : 0)), 0);
    Bytes out;
    std::vector<std::uint8_t> buffer(1 << 16);
    for (long long y = 0; y <= rows; ++y) {
        z.next_in = const_cast<Bytef*>(row.data());
        z.avail_in = y == rows ? 0 : static_cast<uInt>(row.size());
        do {
            z.next_out = buffer.data();
            z.avail_out = static_cast<uInt>(buffer.size());
            deflate(&z, y == rows ? Z_FINISH : Z_NO_FLUSH);
            out.insert(out.end(), buffer.data(), buffer.data() + (buffer.size() - z.avail_out));
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    return out;
}

// A grey TIFF whose one strip is deflated.
void write_tiff(const std::string& path, std::uint32_t side) {
    const Bytes strip = deflated_zeros(side, side, false);
    Bytes tiff{'I', 'I', 42, 0};
    put_little(tiff, 8, 4);
    const std::uint32_t entries = 8;
    const std::uint32_t data_at = 8 + 2 + entries * 12 + 4;
    put_little(tiff, entries, 2);
    auto entry = [&](std::uint32_t tag, std::uint32_t type, std::uint32_t value) {
        put_little(tiff, tag, 2);
        put_little(tiff, type, 2);
        put_little(tiff, 1, 4);
        put_little(tiff, value, 4);
    };
    entry(256, 4, side);
    entry(257, 4, side);
    entry(258, 3, 8);
    entry(259, 3, 8);  // deflate
    entry(262, 3, 1);  // black is zero
    entry(273, 4, data_at);
    entry(278, 4, side);
    entry(279, 4, static_cast<std::uint32_t>(strip.size()));
    put_little(tiff, 0, 4);
    tiff.insert(tiff.end(), strip.begin(), strip.end());
    save(path, tiff);
}

// A lossy WebP's headers, the key frame's size and 226 KB of frame data.
void write_webp(const std::string& path, int side) {
    const std::uint32_t frame = 226 * 1024;
    Bytes webp{'R', 'I', 'F', 'F'};
    put_little(webp, frame + 12, 4);
    webp.insert(webp.end(), {'W', 'E', 'B', 'P', 'V', 'P', '8', ' '});
    put_little(webp, frame, 4);
    webp.insert(webp.end(), {0x50, 0x02, 0, 0x9d, 0x01, 0x2a});
    put_little(webp, static_cast<std::uint32_t>(side), 2);
    put_little(webp, static_cast<std::uint32_t>(side), 2);
    webp.resize(frame + 20, 0x5a);
    save(path, webp);
}

void write_sparse_jpeg(const std::string& path) {
    std::ofstream(path, std::ios::binary) << "\xff\xd8";
    std::filesystem::resize_file(path, 2LL << 30);
}

void write_gif_of_small_blocks(const std::string& path, long long bytes) {
    Bytes gif{'G', 'I', 'F', '8', '9', 'a', 64, 0, 64, 0, 0x80, 0, 0, 0, 0, 0, 255, 255, 255,
              ',', 0, 0, 0, 0, 64, 0, 64, 0, 0, 2};
    for (long long i = 0; i < bytes / 2; ++i) gif.insert(gif.end(), {1, 0x4c});
    gif.insert(gif.end(), {0, ';'});
    save(path, gif);
}

void write_png_claiming_data(const std::string& path) {
    Bytes png = encode_png(64, 64, Bytes(64 * 64 * 4, 0));
    png.resize(33);  // the signature and IHDR
    put_big32(png, 771 * 1000 * 1000);
    png.insert(png.end(), {'I', 'D', 'A', 'T', 0x78, 0x9c});
    png.resize(940, 0);
    save(path, png);
}

void write_zero_png(const std::string& path, std::uint32_t side) {
    Bytes png = encode_png(1, 1, Bytes(4, 0));
    png.resize(8 + 8);
    Bytes ihdr;
    put_big32(ihdr, side);
    put_big32(ihdr, side);
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});
    auto chunk = [&](const char* type, const Bytes& data) {
        put_big32(png, static_cast<std::uint32_t>(data.size()));
        Bytes body(type, type + 4);
        body.insert(body.end(), data.begin(), data.end());
        png.insert(png.end(), body.begin(), body.end());
        put_big32(png, static_cast<std::uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
    };
    png.resize(8);
    chunk("IHDR", ihdr);
    chunk("IDAT", deflated_zeros(side, side * 4LL, true));
    chunk("IEND", {});
    save(path, png);
}

// A 64x64 picture whose image data comes after `chunks` empty ancillary chunks.
void write_padded_png(const std::string& path, int chunks) {
    const Bytes plain = encode_png(64, 64, Bytes(64 * 64 * 4, 200));
    Bytes png(plain.begin(), plain.begin() + 33);  // the signature and IHDR
    const Bytes empty{0, 0, 0, 0, 'p', 'a', 'D', 's'};
    const std::uint32_t crc = static_cast<std::uint32_t>(crc32(0, empty.data() + 4, 4));
    for (int i = 0; i < chunks; ++i) {
        png.insert(png.end(), empty.begin(), empty.end());
        put_big32(png, crc);
    }
    png.insert(png.end(), plain.begin() + 33, plain.end());
    save(path, png);
}

Bytes noise(int w, int h) {
    Bytes rgba(static_cast<std::size_t>(w) * h * 4);
    std::uint32_t x = 2463534242u;
    for (auto& byte : rgba) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        byte = static_cast<std::uint8_t>(x);
    }
    return rgba;
}

// The header walk alone, as every listing and every thumbnail pays it before a decoder runs.
void BM_SizePicture(benchmark::State& state, const std::string& name) {
    const std::string path = folder + "/" + name;
    bool sized = false;
    for (auto _ : state) {
        std::FILE* stream = std::fopen(path.c_str(), "rb");
        if (!stream) {
            state.SkipWithError("no picture");
            return;
        }
        const PictureHeader header = read_picture_header(stream, "png");
        sized = header.sized;
        benchmark::DoNotOptimize(header);
        std::fclose(stream);
    }
    state.counters["sized"] = sized ? 1 : 0;
}

// load_picture in a child process, with the child's own time and peak.
ChildRun load_in_child(const std::string& path) {
    return run_in_child([&] {
        SDL_Init(SDL_INIT_NOPARACHUTE);
        return static_cast<bool>(load_picture(path));
    });
}

void BM_HostilePicture(benchmark::State& state, const std::string& name) {
    const std::string path = folder + "/" + name;
    report_child_runs(state, load_in_child(folder + "/small.png"), [&] { return load_in_child(path); }, "load", "loaded");
}

}  // namespace

int main(int argc, char** argv) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/quillmate-bench-pictures-XXXXXX";
    if (!mkdtemp(pattern.data())) return 1;
    folder = pattern;
    save(folder + "/small.png", encode_png(64, 64, Bytes(64 * 64 * 4, 200)));
    write_webp(folder + "/webp.png", 10000);
    write_tiff(folder + "/tiff.png", 10000);
    write_sparse_jpeg(folder + "/sparse.jpg");
    write_gif_of_small_blocks(folder + "/blocks.gif", 100LL * 1000 * 1000);
    write_png_claiming_data(folder + "/claims.png");
    write_zero_png(folder + "/square.png", 4096);
    write_padded_png(folder + "/padded.png", 100000);
    save(folder + "/noise.png", encode_png(320, 240, noise(320, 240)));
    for (const char* name :
         {"small.png", "webp.png", "tiff.png", "sparse.jpg", "blocks.gif", "claims.png", "square.png", "padded.png"}) {
        benchmark::RegisterBenchmark(("BM_HostilePicture/" + std::string(name)).c_str(), BM_HostilePicture,
                                     std::string(name))
            ->UseManualTime()
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    }
    for (const char* name : {"noise.png", "padded.png"}) {
        benchmark::RegisterBenchmark(("BM_SizePicture/" + std::string(name)).c_str(), BM_SizePicture, std::string(name))
            ->Unit(benchmark::kMicrosecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(folder);
    return 0;
}
