#pragma once
// Pictures of any size in small files, as a hostile memory card or skin holds them: PNGs whose
// rows are all zero (compressed, so 16000x60000 fits in about 120 KB), and bare headers of the
// other formats that claim a size. Also the process's peak memory, to show that a picture was
// never decoded.
#include <string>
#include <utility>
#include <vector>

// A PNG of w x h at the bit depth and colour type (0 grey, 2 RGB, 3 palette, 4 grey+alpha,
// 6 RGBA), every pixel zero.
void write_zero_png(const std::string& path, long long w, long long h, int bit_depth = 8, int colour_type = 6);
// A PNG that libpng decodes, every pixel zero, built to the parts given: the chunks before the
// image data (after a PLTE of 2^depth entries when the colour type is 3), the image data in
// chunks of at most data_chunk_bytes (all in one when 0) followed by empty_data_chunks empty ones,
// and data_tail zero bytes after the compressed rows inside the image data.
struct PngParts {
    long long w = 1;
    long long h = 1;
    int bit_depth = 8;
    int colour_type = 6;
    bool interlaced = false;
    std::vector<std::pair<std::string, std::string>> chunks;  // type and data
    long long data_chunk_bytes = 0;
    long long empty_data_chunks = 0;
    long long data_tail = 0;
};
void write_png(const std::string& path, const PngParts& parts);
// Deflated (zlib) bytes, as zTXt, iTXt and iCCP chunks hold them.
std::string deflated(const std::string& bytes);

// The start of a file of each kind, claiming a picture of w x h; nothing decodable follows.
void write_jpeg_header(const std::string& path, int w, int h);
void write_gif_header(const std::string& path, int w, int h);
void write_bmp_header(const std::string& path, long long w, long long h);
void write_tga_header(const std::string& path, int w, int h);
// A WebP's start: "RIFF" with the length riff_length, "WEBP" and a first chunk of the kind ' '
// (lossy), 'L' (lossless) or 'X' (extended) giving w x h; then filler up to file_length bytes.
void write_webp_header(const std::string& path, char kind, int w, int h, long long riff_length,
                       long long file_length);
// A PNG of w x h whose first IDAT chunk claims `claimed` bytes and holds 900 of them.
void write_png_claiming_data(const std::string& path, int w, int h, long long claimed);
// A GIF of w x h whose image data is `blocks` blocks of one byte each, then its end.
void write_gif_of_small_blocks(const std::string& path, int w, int h, long long blocks);
// A file of `length` bytes that starts with bytes and holds nothing (zeros) after them; sparse
// where the file system allows.
void write_sparse_file(const std::string& path, const std::string& bytes, long long length);

// The growth of the process's resident memory over its level when the measure was made, in
// megabytes: the kernel's high-water mark is reset at the start. Holds -1 when the system does
// not let the mark be reset.
class PeakMemory {
public:
    PeakMemory();
    long long growth_mb() const;

private:
    long long start_kb_ = -1;
};

// Runs ImageMagick's convert (/usr/bin/convert) with the arguments, no shell between; whether it
// ended with status 0.
bool run_convert(const std::vector<std::string>& arguments);
// A picture of w x h whose bytes (red, green, blue, alpha, row by row) are rgba, written by
// convert with the options before the output path (its extension, or kind, as "PNG8:", chooses
// the format); whether it was written.
bool convert_rgba(const std::string& path, int w, int h, const std::vector<unsigned char>& rgba,
                  const std::vector<std::string>& options, const std::string& kind = "");
