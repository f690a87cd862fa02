#pragma once
// Decoders that bring a picture straight to a smaller size, row by row, so that a picture of
// 4096x4096 drawn as a thumbnail never takes its whole size in memory: a JPEG through libjpeg's
// scaled decoding, then folded; a PNG through libpng, each row folded into the smaller picture
// as it arrives; a lossy WebP through libwebp's own scaling. What they read has been walked by
// read_picture_header first. Each gives a 32-bit surface with alpha of exactly the size asked
// for, or nothing with the decoder's reason in error.
#include "hw/surface.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// Folds rows of a picture of in_w x in_h pixels into one of out_w x out_h (each no larger): every
// pixel of the smaller picture is the mean of the box of pixels it stands for, their colours
// weighted by their alpha, so that transparent pixels give no colour. Holds one row of sums.
class RowFolder {
public:
    // False when the sizes are no smaller picture, or its surface could not be made.
    bool start(int in_w, int in_h, int out_w, int out_h, bool alpha);
    // The next row: in_w pixels of channels bytes each, red, green, blue (and alpha when channels
    // is 4; it counts only when start was told the picture has alpha).
    void fold(const std::uint8_t* row, int channels);
    // The smaller picture once every row has been folded; nothing before.
    Surface finish();

private:
    void emit();

    int in_w_ = 0, in_h_ = 0, out_w_ = 0, out_h_ = 0;
    bool alpha_ = false;
    int row_ = 0;      // input rows folded
    int rows_in_ = 0;  // of those, the rows in the current output row
    std::vector<int> column_to_;       // the output column of each input column
    std::vector<std::uint32_t> width_of_;  // how many input columns each output column takes
    std::vector<std::uint64_t> sums_;  // four a column: red, green, blue (times alpha), alpha
    Surface out_;
};

// A sequential JPEG read no further than data_bound bytes (clipped says whether it was cut there
// before its data ended).
Surface decode_jpeg_fitted(std::FILE* file, long long data_bound, int out_w, int out_h, std::string& error,
                           bool& clipped);
// A PNG that is not interlaced.
Surface decode_png_fitted(std::FILE* file, int out_w, int out_h, std::string& error);
// A PNG of 8-bit red, green and blue samples, with alpha or without, neither interlaced nor with a
// transparency chunk, decoded whole as SDL_image decodes it (the same size and depth, and the
// pixels' colours), but with its bytes blue, green, red and alpha in memory, the order the screen's
// format keeps them in on a little-endian machine, and without checking the image data's Adler-32
// sum (the chunks' CRCs are checked): the masks say so. Nothing for any other kind, on a
// big-endian machine, or for a PNG that does not decode; then SDL_image decodes it. The warnings
// libpng gives are written as SDL_image's libpng writes them, once the picture has decoded.
Surface decode_plain_png(std::FILE* file, int w, int h);
// A lossy WebP, or any still WebP at its own size: the file is read whole (its length has been
// checked against what a picture of its size may take) and decoded by libwebp at the size.
Surface decode_webp_fitted(std::FILE* file, int out_w, int out_h, std::string& error);
// A 32-bit surface with alpha whose bytes lie red, green, blue, alpha in memory.
Surface rgba_surface(int w, int h);
