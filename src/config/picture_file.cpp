#include "config/picture_file.h"

#include "config/regular_file.h"
#include "config/strings.h"

#include <SDL/SDL_image.h>

#include <array>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <optional>

namespace {

// Reads exactly n bytes, or fails.
template <std::size_t N>
std::optional<std::array<unsigned char, N>> read_bytes(std::FILE* stream) {
    std::array<unsigned char, N> bytes{};
    if (std::fread(bytes.data(), 1, N, stream) != N) return std::nullopt;
    return bytes;
}

long long big16(const unsigned char* b) { return (b[0] << 8) | b[1]; }
long long big32(const unsigned char* b) {
    return (static_cast<long long>(b[0]) << 24) | (b[1] << 16) | (b[2] << 8) | b[3];
}
long long little16(const unsigned char* b) { return b[0] | (b[1] << 8); }
long long little32_signed(const unsigned char* b) {
    const std::uint32_t u = b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
    return static_cast<std::int32_t>(u);
}

// A side of 0 is no size: SDL_image writes through the missing pixels of a GIF of 2x0.
PictureHeader sized(PictureFormat format, long long width, long long height) {
    if (width <= 0 || height <= 0) return {format};
    return {format, true, width, height};
}

// The signature, then the IHDR chunk, which libpng requires first.
PictureHeader png_header(std::FILE* stream) {
    const auto b = read_bytes<24>(stream);
    static const unsigned char signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (!b || std::memcmp(b->data(), signature, 8) != 0 || std::memcmp(b->data() + 12, "IHDR", 4) != 0)
        return {PictureFormat::Png};
    return sized(PictureFormat::Png, big32(b->data() + 16), big32(b->data() + 20));
}

bool is_frame_marker(int marker) {
    // SOF0 to SOF15, but DHT (C4), JPG (C8) and DAC (CC) are no frames.
    return marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
}

// The segments after the start-of-image marker, found the way libjpeg finds them (bytes other
// than 0xFF between segments are passed over, as are fill bytes), up to the first frame header.
PictureHeader jpeg_header(std::FILE* stream) {
    for (;;) {
        int c = std::fgetc(stream);
        while (c != EOF && c != 0xff) c = std::fgetc(stream);
        while (c == 0xff) c = std::fgetc(stream);
        if (c == EOF) return {PictureFormat::Jpeg};
        const int marker = c;
        if (marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7)) continue;  // no length follows
        // A second start, the end or the scan before any frame header: no size to be had.
        if (marker == 0xd8 || marker == 0xd9 || marker == 0xda || marker == 0x00) return {PictureFormat::Jpeg};
        const auto length = read_bytes<2>(stream);
        if (!length || big16(length->data()) < 2) return {PictureFormat::Jpeg};
        if (is_frame_marker(marker)) {
            const auto frame = read_bytes<5>(stream);  // precision, height, width
            if (!frame) return {PictureFormat::Jpeg};
            return sized(PictureFormat::Jpeg, big16(frame->data() + 3), big16(frame->data() + 1));
        }
        if (std::fseek(stream, static_cast<long>(big16(length->data()) - 2), SEEK_CUR) != 0)
            return {PictureFormat::Jpeg};
    }
}

// Data sub-blocks, up to the empty one that ends them.
bool skip_sub_blocks(std::FILE* stream) {
    for (;;) {
        const int size = std::fgetc(stream);
        if (size == EOF) return false;
        if (size == 0) return true;
        if (std::fseek(stream, size, SEEK_CUR) != 0) return false;
    }
}

// SDL_image decodes the first image of a GIF at the size of its image descriptor: the blocks
// before it are walked as SDL_image walks them (extensions skipped, stray bytes passed over).
// SDL_image's decoder never ends on image data that the file cuts short, nor on a code size
// outside the 2 to 8 bits a GIF may start its codes with, so the code size must be one of those
// and the image's data blocks must all be there, up to the empty block that ends them.
PictureHeader gif_header(std::FILE* stream) {
    const auto screen = read_bytes<7>(stream);  // width, height, flags, background, aspect
    if (!screen) return {PictureFormat::Gif};
    const int flags = (*screen)[4];
    if ((flags & 0x80) && std::fseek(stream, 3L * (2 << (flags & 7)), SEEK_CUR) != 0) return {PictureFormat::Gif};
    for (;;) {
        const int c = std::fgetc(stream);
        if (c == EOF || c == ';') return {PictureFormat::Gif};
        if (c == '!') {
            // SDL_image takes a graphic control extension's first block whatever its size, an
            // empty one too, before it looks for the empty block that ends the extension; blocks
            // that run to the end of the file hold its decoder for good.
            const int label = std::fgetc(stream);
            if (label == EOF) return {PictureFormat::Gif};
            if (label == 0xf9) {
                const int first = std::fgetc(stream);
                if (first == EOF || std::fseek(stream, first, SEEK_CUR) != 0) return {PictureFormat::Gif};
            }
            if (!skip_sub_blocks(stream)) return {PictureFormat::Gif};
        } else if (c == ',') {
            const auto image = read_bytes<9>(stream);  // left, top, width, height, flags
            if (!image) return {PictureFormat::Gif};
            const int image_flags = (*image)[8];
            if ((image_flags & 0x80) && std::fseek(stream, 3L * (2 << (image_flags & 7)), SEEK_CUR) != 0)
                return {PictureFormat::Gif};
            // The code size, then the data.
            const int code_size = std::fgetc(stream);
            if (code_size < 2 || code_size > 8 || !skip_sub_blocks(stream)) return {PictureFormat::Gif};
            return sized(PictureFormat::Gif, little16(image->data() + 4), little16(image->data() + 6));
        }
    }
}

// The file header, then the size of the information header: 12 bytes for the OS/2 kind with
// 16-bit sides, else 32-bit signed sides, a negative height meaning rows from the top.
PictureHeader bmp_header(std::FILE* stream) {
    const auto b = read_bytes<24>(stream);  // "BM" already read
    if (!b) return {PictureFormat::Bmp};
    const unsigned char* info = b->data() + 12;
    if (little32_signed(info) == 12) return sized(PictureFormat::Bmp, little16(info + 4), little16(info + 6));
    const long long height = little32_signed(info + 8);
    return sized(PictureFormat::Bmp, little32_signed(info + 4), height < 0 ? -height : height);
}

PictureHeader tga_header(std::FILE* stream) {
    const auto b = read_bytes<18>(stream);
    if (!b) return {PictureFormat::Tga};
    return sized(PictureFormat::Tga, little16(b->data() + 12), little16(b->data() + 14));
}

bool is_tga(const std::string& extension) {
    if (extension.size() != 3) return false;
    std::string lower;
    for (char c : extension) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower == "tga";
}

void refuse_too_large(const std::string& path, long long width, long long height) {
    const std::string why = path + " is a picture of " + std::to_string(width) + "x" + std::to_string(height) +
                            " pixels, larger than " + std::to_string(kPictureSideMax) + "x" +
                            std::to_string(kPictureSideMax);
    std::fprintf(stderr, "*** ERROR: %s\n", why.c_str());
    // SDL's own formatting knows no 64-bit numbers.
    SDL_SetError("%s", why.c_str());
}

}  // namespace

PictureHeader read_picture_header(std::FILE* stream, const std::string& extension) {
    // SDL_image tries a TGA first when the name says so, whatever the bytes.
    if (is_tga(extension)) return tga_header(stream);
    const auto magic = read_bytes<4>(stream);
    if (!magic) return {};
    const unsigned char* m = magic->data();
    if (m[0] == 'B' && m[1] == 'M') {
        // The two bytes after the magic belong to the file header.
        if (std::fseek(stream, 2, SEEK_SET) != 0) return {PictureFormat::Bmp};
        return bmp_header(stream);
    }
    if (m[0] == 'G' && m[1] == 'I' && m[2] == 'F') {
        const auto version = read_bytes<2>(stream);
        if (m[3] == '8' && version && ((*version)[0] == '7' || (*version)[0] == '9') && (*version)[1] == 'a')
            return gif_header(stream);
        return {};
    }
    if (m[0] == 0xff && m[1] == 0xd8) {
        if (std::fseek(stream, 2, SEEK_SET) != 0) return {PictureFormat::Jpeg};
        return jpeg_header(stream);
    }
    if (m[0] == 0x89 && m[1] == 'P' && m[2] == 'N' && m[3] == 'G') {
        if (std::fseek(stream, 0, SEEK_SET) != 0) return {PictureFormat::Png};
        return png_header(stream);
    }
    return {};
}

bool picture_size_allowed(long long width, long long height) {
    return width >= 0 && height >= 0 && width <= kPictureSideMax && height <= kPictureSideMax;
}

Surface load_picture(const std::string& path) {
    // The file is opened once: the header that is checked is the header that is decoded.
    std::FILE* stream = open_regular_stream(path);
    if (!stream) {
        SDL_SetError("Couldn't open %s", path.c_str());
        return nullptr;
    }
    std::string extension = file_extension(path).value_or("");
    const PictureHeader header = read_picture_header(stream, extension);
    if (header.format != PictureFormat::Other && !header.sized) {
        std::fprintf(stderr, "*** ERROR: %s has no readable picture size\n", path.c_str());
        SDL_SetError("%s has no readable picture size", path.c_str());
        std::fclose(stream);
        return nullptr;
    }
    if (header.sized && !picture_size_allowed(header.width, header.height)) {
        refuse_too_large(path, header.width, header.height);
        std::fclose(stream);
        return nullptr;
    }
    std::rewind(stream);
    SDL_RWops* source = SDL_RWFromFP(stream, 1);
    if (!source) {
        std::fclose(stream);
        return nullptr;
    }
    // The extension goes along as IMG_Load passes it, so that SDL_image picks the same decoder.
    Surface picture(IMG_LoadTyped_RW(source, 1, extension.empty() ? nullptr : extension.data()));
    // Formats whose size is not read above are held to the same bound once decoded.
    if (picture && !picture_size_allowed(picture->w, picture->h)) {
        refuse_too_large(path, picture->w, picture->h);
        picture.reset();
    }
    return picture;
}
