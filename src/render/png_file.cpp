/*
 * Turns pixels into a PNG file held in memory, and a surface into such a file on disk. save_png
 * reads the surface into RGBA bytes and hands them to encode_png, which packs the rows with zlib
 * and wraps them in chunks. The file on disk is opened only after that, so a surface that cannot
 * be locked leaves an existing file as it was.
 */
#include "render/png_file.h"

#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// High byte first, as PNG wants: 320 goes out as 00 00 01 40.
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void chunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& data) {
    put32(out, static_cast<std::uint32_t>(data.size()));
    // The checksum covers the type and the data but not the length, so it starts from here.
    const std::size_t body = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    put32(out, static_cast<std::uint32_t>(crc32(0L, out.data() + body, static_cast<uInt>(out.size() - body))));
}

}  // namespace

// rgba must hold at least w * h * 4 bytes, as the rows are taken from it without a check.
std::vector<std::uint8_t> encode_png(int w, int h, const std::vector<std::uint8_t>& rgba) {
    const std::size_t row = static_cast<std::size_t>(w) * 4;
    std::vector<std::uint8_t> raw;
    raw.reserve((row + 1) * static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y) {
        raw.push_back(0);  // no filter
        const auto start = rgba.begin() + static_cast<long>(row * static_cast<std::size_t>(y));
        raw.insert(raw.end(), start, start + static_cast<long>(row));
    }
    // compressBound gives the worst case, so the output fits; compress2 then sets packed_size to
    // the true length, to which the buffer is cut.
    uLongf packed_size = compressBound(static_cast<uLong>(raw.size()));
    std::vector<std::uint8_t> packed(packed_size);
    compress2(packed.data(), &packed_size, raw.data(), static_cast<uLong>(raw.size()), Z_BEST_COMPRESSION);
    packed.resize(packed_size);

    std::vector<std::uint8_t> file{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<std::uint8_t> header;
    put32(header, static_cast<std::uint32_t>(w));
    put32(header, static_cast<std::uint32_t>(h));
    for (std::uint8_t v : {8, 6, 0, 0, 0}) header.push_back(v);  // 8 bits a channel, RGBA
    chunk(file, "IHDR", header);
    chunk(file, "IDAT", packed);
    chunk(file, "IEND", {});
    return file;
}

std::string save_png(SDL_Surface* surface, const std::string& path) {
    std::vector<std::uint8_t> rgba;
    rgba.reserve(static_cast<std::size_t>(surface->w) * static_cast<std::size_t>(surface->h) * 4);
    if (SDL_LockSurface(surface) != 0) return SDL_GetError();
    const int bytes = surface->format->BytesPerPixel;
    for (int y = 0; y < surface->h; ++y) {
        const Uint8* line = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch;
        for (int x = 0; x < surface->w; ++x) {
            Uint32 pixel = 0;
            std::memcpy(&pixel, line + x * bytes, static_cast<std::size_t>(bytes));
            // Each channel's bits moved to the top of its byte, as the window shows them.
            const SDL_PixelFormat* f = surface->format;
            auto channel = [pixel](Uint32 mask, Uint8 shift, Uint8 loss) {
                // A 5-bit red of 31 has a loss of 3 and comes out as 31 << 3 = 248.
                return static_cast<std::uint8_t>(((pixel & mask) >> shift) << loss);
            };
            rgba.insert(rgba.end(), {channel(f->Rmask, f->Rshift, f->Rloss), channel(f->Gmask, f->Gshift, f->Gloss),
                                     channel(f->Bmask, f->Bshift, f->Bloss), 255});
        }
    }
    SDL_UnlockSurface(surface);

    const std::vector<std::uint8_t> file = encode_png(surface->w, surface->h, rgba);
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) return std::strerror(errno);
    const bool written = std::fwrite(file.data(), 1, file.size(), out) == file.size();
    // Kept before fclose, which may change errno.
    const int error = errno;
    // fclose writes out what is still buffered, so a full disk may show only here.
    if (std::fclose(out) != 0 || !written) return std::strerror(written ? errno : error);
    return {};
}
