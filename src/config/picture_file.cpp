#include "config/picture_file.h"

#include "config/picture_decoders.h"

#include "config/regular_file.h"
#include "config/strings.h"

#include <SDL/SDL_image.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cmath>
#include <cstring>

namespace {

// Reads a file through its descriptor in blocks, by position, never beyond the end nor beyond a
// limit that the walk sets: a header walk can cost no more than its limit, however long the file
// or its declared lengths. The stream the descriptor belongs to is not moved.
class FileWalk {
public:
    FileWalk(int fd, long long start) : fd_(fd), position_(start) {
        struct stat st {};
        if (fd >= 0 && fstat(fd, &st) == 0) size_ = st.st_size;
        limit_ = size_;
    }

    long long position() const { return position_; }
    long long size() const { return size_; }
    // Reads beyond position go no further than limit (and never past the end).
    void limit_to(long long limit) { limit_ = std::min(limit, size_); }
    // The byte at the position, moving on; -1 at the end or the limit.
    int byte() {
        if (position_ >= limit_ || !fill()) return -1;
        return buffer_[static_cast<std::size_t>(position_++ - buffer_start_)];
    }
    // Exactly n bytes, or false.
    bool read(unsigned char* out, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) {
            const int c = byte();
            if (c < 0) return false;
            out[i] = static_cast<unsigned char>(c);
        }
        return true;
    }
    template <std::size_t N>
    bool read(std::array<unsigned char, N>& out) {
        return read(out.data(), N);
    }
    // Moves on by n bytes, which must all be there (within the limit).
    bool skip(long long n) {
        if (n < 0 || n > limit_ - position_) return false;
        position_ += n;
        return true;
    }
    bool seek(long long at) {
        if (at < 0 || at > limit_) return false;
        position_ = at;
        return true;
    }

private:
    bool fill() {
        if (position_ >= buffer_start_ && position_ < buffer_start_ + buffer_length_) return true;
        ssize_t got;
        do got = pread(fd_, buffer_.data(), buffer_.size(), position_);
        while (got < 0 && errno == EINTR);
        if (got <= 0) return false;
        buffer_start_ = position_;
        buffer_length_ = got;
        return true;
    }

    int fd_;
    long long size_ = 0;
    long long limit_ = 0;
    long long position_;
    // Filled by pread before any byte of it is read: left unset, as clearing 16 KiB for each
    // picture named costs more than reading its header.
    std::array<unsigned char, 16 * 1024> buffer_;
    long long buffer_start_ = 0;
    long long buffer_length_ = 0;
};

long long big16(const unsigned char* b) { return (b[0] << 8) | b[1]; }
long long big32(const unsigned char* b) {
    return (static_cast<long long>(b[0]) << 24) | (b[1] << 16) | (b[2] << 8) | b[3];
}
long long little16(const unsigned char* b) { return b[0] | (b[1] << 8); }
long long little24(const unsigned char* b) { return b[0] | (b[1] << 8) | (b[2] << 16); }
long long little32(const unsigned char* b) {
    return b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<long long>(b[3]) << 24);
}
long long little32_signed(const unsigned char* b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(little32(b)));
}

// A side of 0 is no size: SDL_image writes through the missing pixels of a GIF of 2x0.
PictureHeader sized(PictureFormat format, long long width, long long height) {
    if (width <= 0 || height <= 0) return {format};
    return {format, true, width, height};
}

// Whether the walk goes on past the size: a picture that is left out for its sides is not walked.
// One of more pixels than a whole decode may take is walked: it may still be decoded to a smaller
// size.
bool walk_on(const PictureHeader& header) {
    return header.sized && picture_size_allowed(header.width, header.height);
}

long long data_allowed(const PictureHeader& header) {
    return kPictureDataSlack + kPictureDataPerPixel * header.width * header.height;
}

PictureHeader with_fault(PictureHeader header, PictureFault fault) {
    header.fault = fault;
    return header;
}

// What a PNG's rows take once inflated: a filter byte and the packed samples of every row of
// every pass (seven of them when interlaced). A colour type or bit depth that libpng refuses
// counts as the largest, 16-bit RGBA.
struct PngRows {
    long long rows = 0;
    long long bytes = 0;
};

PngRows png_rows(long long width, long long height, int bit_depth, int colour_type, bool interlaced) {
    int channels = 4;
    if (colour_type == 0 || colour_type == 3) channels = 1;
    else if (colour_type == 2) channels = 3;
    else if (colour_type == 4) channels = 2;
    const bool depth_known = bit_depth == 1 || bit_depth == 2 || bit_depth == 4 || bit_depth == 8 || bit_depth == 16;
    const long long bits = channels * (depth_known ? bit_depth : 16);
    PngRows rows;
    auto add = [&](long long w, long long h) {
        if (w <= 0 || h <= 0) return;
        rows.rows += h;
        rows.bytes += h * (1 + (w * bits + 7) / 8);
    };
    if (!interlaced) {
        add(width, height);
        return rows;
    }
    // Adam7: where each pass starts and how far apart its pixels lie, across and down.
    static constexpr int kPasses[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                          {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    for (const auto& pass : kPasses)
        add((width - pass[0] + pass[2] - 1) / pass[2], (height - pass[1] + pass[3] - 1) / pass[3]);
    return rows;
}

// The signature, then the IHDR chunk, which libpng requires first. SDL_image's reader takes a
// read past the end as one that succeeded, so libpng would go on through a chunk that the file
// cuts short as if it were there, for as long as it claims. libpng reads every chunk up to the
// image data and the whole of it, then at most the header of the chunk after it: those must all
// be in the file, and no more of them than the picture's rows can need. What follows is never
// read, and the walk ends as soon as a bound is passed: no later chunk could undo that.
PictureHeader png_header(FileWalk& walk) {
    const long long start = walk.position();
    std::array<unsigned char, 29> b{};
    static const unsigned char signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (!walk.read(b.data(), 24) || std::memcmp(b.data(), signature, 8) != 0 ||
        std::memcmp(b.data() + 12, "IHDR", 4) != 0)
        return {PictureFormat::Png};
    const PictureHeader header = sized(PictureFormat::Png, big32(b.data() + 16), big32(b.data() + 20));
    if (!walk_on(header)) return header;
    // Depth, colour type, compression, filter and interlacing; a file cut short within them does
    // not decode, and counts as the largest kind.
    const bool whole_ihdr = walk.read(b.data() + 24, 5);
    const PngRows rows = png_rows(header.width, header.height, whole_ihdr ? b[24] : 16, whole_ihdr ? b[25] : 6,
                                  !whole_ihdr || b[28] != 0);
    PictureHeader walked = header;
    walked.whole = !whole_ihdr || b[28] != 0;
    const long long data_start = start + 8;  // the IHDR chunk's own bytes count too
    const long long budget = kPictureDataSlack + kPngDataMultiple * rows.bytes;
    const long long data_chunks_max = kPngChunksMax + rows.rows + rows.bytes / 1024;
    // The budget, then the header of the chunk after the image data.
    walk.limit_to(data_start + budget + 8);
    // A bound passed where the file still holds what was declared is too much data; one that the
    // file cuts short, data past its end.
    auto fault_if_past = [&](long long end) {
        return with_fault(walked, end > walk.size() ? PictureFault::PastEnd : PictureFault::TooMuchData);
    };
    if (!walk.seek(data_start)) return with_fault(walked, PictureFault::PastEnd);
    long long spent = 0;
    long long other_chunks = -1;  // the IHDR chunk is not one of them
    long long data_chunks = 0;
    bool in_data = false;
    for (;;) {
        std::array<unsigned char, 8> chunk{};  // length and type
        if (!walk.read(chunk)) return fault_if_past(walk.position() + 8);
        const bool data = std::memcmp(chunk.data() + 4, "IDAT", 4) == 0;
        if (in_data && !data) return walked;
        if (std::memcmp(chunk.data() + 4, "IEND", 4) == 0) return walked;  // libpng stops there
        in_data = data;
        const long long length = big32(chunk.data());
        // The chunk's data and its checksum.
        const long long end = walk.position() + length + 4;
        if (length > 0x7fffffff || end > walk.size()) return with_fault(walked, PictureFault::PastEnd);
        spent += 12 + length;
        if (spent > budget || (data ? ++data_chunks > data_chunks_max : ++other_chunks > kPngChunksMax))
            return with_fault(walked, PictureFault::TooMuchData);
        if (!walk.skip(length + 4)) return fault_if_past(end);
    }
}

bool is_frame_marker(int marker) {
    // SOF0 to SOF15, but DHT (C4), JPG (C8) and DAC (CC) are no frames.
    return marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
}

// The segments after the start-of-image marker, found the way libjpeg finds them (bytes other
// than 0xFF between segments are passed over, as are fill bytes), up to the first frame header.
// libjpeg ends the data that the file cuts short with a made-up end marker, so nothing past the
// frame header needs walking.
PictureHeader jpeg_header(FileWalk& walk) {
    for (;;) {
        int c = walk.byte();
        while (c >= 0 && c != 0xff) c = walk.byte();
        while (c == 0xff) c = walk.byte();
        if (c < 0) return {PictureFormat::Jpeg};
        const int marker = c;
        if (marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7)) continue;  // no length follows
        // A second start, the end or the scan before any frame header: no size to be had.
        if (marker == 0xd8 || marker == 0xd9 || marker == 0xda || marker == 0x00) return {PictureFormat::Jpeg};
        std::array<unsigned char, 2> length{};
        if (!walk.read(length) || big16(length.data()) < 2) return {PictureFormat::Jpeg};
        if (is_frame_marker(marker)) {
            std::array<unsigned char, 6> frame{};  // precision, height, width, components
            if (!walk.read(frame)) return {PictureFormat::Jpeg};
            PictureHeader header = sized(PictureFormat::Jpeg, big16(frame.data() + 3), big16(frame.data() + 1));
            // SOF2, SOF6, SOF10 and SOF14 are progressive.
            header.whole = (marker & 0x03) == 0x02;
            header.components = frame[5];
            if (header.sized)
                header.data_bound = jpeg_data_bound(header.width, header.height, std::max(1, int{frame[5]}), header.whole);
            return header;
        }
        if (!walk.skip(big16(length.data()) - 2)) return {PictureFormat::Jpeg};
    }
}

// Data sub-blocks, up to the empty one that ends them; false when they run past what the walk
// may read.
bool skip_sub_blocks(FileWalk& walk) {
    for (;;) {
        const int size = walk.byte();
        if (size < 0) return false;
        if (size == 0) return true;
        if (!walk.skip(size)) return false;
    }
}

// SDL_image decodes the first image of a GIF at the size of its image descriptor: the blocks
// before it are walked as SDL_image walks them (extensions skipped, stray bytes passed over).
// SDL_image's decoder never ends on image data that the file cuts short, nor on a code size
// outside the 2 to 8 bits a GIF may start its codes with, so the code size must be one of those
// and the image's data blocks must all be there, up to the empty block that ends them; and it
// reads them to that end, so there may be no more of them than an image of that size needs.
PictureHeader gif_header(FileWalk& walk) {
    std::array<unsigned char, 7> screen{};  // width, height, flags, background, aspect
    if (!walk.read(screen)) return {PictureFormat::Gif};
    const int flags = screen[4];
    if ((flags & 0x80) && !walk.skip(3L * (2 << (flags & 7)))) return {PictureFormat::Gif};
    for (;;) {
        const int c = walk.byte();
        if (c < 0 || c == ';') return {PictureFormat::Gif};
        if (c == '!') {
            // SDL_image takes a graphic control extension's first block whatever its size, an
            // empty one too, before it looks for the empty block that ends the extension; blocks
            // that run to the end of the file hold its decoder for good.
            const int label = walk.byte();
            if (label < 0) return {PictureFormat::Gif};
            if (label == 0xf9) {
                const int first = walk.byte();
                if (first < 0 || !walk.skip(first)) return {PictureFormat::Gif};
            }
            if (!skip_sub_blocks(walk)) return {PictureFormat::Gif};
        } else if (c == ',') {
            std::array<unsigned char, 9> image{};  // left, top, width, height, flags
            if (!walk.read(image)) return {PictureFormat::Gif};
            const int image_flags = image[8];
            if ((image_flags & 0x80) && !walk.skip(3L * (2 << (image_flags & 7)))) return {PictureFormat::Gif};
            // The code size, then the data.
            const int code_size = walk.byte();
            if (code_size < 2 || code_size > 8) return {PictureFormat::Gif};
            const PictureHeader header = sized(PictureFormat::Gif, little16(image.data() + 4), little16(image.data() + 6));
            if (!walk_on(header)) return header;
            const long long most = walk.position() + data_allowed(header);
            const bool file_longer = most < walk.size();
            walk.limit_to(most);
            if (skip_sub_blocks(walk)) return header;
            return with_fault(header, file_longer ? PictureFault::TooMuchData : PictureFault::PastEnd);
        }
    }
}

// The file header, then the size of the information header: 12 bytes for the OS/2 kind with
// 16-bit sides, else 32-bit signed sides, a negative height meaning rows from the top. SDL's
// decoder stops at the end of the file.
PictureHeader bmp_header(FileWalk& walk) {
    std::array<unsigned char, 24> b{};  // "BM" already read
    if (!walk.read(b)) return {PictureFormat::Bmp};
    const unsigned char* info = b.data() + 12;
    if (little32_signed(info) == 12) return sized(PictureFormat::Bmp, little16(info + 4), little16(info + 6));
    const long long height = little32_signed(info + 8);
    return sized(PictureFormat::Bmp, little32_signed(info + 4), height < 0 ? -height : height);
}

// SDL_image's decoder reads no more than the pixels of the size.
PictureHeader tga_header(FileWalk& walk) {
    std::array<unsigned char, 18> b{};
    if (!walk.read(b)) return {PictureFormat::Tga};
    return sized(PictureFormat::Tga, little16(b.data() + 12), little16(b.data() + 14));
}

// "RIFF", its length, "WEBP" and the first chunk, which gives the size: a lossy frame's header
// after its start code, a lossless one's after its signature byte, or the canvas of the
// extended kind. SDL_image reads the whole file into memory before libwebp decodes it.
PictureHeader webp_header(FileWalk& walk, const unsigned char* magic) {
    std::array<unsigned char, 30> b{};
    const long long start = walk.position() - 4;
    if (!walk.seek(start) || !walk.read(b)) return {PictureFormat::Webp};
    PictureHeader header{PictureFormat::Webp};
    const unsigned char* frame = b.data() + 20;
    if (magic[15] == ' ') {
        if (frame[3] != 0x9d || frame[4] != 0x01 || frame[5] != 0x2a) return header;
        header = sized(PictureFormat::Webp, little16(frame + 6) & 0x3fff, little16(frame + 8) & 0x3fff);
    } else if (magic[15] == 'L') {
        if (frame[0] != 0x2f) return header;
        const long long bits = little32(frame + 1);
        header = sized(PictureFormat::Webp, (bits & 0x3fff) + 1, ((bits >> 14) & 0x3fff) + 1);
    } else {
        header = sized(PictureFormat::Webp, little24(frame + 4) + 1, little24(frame + 7) + 1);
    }
    header.whole = magic[15] == 'L';
    if (!walk_on(header)) return header;
    if (walk.size() > data_allowed(header)) return with_fault(header, PictureFault::TooMuchData);
    // Every chunk up to the image data (a still picture's, or an animation's first frame, which
    // holds it), its data padded to an even length, within the RIFF's length and the file: the
    // decoders take a chunk's length as it is given, and read no chunk after that.
    const long long riff_end = start + little32(b.data() + 4) + 8;
    if (riff_end > walk.size()) return with_fault(header, PictureFault::PastEnd);
    walk.limit_to(riff_end);
    if (!walk.seek(start + 12)) return with_fault(header, PictureFault::PastEnd);
    while (walk.position() < riff_end) {
        std::array<unsigned char, 8> chunk{};  // type and length
        if (!walk.read(chunk)) return with_fault(header, PictureFault::PastEnd);
        const long long length = little32(chunk.data() + 4);
        if (!walk.skip(length + (length & 1)) && !walk.skip(length)) return with_fault(header, PictureFault::PastEnd);
        // The extended kind says in its first image chunk whether the picture is lossless.
        if (std::memcmp(chunk.data(), "VP8L", 4) == 0) header.whole = true;
        if (std::memcmp(chunk.data(), "VP8", 3) == 0 || std::memcmp(chunk.data(), "ANMF", 4) == 0) break;
    }
    return header;
}

// SDL_image's number reader: blanks and comments ("#" to the end of the line) before it, its
// first character taken as a digit whatever it is, then the digits that follow. A number too long
// for any allowed side is held beyond the bound, on its side of 0.
long long pnm_number(FileWalk& walk) {
    int c;
    do {
        c = walk.byte();
        if (c < 0) return 0;
        if (c == '#') {
            do c = walk.byte();
            while (c >= 0 && c != '\r' && c != '\n');
            if (c < 0) return -1;
        }
    } while (std::isspace(c));
    long long number = 0;
    do {
        number = std::clamp(number * 10 + (c - '0'), -(1LL << 40), 1LL << 40);
        c = walk.byte();
        if (c < 0) return -1;
    } while (std::isdigit(c));
    return number;
}

// "P1" to "P6" and a blank, then the width and the height. SDL_image's decoder stops at the end of
// the file.
PictureHeader pnm_header(FileWalk& walk) {
    if (!walk.seek(walk.position() - 2)) return {PictureFormat::Pnm};  // the blank is read again
    const long long width = pnm_number(walk);
    const long long height = pnm_number(walk);
    return sized(PictureFormat::Pnm, width, height);
}

bool is_tga(const std::string& extension) {
    if (extension.size() != 3) return false;
    std::string lower;
    for (char c : extension) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower == "tga";
}

// The formats SDL_image tries after the ones read here, by the bytes its own tests look at; they
// are named only to say why such a file is left out.
PictureFormat unread_format(const unsigned char* m, std::size_t n) {
    auto starts = [&](const char* text) {
        const std::size_t length = std::strlen(text);
        return n >= length && std::memcmp(m, text, length) == 0;
    };
    if (n >= 6 && m[0] == 0 && m[1] == 0 && m[3] == 0 && little16(m + 4) > 0) {
        if (m[2] == 2) return PictureFormat::Cur;
        if (m[2] == 1) return PictureFormat::Ico;
    }
    if (n >= 12 && starts("FORM") && (std::memcmp(m + 8, "PBM ", 4) == 0 || std::memcmp(m + 8, "ILBM", 4) == 0))
        return PictureFormat::Lbm;
    if (n >= 3 && m[0] == 0x0a && m[1] == 5 && m[2] <= 1) return PictureFormat::Pcx;
    if (starts("II*") && n >= 4 && m[3] == 0) return PictureFormat::Tiff;
    if (n >= 4 && starts("MM") && m[2] == 0 && m[3] == '*') return PictureFormat::Tiff;
    if (starts("gimp xcf ")) return PictureFormat::Xcf;
    if (starts("/* XPM */")) return PictureFormat::Xpm;
    if (starts("P7 332")) return PictureFormat::Xv;
    return PictureFormat::Other;
}

const char* format_name(PictureFormat format) {
    switch (format) {
        case PictureFormat::Cur: return "CUR";
        case PictureFormat::Ico: return "ICO";
        case PictureFormat::Lbm: return "LBM";
        case PictureFormat::Pcx: return "PCX";
        case PictureFormat::Tiff: return "TIFF";
        case PictureFormat::Xcf: return "XCF";
        case PictureFormat::Xpm: return "XPM";
        case PictureFormat::Xv: return "XV";
        default: return "";
    }
}

// The line and SDL's error text at once. SDL's own formatting knows no 64-bit numbers.
void refuse(const std::string& why) {
    std::fprintf(stderr, "*** ERROR: %s\n", why.c_str());
    SDL_SetError("%s", why.c_str());
}

std::string size_text(long long width, long long height) {
    return std::to_string(width) + "x" + std::to_string(height);
}

// Why a picture of that size may not be decoded, or nothing.
std::string size_refusal(const std::string& path, long long width, long long height) {
    if (!picture_size_allowed(width, height))
        return path + " is a picture of " + size_text(width, height) + " pixels, larger than " +
               size_text(kPictureSideMax, kPictureSideMax);
    if (!picture_pixels_allowed(width, height))
        return path + " is a picture of " + size_text(width, height) + " pixels, more than " +
               std::to_string(kPicturePixelsMax) + " pixels";
    return {};
}

// Whether a picture of more pixels than a whole decode may take is decoded to a smaller size
// instead, row by row.
bool streamed(const PictureHeader& header) {
    const bool kind = header.format == PictureFormat::Png || header.format == PictureFormat::Jpeg ||
                      header.format == PictureFormat::Webp;
    return kind && !header.whole;
}

const char* whole_kind(PictureFormat format) {
    switch (format) {
        case PictureFormat::Png: return "an interlaced PNG";
        case PictureFormat::Jpeg: return "a progressive JPEG";
        default: return "a lossless WebP";
    }
}

// Why the picture is left out before it is decoded, or nothing. A fitted picture is one decoded
// to a smaller size: then only the kinds that are not streamed keep the bound of a whole decode.
std::string refusal(const std::string& path, const PictureHeader& header, bool fitted = false) {
    if (!picture_format_read(header.format))
        return path + " is a " + format_name(header.format) + " picture, a format that is not read";
    if (!header.sized) return path + " has no readable picture size";
    const bool over_pixels = picture_size_allowed(header.width, header.height) &&
                             !picture_pixels_allowed(header.width, header.height);
    if (fitted && over_pixels && header.whole)
        return path + " is " + whole_kind(header.format) + " of " + size_text(header.width, header.height) +
               " pixels, more than the " + std::to_string(kPicturePixelsMax) +
               " pixels such a picture may have: it is decoded whole";
    if (!(fitted && over_pixels && streamed(header)))
        if (std::string why = size_refusal(path, header.width, header.height); !why.empty()) return why;
    if (header.fault == PictureFault::PastEnd) return path + " is a picture whose data runs past the end of the file";
    if (header.fault == PictureFault::TooMuchData)
        return path + " holds more data than a picture of " + size_text(header.width, header.height) +
               " pixels needs";
    return {};
}

}  // namespace

PictureHeader read_picture_header(std::FILE* stream, const std::string& extension) {
    const long start = std::ftell(stream);
    FileWalk walk(fileno(stream), start < 0 ? 0 : start);
    walk.limit_to(walk.position() + kPictureHeaderBytes);
    // SDL_image tries a TGA first when the name says so, whatever the bytes.
    if (is_tga(extension)) return tga_header(walk);
    std::array<unsigned char, 20> magic{};
    std::size_t n = 0;
    for (int c; n < magic.size() && (c = walk.byte()) >= 0;) magic[n++] = static_cast<unsigned char>(c);
    if (!walk.seek(walk.position() - static_cast<long long>(n) + 4) || n < 4) return {};
    const unsigned char* m = magic.data();
    if (m[0] == 'B' && m[1] == 'M') {
        // The two bytes after the magic belong to the file header.
        if (!walk.seek(walk.position() - 2)) return {PictureFormat::Bmp};
        return bmp_header(walk);
    }
    if (m[0] == 'G' && m[1] == 'I' && m[2] == 'F') {
        if (m[3] == '8' && n >= 6 && (m[4] == '7' || m[4] == '9') && m[5] == 'a' && walk.skip(2)) return gif_header(walk);
        return {};
    }
    if (m[0] == 0xff && m[1] == 0xd8) {
        if (!walk.seek(walk.position() - 2)) return {PictureFormat::Jpeg};
        return jpeg_header(walk);
    }
    if (m[0] == 0x89 && m[1] == 'P' && m[2] == 'N' && m[3] == 'G') {
        if (!walk.seek(walk.position() - 4)) return {PictureFormat::Png};
        return png_header(walk);
    }
    if (m[0] == 'P' && m[1] >= '1' && m[1] <= '6' && std::isspace(m[2])) return pnm_header(walk);
    if (n == 20 && std::memcmp(m, "RIFF", 4) == 0 && std::memcmp(m + 8, "WEBPVP8", 7) == 0 &&
        (m[15] == ' ' || m[15] == 'L' || m[15] == 'X'))
        return webp_header(walk, m);
    return {unread_format(m, n)};
}

long long jpeg_data_bound(long long width, long long height, int components, bool progressive) {
    const long long samples = (width + 15) / 16 * 16 * ((height + 15) / 16 * 16) * components;
    return kPictureDataSlack +
           samples * (progressive ? kJpegProgressiveBytesPerSample : kJpegSequentialBytesPerSample);
}

void fitted_picture_size(long long w, long long h, int size, int& fitted_w, int& fitted_h) {
    const double factor = std::min(static_cast<double>(size) / static_cast<double>(w),
                                   static_cast<double>(size) / static_cast<double>(h));
    // As SDL_gfx rounds a zoomed side.
    fitted_w = static_cast<int>(std::max(1.0, std::floor(static_cast<double>(w) * factor + 0.5)));
    fitted_h = static_cast<int>(std::max(1.0, std::floor(static_cast<double>(h) * factor + 0.5)));
}

bool picture_format_read(PictureFormat format) {
    return format >= PictureFormat::Png && format <= PictureFormat::Pnm;
}

bool picture_size_allowed(long long width, long long height) {
    return width >= 0 && height >= 0 && width <= kPictureSideMax && height <= kPictureSideMax;
}

bool picture_pixels_allowed(long long width, long long height) {
    return picture_size_allowed(width, height) && width * height <= kPicturePixelsMax;
}

namespace {

// Whether the picture on stream may be decoded; otherwise its line is written and SDL's error
// text set, and the stream is closed.
bool admitted(std::FILE* stream, const std::string& path, const std::string& extension, PictureHeader& header,
              bool& refused, bool fitted = false) {
    refused = false;
    header = read_picture_header(stream, extension);
    if (header.format == PictureFormat::Other) {
        struct stat st {};
        const bool empty = fstat(fileno(stream), &st) == 0 && st.st_size == 0;
        refuse(empty ? path + " is an empty file"
                     : path + " is no picture in a format that is read (a TGA is read only under the "
                              "extension tga)");
        refused = true;
        std::fclose(stream);
        return false;
    }
    if (const std::string why = refusal(path, header, fitted); !why.empty()) {
        refuse(why);
        refused = true;
        std::fclose(stream);
        return false;
    }
    return true;
}

}  // namespace

bool check_picture(const std::string& path, PictureHeader& header, bool& refused) {
    header = PictureHeader{};
    refused = false;
    std::FILE* stream = open_regular_stream(path);
    if (!stream) {
        SDL_SetError("Couldn't open %s", path.c_str());
        return false;
    }
    if (!admitted(stream, path, file_extension(path).value_or(""), header, refused)) return false;
    std::fclose(stream);
    return true;
}

Surface load_picture(const std::string& path) {
    bool refused = false;
    return load_picture(path, refused);
}

namespace {

// A stream that reads no further than a bound, for SDL_image: a JPEG's data bound. Whether a read
// was cut there is noted.
struct BoundedStream {
    std::FILE* file;
    long long bound;
    long long size;
    bool clipped;
};

BoundedStream* bounded(SDL_RWops* rw) { return static_cast<BoundedStream*>(rw->hidden.unknown.data1); }

int SDLCALL bounded_seek(SDL_RWops* rw, int offset, int whence) {
    BoundedStream* b = bounded(rw);
    const long long end = std::min(b->bound, b->size);
    long long at = offset;
    if (whence == RW_SEEK_CUR) at += ftello(b->file);
    else if (whence == RW_SEEK_END) at += end;
    if (at < 0 || at > end || fseeko(b->file, at, SEEK_SET) != 0) {
        SDL_SetError("Error seeking in datastream");
        return -1;
    }
    return static_cast<int>(at);
}

int SDLCALL bounded_read(SDL_RWops* rw, void* out, int size, int count) {
    BoundedStream* b = bounded(rw);
    if (size <= 0 || count <= 0) return 0;
    const long long at = ftello(b->file);
    const long long wanted = static_cast<long long>(size) * count;
    const long long allowed = std::max(0LL, std::min(wanted, b->bound - at));
    if (allowed < wanted && b->size > b->bound) b->clipped = true;
    const std::size_t items = std::fread(out, static_cast<std::size_t>(size), static_cast<std::size_t>(allowed / size), b->file);
    return static_cast<int>(items);
}

int SDLCALL bounded_write(SDL_RWops*, const void*, int, int) {
    SDL_SetError("Error writing to datastream");
    return -1;
}

int SDLCALL bounded_close(SDL_RWops* rw) {
    if (rw) {
        delete bounded(rw);
        SDL_FreeRW(rw);
    }
    return 0;
}

// The line of a JPEG cut at its data bound.
void note_clipped(const std::string& path, const PictureHeader& header) {
    std::fprintf(stderr,
                 "*** ERROR: %s has no end-of-image marker within the %lld bytes a JPEG of %lldx%lld pixels can take; "
                 "read no further\n",
                 path.c_str(), header.data_bound, header.width, header.height);
}

// The admitted picture on stream as SDL_image decodes it; the stream is closed. SDL_image takes
// a CMYK JPEG's four channels for red, green, blue and alpha, and keeps a WebP's data when it has
// decoded it: those are decoded here instead, the same way as their larger kin.
Surface decode_whole(std::FILE* stream, const std::string& path, const std::string& extension,
                     const PictureHeader& header, bool& refused, bool screen_order = false) {
    std::rewind(stream);
    if (header.format == PictureFormat::Webp) {
        std::string error;
        Surface picture = decode_webp_fitted(stream, static_cast<int>(header.width), static_cast<int>(header.height), error);
        std::fclose(stream);
        if (!picture) SDL_SetError("%s: %s", path.c_str(), error.c_str());
        return picture;
    }
    if (header.format == PictureFormat::Jpeg && header.components == 4) {
        std::string error;
        bool clipped = false;
        Surface picture = decode_jpeg_fitted(stream, header.data_bound, static_cast<int>(header.width),
                                             static_cast<int>(header.height), error, clipped);
        std::fclose(stream);
        if (clipped) note_clipped(path, header);
        if (!picture) SDL_SetError("%s: %s", path.c_str(), error.c_str());
        return picture;
    }
    if (screen_order && header.format == PictureFormat::Png) {
        // The common kind, decoded straight into the screen's byte order; any other, and one
        // that does not decode so, goes to SDL_image as before.
        if (Surface picture = decode_plain_png(stream, static_cast<int>(header.width), static_cast<int>(header.height))) {
            std::fclose(stream);
            return picture;
        }
        std::rewind(stream);
    }
    SDL_RWops* source = nullptr;
    BoundedStream* jpeg = nullptr;
    if (header.format == PictureFormat::Jpeg && header.data_bound > 0) {
        source = SDL_AllocRW();
        if (source) {
            struct stat st {};
            jpeg = new BoundedStream{stream, header.data_bound, fstat(fileno(stream), &st) == 0 ? st.st_size : 0, false};
            source->seek = bounded_seek;
            source->read = bounded_read;
            source->write = bounded_write;
            source->close = bounded_close;
            source->hidden.unknown.data1 = jpeg;
        }
    } else {
        source = SDL_RWFromFP(stream, 1);
    }
    if (!source) {
        std::fclose(stream);
        return nullptr;
    }
    // The stream is closed with the reader; the bound's note is read before.
    std::FILE* file = stream;
    bool clipped = false;
    // The extension goes along as IMG_Load passes it, so that SDL_image picks the same decoder.
    Surface picture(IMG_LoadTyped_RW(source, 0, extension.empty() ? nullptr : const_cast<char*>(extension.c_str())));
    if (jpeg) clipped = jpeg->clipped;
    SDL_RWclose(source);
    if (jpeg) std::fclose(file);
    if (clipped) note_clipped(path, header);
    // Whatever a decoder makes of its header, nothing larger than the bound is kept.
    if (picture) {
        if (const std::string why = size_refusal(path, picture->w, picture->h); !why.empty()) {
            refuse(why);
            refused = true;
            picture.reset();
        }
    }
    return picture;
}

// The picture file opened and its header admitted (fitted: to be decoded to a size of its own);
// nothing, with SDL's error set, otherwise. The file is opened once: the header that is checked is
// the header that is decoded.
std::FILE* admitted_stream(const std::string& path, std::string& extension, PictureHeader& header, bool& refused,
                           bool fitted) {
    refused = false;
    std::FILE* stream = open_regular_stream(path);
    if (!stream) {
        SDL_SetError("Couldn't open %s", path.c_str());
        return nullptr;
    }
    extension = file_extension(path).value_or("");
    return admitted(stream, path, extension, header, refused, fitted) ? stream : nullptr;
}

}  // namespace

Surface load_picture(const std::string& path, bool& refused) {
    std::string extension;
    PictureHeader header;
    std::FILE* stream = admitted_stream(path, extension, header, refused, false);
    if (!stream) return nullptr;
    return decode_whole(stream, path, extension, header, refused);
}

Surface load_picture_for_screen(const std::string& path, bool& refused) {
    std::string extension;
    PictureHeader header;
    std::FILE* stream = admitted_stream(path, extension, header, refused, false);
    if (!stream) return nullptr;
    return decode_whole(stream, path, extension, header, refused, true);
}

Surface load_fitted_picture(const std::string& path, int size, bool& refused) {
    if (size <= 0) return load_picture(path, refused);
    std::string extension;
    PictureHeader header;
    std::FILE* stream = admitted_stream(path, extension, header, refused, true);
    if (!stream) return nullptr;
    if (picture_pixels_allowed(header.width, header.height)) return decode_whole(stream, path, extension, header, refused);
    // A picture of more pixels than a whole decode may take, of a kind that comes row by row.
    int w = 0, h = 0;
    fitted_picture_size(header.width, header.height, size, w, h);
    std::rewind(stream);
    std::string error;
    bool clipped = false;
    Surface picture;
    if (header.format == PictureFormat::Jpeg) picture = decode_jpeg_fitted(stream, header.data_bound, w, h, error, clipped);
    else if (header.format == PictureFormat::Png) picture = decode_png_fitted(stream, w, h, error);
    else picture = decode_webp_fitted(stream, w, h, error);
    std::fclose(stream);
    if (clipped) note_clipped(path, header);
    if (!picture) {
        refuse(path + " does not decode: " + error);
        refused = true;
    }
    return picture;
}
