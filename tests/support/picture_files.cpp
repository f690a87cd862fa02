/*
 * Builds picture files byte by byte for tests, measures the process's peak memory, and runs an
 * external converter for pictures that need real encoding. Most writers assemble a whole file in a
 * byte vector with the endian helpers and hand it to save, which makes the folders and writes it.
 * The PNG writers pass their chunks through png_chunk for lengths and checksums, except where a
 * chunk is meant to claim a false length. The GIF of many blocks and the sparse file go straight
 * to disk, so their size is not held in memory.
 */
#include "support/picture_files.h"

#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// PNG stores its integers high byte first: 0x01020304 goes out as 01 02 03 04 on any host.
void put_big32(Bytes& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}
// Only the low 16 bits are kept, so a side above 65535 would wrap; 300 (0x012c) becomes 01 2c.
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

// The length counts the data alone, but the checksum covers type and data, hence the joined body.
// An empty chunk still takes 12 bytes: length, type and checksum. type must point to at least four
// characters.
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

// Scans word by word, so field must carry its colon, as "VmRSS:"; the number after it is in
// kilobytes. Gives -1 when the field or the file is not there.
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
    // A row is one filter byte and its samples packed into whole bytes, rounded up: ten RGBA
    // pixels at depth 8 take 1 + 40 = 41 bytes, ten grey pixels at depth 1 take 1 + 2 = 3.
    const long long row_bytes = 1 + (w * channels * bit_depth + 7) / 8;

    // The rows go through deflate one at a time, so no picture-sized buffer is ever held.
    z_stream z{};
    deflateInit(&z, Z_BEST_COMPRESSION);
    const Bytes row(static_cast<std::size_t>(row_bytes), 0);
    Bytes compressed;
    std::uint8_t buffer[1 << 16];
    // Runs h + 1 times: the extra turn gives no input and asks deflate to finish, which writes out
    // what it still holds and ends the stream.
    for (long long y = 0; y <= h; ++y) {
        const bool last = y == h;
        z.next_in = const_cast<Bytef*>(row.data());
        z.avail_in = last ? 0 : static_cast<uInt>(row.size());
        // A full output buffer may mean more is waiting, so deflate is called again until it
        // leaves room. By then it has taken the whole row, and next_in can be pointed at the row
        // again.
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
    // The three zeros are the compression method, the filter method and no interlacing.
    ihdr.insert(ihdr.end(), {static_cast<std::uint8_t>(bit_depth), static_cast<std::uint8_t>(colour_type), 0, 0, 0});
    png_chunk(png, "IHDR", ihdr);
    // Colour type 3 must have its palette before the image data. Every pixel is index 0, the black
    // entry.
    if (colour_type == 3) png_chunk(png, "PLTE", Bytes{0, 0, 0, 255, 255, 255});
    png_chunk(png, "IDAT", compressed);
    png_chunk(png, "IEND", {});
    save(path, png);
}

std::string deflated(const std::string& bytes) {
    // compressBound gives the worst case, so the output always fits; compress2 then sets length to
    // the size really used and the string is cut to it.
    uLongf length = compressBound(static_cast<uLong>(bytes.size()));
    std::string out(length, '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &length, reinterpret_cast<const Bytef*>(bytes.data()),
              static_cast<uLong>(bytes.size()), Z_BEST_COMPRESSION);
    out.resize(length);
    return out;
}

void write_png(const std::string& path, const PngParts& parts) {
    const int channels = parts.colour_type == 2 ? 3 : parts.colour_type == 4 ? 2 : parts.colour_type == 6 ? 4 : 1;
    const long long bits = channels * parts.bit_depth;
    // The rows of every pass, each a filter byte and its samples, all zero.
    long long row_bytes = 0;
    // A pass without columns or rows adds nothing, not even filter bytes, as PNG leaves such
    // passes out.
    auto add = [&](long long w, long long h) {
        if (w > 0 && h > 0) row_bytes += h * (1 + (w * bits + 7) / 8);
    };
    if (parts.interlaced) {
        // Adam7's passes as x start, y start, x step, y step. The divisions below round up: for a
        // 1x1 picture the first pass gives (1 - 0 + 7) / 8 = 1 column, the second (1 - 4 + 7) / 8
        // = 0, so only the first pass counts and RGBA at depth 8 needs 5 bytes.
        static constexpr int passes[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                             {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
        for (const auto& p : passes) add((parts.w - p[0] + p[2] - 1) / p[2], (parts.h - p[1] + p[3] - 1) / p[3]);
    } else {
        add(parts.w, parts.h);
    }
    std::string data = deflated(std::string(static_cast<std::size_t>(row_bytes), '\0'));
    // Added after compression, so the tail lies beyond the end of the zlib stream yet is split
    // into IDAT chunks with valid checksums like the rest.
    data.append(static_cast<std::size_t>(parts.data_tail), '\0');

    Bytes png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    Bytes ihdr;
    put_big32(ihdr, static_cast<std::uint32_t>(parts.w));
    put_big32(ihdr, static_cast<std::uint32_t>(parts.h));
    ihdr.insert(ihdr.end(), {static_cast<std::uint8_t>(parts.bit_depth), static_cast<std::uint8_t>(parts.colour_type),
                             0, 0, static_cast<std::uint8_t>(parts.interlaced ? 1 : 0)});
    png_chunk(png, "IHDR", ihdr);
    if (parts.colour_type == 3) {
        Bytes palette;
        for (int i = 0; i < (1 << parts.bit_depth); ++i) palette.insert(palette.end(), {std::uint8_t(i), 0, 0});
        png_chunk(png, "PLTE", palette);
    }
    for (const auto& [type, bytes] : parts.chunks) png_chunk(png, type.c_str(), Bytes(bytes.begin(), bytes.end()));
    // The step is never 0, which would keep the loop below from ending: even a deflated empty
    // string has a header and a checksum. With 25 bytes and a limit of 10 the chunks hold 10, 10
    // and 5.
    const std::size_t step = parts.data_chunk_bytes > 0 ? static_cast<std::size_t>(parts.data_chunk_bytes) : data.size();
    for (std::size_t at = 0; at < data.size(); at += step)
        png_chunk(png, "IDAT", Bytes(data.begin() + at, data.begin() + std::min(data.size(), at + step)));
    for (long long i = 0; i < parts.empty_data_chunks; ++i) png_chunk(png, "IDAT", {});
    png_chunk(png, "IEND", {});
    save(path, png);
}

void write_jpeg_header(const std::string& path, int w, int h) {
    Bytes jpeg{0xff, 0xd8, 0xff, 0xe0};
    const Bytes jfif{'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0};
    // A JPEG segment's length includes its own two bytes: 14 of JFIF data give 16.
    put_big16(jpeg, static_cast<int>(jfif.size()) + 2);
    jpeg.insert(jpeg.end(), jfif.begin(), jfif.end());
    jpeg.insert(jpeg.end(), {0xff, 0xc0});
    // 17 is 2 for the length, 1 for the sample depth, 4 for the sides, 1 for the component count
    // and 3 for each of three components. Height comes before width here.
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
    // No local colour table, a minimum code size of 2, one block of two code bytes, the empty
    // block that ends the data, and the trailer.
    gif.insert(gif.end(), {0, 2, 2, 0x4c, 0x01, 0, ';'});
    save(path, gif);
}

void write_bmp_header(const std::string& path, long long w, long long h) {
    Bytes bmp{'B', 'M'};
    // The file size equals the pixel offset, 14 bytes of file header and 40 of info header, so the
    // file itself declares no pixel bytes.
    put_little32(bmp, 54);
    put_little32(bmp, 0);
    put_little32(bmp, 54);
    put_little32(bmp, 40);
    put_little32(bmp, static_cast<std::uint32_t>(w));
    // The cast keeps the low 32 bits, so a negative height is stored as two's complement: -5
    // becomes 0xfffffffb, which BMP reads as rows from the top down.
    put_little32(bmp, static_cast<std::uint32_t>(h));
    put_little16(bmp, 1);
    put_little16(bmp, 24);
    bmp.insert(bmp.end(), 24, 0);
    save(path, bmp);
}

void write_tga_header(const std::string& path, int w, int h) {
    // Type 2 is uncompressed true colour; the zeros mean no identifier, no colour map and an
    // origin at 0, 0.
    Bytes tga{0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    put_little16(tga, w);
    put_little16(tga, h);
    tga.insert(tga.end(), {32, 8});
    tga.insert(tga.end(), 64, 0);
    save(path, tga);
}

void write_webp_header(const std::string& path, char kind, int w, int h, long long riff_length,
                       long long file_length) {
    Bytes webp{'R', 'I', 'F', 'F'};
    // Written as given and not checked against file_length, so the two can disagree.
    put_little32(webp, static_cast<std::uint32_t>(riff_length));
    webp.insert(webp.end(), {'W', 'E', 'B', 'P', 'V', 'P', '8', static_cast<std::uint8_t>(kind)});
    put_little32(webp, 10);
    if (kind == ' ') {
        webp.insert(webp.end(), {0x50, 0x02, 0, 0x9d, 0x01, 0x2a});  // a key frame, then the start code
        put_little16(webp, w);
        put_little16(webp, h);
    } else if (kind == 'L') {
        webp.push_back(0x2f);
        // Both sides are stored less one in 14 bits each, width lowest: 100x50 gives 99 + 49 *
        // 16384 = 802915. A side must lie in 1 to 16384 to keep its bits apart.
        put_little32(webp, static_cast<std::uint32_t>(w - 1) | (static_cast<std::uint32_t>(h - 1) << 14));
    } else {
        put_little32(webp, 0);
        // Any other kind gets the extended layout, with each side less one in three bytes, low
        // byte first: 1000 becomes 999, written e7 03 00.
        for (int side : {w - 1, h - 1}) {
            webp.push_back(static_cast<std::uint8_t>(side));
            put_little16(webp, side >> 8);
        }
    }
    // Only lengthens: a file_length below the header's size leaves the header whole.
    if (static_cast<long long>(webp.size()) < file_length) webp.resize(static_cast<std::size_t>(file_length), 0);
    save(path, webp);
}

void write_png_claiming_data(const std::string& path, int w, int h, long long claimed) {
    Bytes png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    Bytes ihdr;
    put_big32(ihdr, static_cast<std::uint32_t>(w));
    put_big32(ihdr, static_cast<std::uint32_t>(h));
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});
    png_chunk(png, "IHDR", ihdr);
    put_big32(png, static_cast<std::uint32_t>(claimed));
    // The two bytes after the type are a zlib header; with the 898 zeros they make the 900 bytes
    // present. No checksum or end chunk follows.
    png.insert(png.end(), {'I', 'D', 'A', 'T', 0x78, 0x9c});
    png.insert(png.end(), 898, 0);
    save(path, png);
}

void write_gif_of_small_blocks(const std::string& path, int w, int h, long long blocks) {
    Bytes gif{'G', 'I', 'F', '8', '9', 'a'};
    put_little16(gif, w);
    put_little16(gif, h);
    gif.insert(gif.end(), {0x80, 0, 0, 0, 0, 0, 255, 255, 255, ','});
    put_little16(gif, 0);
    put_little16(gif, 0);
    put_little16(gif, w);
    put_little16(gif, h);
    gif.insert(gif.end(), {0, 2});
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(gif.data()), static_cast<std::streamsize>(gif.size()));
    const Bytes block{1, 0x4c};  // a block of one byte of codes
    Bytes run;
    for (int i = 0; i < 4096; ++i) run.insert(run.end(), block.begin(), block.end());
    // Blocks go out in runs of 4096, the last one shorter: 5000 blocks are written as 4096 and
    // then 904, or 1808 bytes.
    for (long long left = blocks; left > 0; left -= 4096) {
        const long long now = left < 4096 ? left : 4096;
        out.write(reinterpret_cast<const char*>(run.data()), static_cast<std::streamsize>(now * 2));
    }
    // The length is given because the text starts with a zero byte, the empty block that ends the
    // image data.
    out.write("\0;", 2);
}

void write_sparse_file(const std::string& path, const std::string& bytes, long long length) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    { std::ofstream(path, std::ios::binary) << bytes; }
    // The stream above is closed by now, so its buffered bytes are in the file before it grows. A
    // length shorter than bytes would cut them.
    std::filesystem::resize_file(path, static_cast<std::uintmax_t>(length));
}

PeakMemory::PeakMemory() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    // The write reaches the kernel only here, so a refusal shows in the stream's state before it
    // is tested; start_kb_ then stays -1.
    clear.flush();
    if (clear) start_kb_ = status_kb("VmRSS:");
}

long long PeakMemory::growth_mb() const {
    if (start_kb_ < 0) return -1;
    // Whole megabytes, the remainder dropped: 1500 kB of growth gives 1.
    return (status_kb("VmHWM:") - start_kb_) / 1024;
}

bool run_convert(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    std::string program = "/usr/bin/convert";
    argv.push_back(program.data());
    // execv takes pointers to writable characters, so the arguments are copied; the copies must
    // stay unchanged until the exec.
    std::vector<std::string> copies = arguments;
    for (std::string& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        execv(argv[0], argv.data());
        // Reached only when execv fails. _exit skips the exit handlers and stream buffers
        // inherited from the test program, and 127 makes the parent return false.
        _exit(127);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool convert_rgba(const std::string& path, int w, int h, const std::vector<unsigned char>& rgba,
                  const std::vector<std::string>& options, const std::string& kind) {
    const std::string raw = path + ".rgba";
    save(raw, Bytes(rgba.begin(), rgba.end()));
    // Raw samples carry no header, so size and depth must come before the input. A 2x3 picture
    // gives: -size 2x3 -depth 8 rgba:<path>.rgba, the options, then the output.
    std::vector<std::string> arguments{"-size", std::to_string(w) + "x" + std::to_string(h), "-depth", "8",
                                       "rgba:" + raw};
    arguments.insert(arguments.end(), options.begin(), options.end());
    arguments.push_back(kind + path);
    const bool made = run_convert(arguments);
    std::remove(raw.c_str());
    return made;
}
