/*
 * Turns JPEG, PNG and WebP files, read from a stdio stream the caller opened, into SDL surfaces.
 * For JPEG and PNG the library delivers one row at a time to a RowFolder, which averages the rows
 * into a smaller or equal output, so the full-size picture is never held in memory; WebP is read
 * whole and scaled by libwebp. Each JPEG or PNG decode has a run record, filled by its public
 * function, used by the run function and its callbacks, and read again afterwards for the picture
 * or the error. A separate path decodes plain 8-bit PNGs at full size straight into their surface.
 */
#include "config/picture_decoders.h"

#include <csetjmp>
#include <cstring>
#include <sys/stat.h>

#include <jpeglib.h>
#include <png.h>
#include <webp/decode.h>

#include <algorithm>

// The masks differ by byte order so that the bytes in memory stand as red, green, blue, alpha on
// either kind of machine. RowFolder::emit and libwebp's MODE_RGBA write bytes, not 32-bit values,
// and rely on this order. Empty when SDL cannot make the surface.
Surface rgba_surface(int w, int h) {
#if SDL_BYTEORDER == SDL_LIL_ENDIAN
    return Surface(SDL_CreateRGBSurface(SDL_SWSURFACE | SDL_SRCALPHA, w, h, 32, 0x000000ff, 0x0000ff00, 0x00ff0000,
                                        0xff000000));
#else
    return Surface(SDL_CreateRGBSurface(SDL_SWSURFACE | SDL_SRCALPHA, w, h, 32, 0xff000000, 0x00ff0000, 0x0000ff00,
                                        0x000000ff));
#endif
}

// Prepares for in_h calls of fold. It shrinks or keeps the size, never enlarges: with no output
// larger than the input, each output column receives at least one input column, so emit never
// divides by zero. False for a size that breaks this, or when the surface cannot be made.
bool RowFolder::start(int in_w, int in_h, int out_w, int out_h, bool alpha) {
    if (in_w <= 0 || in_h <= 0 || out_w <= 0 || out_h <= 0 || out_w > in_w || out_h > in_h) return false;
    in_w_ = in_w;
    in_h_ = in_h;
    out_w_ = out_w;
    out_h_ = out_h;
    alpha_ = alpha;
    row_ = 0;
    rows_in_ = 0;
    column_to_.resize(static_cast<std::size_t>(in_w));
    width_of_.assign(static_cast<std::size_t>(out_w), 0);
    for (int x = 0; x < in_w; ++x) {
        // Shares the input columns out in order. From 5 columns to 2, x = 0, 1, 2 go to column 0
        // and x = 3, 4 to column 1, so width_of_ becomes 3 and 2. The product is taken in long
        // long so that wide pictures do not overflow int.
        const int to = static_cast<int>(static_cast<long long>(x) * out_w / in_w);
        column_to_[static_cast<std::size_t>(x)] = to;
        ++width_of_[static_cast<std::size_t>(to)];
    }
    // Four sums for each output column: red, green, blue, alpha. They need 64 bits, since a colour
    // weighted by alpha adds up to 65025 a pixel and 32 bits would overflow after some 66,000
    // pixels.
    sums_.assign(static_cast<std::size_t>(out_w) * 4, 0);
    out_ = rgba_surface(out_w, out_h);
    return static_cast<bool>(out_);
}

// Adds one input row to the sums. Rows must come top to bottom, each once; rows beyond in_h_ are
// ignored, as is every row when there is no output surface.
void RowFolder::fold(const std::uint8_t* row, int channels) {
    if (!out_ || row_ >= in_h_) return;
    std::uint64_t* sums = sums_.data();
    const int* to = column_to_.data();
    if (alpha_ && channels == 4) {
        for (int x = 0; x < in_w_; ++x, row += 4) {
            // Colours are weighted by their alpha so that invisible pixels do not tint the result.
            // Opaque red beside fully transparent green gives sums 65025, 0, 0, 255: emit makes
            // that red 255, green 0 and alpha (255 + 1) / 2 = 128.
            std::uint64_t* s = sums + 4 * to[x];
            const unsigned a = row[3];
            s[0] += row[0] * a;
            s[1] += row[1] * a;
            s[2] += row[2] * a;
            s[3] += a;
        }
    } else {
        for (int x = 0; x < in_w_; ++x, row += channels) {
            std::uint64_t* s = sums + 4 * to[x];
            s[0] += row[0];
            s[1] += row[1];
            s[2] += row[2];
        }
    }
    ++rows_in_;
    ++row_;
    // The output row this input row belongs to ends where the next input row belongs to another.
    const long long this_out = static_cast<long long>(row_ - 1) * out_h_ / in_h_;
    // Rows are shared out as the columns are. From 5 rows to 2, the third row gives row_ = 3,
    // where 3 * 2 / 5 = 1 differs from 2 * 2 / 5 = 0, so output row 0 is written; the fifth row,
    // being the last, writes row 1.
    if (row_ == in_h_ || static_cast<long long>(row_) * out_h_ / in_h_ != this_out) emit();
}

// Writes the averages of the rows gathered since the last output row, then clears the sums for the
// next. row_ has already moved past the last row folded, hence row_ - 1.
void RowFolder::emit() {
    const int y = static_cast<int>(static_cast<long long>(row_ - 1) * out_h_ / in_h_);
    std::uint8_t* out = static_cast<std::uint8_t*>(out_->pixels) + static_cast<std::ptrdiff_t>(y) * out_->pitch;
    for (int x = 0; x < out_w_; ++x, out += 4) {
        std::uint64_t* s = sums_.data() + 4 * x;
        const std::uint64_t count = static_cast<std::uint64_t>(width_of_[static_cast<std::size_t>(x)]) * rows_in_;
        if (alpha_) {
            const std::uint64_t a = s[3];
            // Dividing by the alpha sum undoes the weighting made in fold; adding half the divisor
            // rounds to nearest. Where all the pixels were transparent the sum is 0, and the
            // colour is set to black instead of dividing by it.
            for (int c = 0; c < 3; ++c) out[c] = static_cast<std::uint8_t>(a ? (s[c] + a / 2) / a : 0);
            out[3] = static_cast<std::uint8_t>((a + count / 2) / count);
        } else {
            for (int c = 0; c < 3; ++c) out[c] = static_cast<std::uint8_t>((s[c] + count / 2) / count);
            out[3] = 255;
        }
        s[0] = s[1] = s[2] = s[3] = 0;
    }
    rows_in_ = 0;
}

// Gives the picture only when every input row was folded, so a decode that stopped early yields
// nothing rather than a half-filled surface. The surface passes to the caller.
Surface RowFolder::finish() {
    if (row_ != in_h_) return nullptr;
    return std::move(out_);
}

// libjpeg and libpng report a fault by calling a function that must not return: it jumps back
// to the one function below that started the decoding, across nothing but the libraries' own C
// frames. Those functions keep everything that outlives a jump in the record they are handed.
namespace {

// --- JPEG ---

constexpr std::size_t kReadBlock = 16 * 1024;

struct JpegSource {
    // Must stay the first member: libjpeg hands back only a pointer to the manager, and the
    // callbacks cast it to the whole JpegSource. The manager of JpegFaults is first for the same
    // reason.
    jpeg_source_mgr manager{};
    std::FILE* file = nullptr;
    long long left = 0;       // bytes that may still be read
    bool more = false;        // the file goes on past the bound
    bool clipped = false;     // a read stopped at the bound
    JOCTET buffer[kReadBlock];
};

struct JpegFaults {
    jpeg_error_mgr manager{};
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX] = {};
};

// Replaces libjpeg's own output function, which would print warnings to the standard error stream.
void jpeg_no_output(j_common_ptr) {}

// The message is formatted before the jump, while libjpeg's record still holds the fault's code
// and parameters; run_jpeg destroys that record after landing.
[[noreturn]] void jpeg_stop(j_common_ptr info) {
    auto* faults = reinterpret_cast<JpegFaults*>(info->err);
    (*info->err->format_message)(info, faults->message);
    std::longjmp(faults->jump, 1);
}

// Nothing to prepare: the manager starts zeroed, with no bytes in its buffer, so libjpeg's first
// read calls source_fill.
void source_start(j_decompress_ptr) {}
void source_end(j_decompress_ptr) {}

// Refills the buffer without reading past the bound. With 20000 bytes allowed, the calls read
// 16384, then 3616, then nothing, and the end marker is supplied. It returns TRUE even at the end,
// so libjpeg never suspends waiting for more input.
boolean source_fill(j_decompress_ptr info) {
    auto* source = reinterpret_cast<JpegSource*>(info->src);
    std::size_t got = 0;
    const std::size_t want = static_cast<std::size_t>(std::min<long long>(kReadBlock, source->left));
    if (want > 0) got = std::fread(source->buffer, 1, want, source->file);
    source->left -= static_cast<long long>(got);
    if (got == 0) {
        // Clipped means that the bound, not the file's end, stopped the reading. A file that ends
        // sooner leaves left above 0 or more false, and does not count.
        if (source->left <= 0 && source->more) source->clipped = true;
        // As libjpeg's own reader does at the end of a file: an end marker stands in.
        source->buffer[0] = 0xff;
        source->buffer[1] = JPEG_EOI;
        got = 2;
    }
    source->manager.next_input_byte = source->buffer;
    source->manager.bytes_in_buffer = got;
    return TRUE;
}

// Skipped bytes are still read, and count against the bound. Skipping 20000 with 16384 in the
// buffer drops those, refills and then drops 3616. Past the end each refill supplies the two
// marker bytes, so the loop still comes to an end.
void source_skip(j_decompress_ptr info, long count) {
    auto* source = reinterpret_cast<JpegSource*>(info->src);
    while (count > 0) {
        if (static_cast<long>(source->manager.bytes_in_buffer) >= count) {
            source->manager.next_input_byte += count;
            source->manager.bytes_in_buffer -= static_cast<std::size_t>(count);
            return;
        }
        count -= static_cast<long>(source->manager.bytes_in_buffer);
        source_fill(info);
    }
}

struct JpegRun {
    jpeg_decompress_struct info{};
    JpegFaults faults;
    JpegSource source;
    int out_w = 0, out_h = 0;
    std::vector<std::uint8_t> row;
    RowFolder folder;
};

// CMYK as Adobe writes it (inverted, which its marker says) or plain, to red, green and blue.
void cmyk_to_rgb(std::uint8_t* row, int width, bool inverted) {
    // Converts in place: three bytes are written for four read, so rgb never overtakes row, and
    // each pixel is copied to locals before it is overwritten. Afterwards the row holds 3 bytes a
    // pixel.
    std::uint8_t* rgb = row;
    for (int x = 0; x < width; ++x, row += 4, rgb += 3) {
        unsigned c = row[0], m = row[1], y = row[2], k = row[3];
        if (!inverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        // With the values inverted, 255 means no ink, so a colour is its own share of light times
        // black's. Cyan 128 and black 128 give (16384 + 127) / 255 = 64.
        rgb[0] = static_cast<std::uint8_t>((c * k + 127) / 255);
        rgb[1] = static_cast<std::uint8_t>((m * k + 127) / 255);
        rgb[2] = static_cast<std::uint8_t>((y * k + 127) / 255);
    }
}

// Decodes into run.folder; false with the reason in run.faults.message. The error manager is set
// before jpeg_create_decompress, which keeps that pointer but clears the rest of the record; the
// source is therefore attached after it.
bool run_jpeg(JpegRun& run) {
    jpeg_decompress_struct& info = run.info;
    info.err = jpeg_std_error(&run.faults.manager);
    run.faults.manager.error_exit = jpeg_stop;
    run.faults.manager.output_message = jpeg_no_output;
    jpeg_create_decompress(&info);
    // setjmp gives 0 when first called; a fault in any later libjpeg call returns here with 1, and
    // the decoder is released in this one place.
    if (setjmp(run.faults.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    run.source.manager.init_source = source_start;
    run.source.manager.fill_input_buffer = source_fill;
    run.source.manager.skip_input_data = source_skip;
    run.source.manager.resync_to_restart = jpeg_resync_to_restart;
    run.source.manager.term_source = source_end;
    info.src = &run.source.manager;
    jpeg_read_header(&info, TRUE);
    // The smallest of libjpeg's scales (1/8, 1/4, 1/2, whole) that still gives at least the size.
    info.scale_denom = 8;
    // For 4000 x 3000 asked for at 500 x 400, 1/8 gives 500 x 375, too low, so 1/4 with 1000 x 750
    // is taken and the folder does the rest. When even the whole size is too small the loop ends
    // at 8/8 and folder.start refuses it below.
    for (unsigned scale : {1u, 2u, 4u, 8u}) {
        info.scale_num = scale;
        jpeg_calc_output_dimensions(&info);
        if (static_cast<int>(info.output_width) >= run.out_w && static_cast<int>(info.output_height) >= run.out_h) break;
    }
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    // libjpeg turns YCCK into CMYK but neither into RGB, so such pictures are taken as CMYK and
    // converted row by row here.
    info.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    jpeg_start_decompress(&info);
    const int width = static_cast<int>(info.output_width);
    run.row.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(info.output_components));
    if (info.output_components != (cmyk ? 4 : 3) ||
        !run.folder.start(width, static_cast<int>(info.output_height), run.out_w, run.out_h, false)) {
        std::strcpy(run.faults.message, "the JPEG's scaled size is smaller than the size asked for");
        jpeg_destroy_decompress(&info);
        return false;
    }
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = run.row.data();
        if (jpeg_read_scanlines(&info, &row, 1) != 1) break;
        if (cmyk) cmyk_to_rgb(run.row.data(), width, info.saw_Adobe_marker);
        // Three channels in both cases, as cmyk_to_rgb has already packed its row.
        run.folder.fold(run.row.data(), 3);
    }
    // Decoded: nothing after the last row is read, an end marker or anything else.
    jpeg_destroy_decompress(&info);
    return true;
}

// --- PNG ---

struct PngRun {
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::FILE* file = nullptr;
    int out_w = 0, out_h = 0;
    std::vector<std::uint8_t> row;
    RowFolder folder;
    // Stays empty unless png_stop ran, by which decode_png_fitted tells a fault from libpng's
    // records not being made.
    std::string message;
};

// Copies the text into the record first, since it may lie in a frame of libpng's that the jump
// abandons.
[[noreturn]] void png_stop(png_structp png, png_const_charp message) {
    auto* run = static_cast<PngRun*>(png_get_error_ptr(png));
    run->message = message ? message : "libpng failed";
    png_longjmp(png, 1);
}

void png_quiet(png_structp, png_const_charp) {}

// libpng's two records for one reading, its faults and warnings handed to stop and warn with
// faults; false, with nothing held, when they cannot be made. The caller sets its jump at once.
bool open_png(png_structp& png, png_infop& info, void* faults, png_error_ptr stop, png_error_ptr warn) {
    png = png_create_read_struct(PNG_LIBPNG_VER_STRING, faults, stop, warn);
    if (!png) return false;
    info = png_create_info_struct(png);
    if (info) return true;
    png_destroy_read_struct(&png, nullptr, nullptr);
    return false;
}

// Decodes into run.folder. The checks made here raise png_error too, so they leave through
// png_stop and the setjmp branch like libpng's own faults, with their text kept and the records
// released there.
bool run_png(PngRun& run) {
    if (!open_png(run.png, run.info, &run, png_stop, png_quiet)) return false;
    if (setjmp(png_jmpbuf(run.png))) {
        png_destroy_read_struct(&run.png, &run.info, nullptr);
        return false;
    }
    png_init_io(run.png, run.file);
    png_read_info(run.png, run.info);
    const int colour = png_get_color_type(run.png, run.info);
    const int depth = png_get_bit_depth(run.png, run.info);
    const bool transparency = png_get_valid(run.png, run.info, PNG_INFO_tRNS) != 0;
    // The folder needs finished rows from top to bottom, while an interlaced PNG delivers its rows
    // in several partial passes.
    if (png_get_interlace_type(run.png, run.info) != PNG_INTERLACE_NONE) png_error(run.png, "the PNG is interlaced");
    // Every kind to 8-bit red, green and blue, and alpha where the picture has any.
    if (colour == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(run.png);
    if (colour == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(run.png);
    if (transparency) png_set_tRNS_to_alpha(run.png);
    if (depth == 16) png_set_strip_16(run.png);
    if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(run.png);
    // Judged from the file's own colour type, before the conversions. A palette picture has no
    // alpha bit and gets four channels only through its tRNS chunk.
    const bool alpha = transparency || (colour & PNG_COLOR_MASK_ALPHA);
    const int channels = alpha ? 4 : 3;
    // Must follow the conversions requested above: only then do the row size and channels that
    // libpng reports describe the converted rows.
    png_read_update_info(run.png, run.info);
    const int width = static_cast<int>(png_get_image_width(run.png, run.info));
    const int height = static_cast<int>(png_get_image_height(run.png, run.info));
    // png_read_row writes a full row without knowing the buffer's size, so the size must match: a
    // row of 800 pixels with alpha is 3200 bytes.
    if (png_get_rowbytes(run.png, run.info) != static_cast<std::size_t>(width) * channels)
        png_error(run.png, "the PNG's rows are not of 8-bit channels");
    run.row.resize(static_cast<std::size_t>(width) * channels);
    if (!run.folder.start(width, height, run.out_w, run.out_h, alpha)) png_error(run.png, "no picture of the size asked for");
    for (int y = 0; y < height; ++y) {
        png_read_row(run.png, run.row.data(), nullptr);
        run.folder.fold(run.row.data(), channels);
    }
    // Decoded: the chunks after the image data are not read.
    png_destroy_read_struct(&run.png, &run.info, nullptr);
    return true;
}

// A plain PNG decoded whole, straight into the surface that holds it.
struct PlainPngRun {
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::FILE* file = nullptr;
    int w = 0, h = 0;
    Surface picture;
    std::vector<png_bytep> rows;
    std::string warnings;
};

// The reason is dropped: decode_plain_png reports a failure only by returning nothing.
[[noreturn]] void plain_png_stop(png_structp png, png_const_charp) { png_longjmp(png, 1); }

// Warnings are gathered, not printed, so that a decode that fails leaves no lines behind.
void plain_png_warning(png_structp png, png_const_charp message) {
    auto* run = static_cast<PlainPngRun*>(png_get_error_ptr(png));
    run->warnings += "libpng warning: ";
    run->warnings += message ? message : "";
    run->warnings += "\n";
}

// Decodes only a PNG that needs no conversion beyond the order of its colours and has exactly the
// size w x h. Anything else is turned down before a surface is made.
bool run_plain_png(PlainPngRun& run) {
    if (!open_png(run.png, run.info, &run, plain_png_stop, plain_png_warning)) return false;
    if (setjmp(png_jmpbuf(run.png))) {
        png_destroy_read_struct(&run.png, &run.info, nullptr);
        return false;
    }
#ifdef PNG_IGNORE_ADLER32
    // The sum costs an eighth of the decode; a damaged stream still fails inflating or its CRCs.
    png_set_option(run.png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
#endif
    png_init_io(run.png, run.file);
    png_read_info(run.png, run.info);
    const int colour = png_get_color_type(run.png, run.info);
    const bool plain = png_get_bit_depth(run.png, run.info) == 8 &&
                       (colour == PNG_COLOR_TYPE_RGB || colour == PNG_COLOR_TYPE_RGB_ALPHA) &&
                       png_get_interlace_type(run.png, run.info) == PNG_INTERLACE_NONE &&
                       !png_get_valid(run.png, run.info, PNG_INFO_tRNS) &&
                       static_cast<int>(png_get_image_width(run.png, run.info)) == run.w &&
                       static_cast<int>(png_get_image_height(run.png, run.info)) == run.h;
    const int channels = colour == PNG_COLOR_TYPE_RGB_ALPHA ? 4 : 3;
    if (plain) {
        // The surface's masks put blue in the lowest byte, which comes first in memory on the
        // little-endian machines this path serves, so libpng must deliver blue first.
        png_set_bgr(run.png);
        png_read_update_info(run.png, run.info);
    }
    if (!plain || png_get_rowbytes(run.png, run.info) != static_cast<std::size_t>(run.w) * channels) {
        png_destroy_read_struct(&run.png, &run.info, nullptr);
        return false;
    }
    // The surface SDL_image makes for such a picture, with red and blue the other way round.
    run.picture.reset(SDL_CreateRGBSurface(SDL_SWSURFACE, run.w, run.h, channels * 8, 0x00ff0000, 0x0000ff00,
                                           0x000000ff, channels == 4 ? 0xff000000 : 0));
    if (!run.picture) {
        png_destroy_read_struct(&run.png, &run.info, nullptr);
        return false;
    }
    // Rows are placed by the surface's pitch, which may exceed the pixels' bytes: 5 pixels of 3
    // bytes take 15, and SDL pads the row to 16.
    run.rows.resize(static_cast<std::size_t>(run.h));
    for (int y = 0; y < run.h; ++y)
        run.rows[static_cast<std::size_t>(y)] = static_cast<png_bytep>(run.picture->pixels) + y * run.picture->pitch;
    png_read_image(run.png, run.rows.data());
    // As SDL_image does, nothing after the image data is read.
    png_destroy_read_struct(&run.png, &run.info, nullptr);
    return true;
}

}  // namespace

// Nothing comes back for a PNG that is not plain, is damaged or differs in size, and on big-endian
// machines. The stream is read from where it stands and is neither rewound nor closed, so after a
// refusal it may stand further on.
Surface decode_plain_png(std::FILE* file, int w, int h) {
#if SDL_BYTEORDER == SDL_LIL_ENDIAN
    PlainPngRun run;
    run.file = file;
    run.w = w;
    run.h = h;
    if (!run_plain_png(run)) return nullptr;
    std::fputs(run.warnings.c_str(), stderr);
    return std::move(run.picture);
#else
    (void)file, (void)w, (void)h;
    return nullptr;
#endif
}

// Reads at most data_bound bytes of the file. The error is set only when nothing is returned,
// whereas clipped can be true beside a picture: libjpeg fills in what a shortened file lacks.
Surface decode_jpeg_fitted(std::FILE* file, long long data_bound, int out_w, int out_h, std::string& error,
                           bool& clipped) {
    clipped = false;
    // On the heap because the record carries the 16 KiB read buffer and the decoder's state.
    auto run = std::make_unique<JpegRun>();
    run->source.file = file;
    run->source.left = data_bound;
    struct stat st {};
    // When the file's size cannot be found, more stays false and clipped is never reported.
    run->source.more = fstat(fileno(file), &st) == 0 && st.st_size > data_bound;
    run->out_w = out_w;
    run->out_h = out_h;
    const bool decoded = run_jpeg(*run);
    clipped = run->source.clipped;
    if (!decoded) {
        error = run->faults.message;
        return nullptr;
    }
    Surface picture = run->folder.finish();
    if (!picture) error = "the JPEG ended before its last row";
    return picture;
}

Surface decode_png_fitted(std::FILE* file, int out_w, int out_h, std::string& error) {
    PngRun run;
    run.file = file;
    run.out_w = out_w;
    run.out_h = out_h;
    if (!run_png(run)) {
        error = run.message.empty() ? "libpng could not start" : run.message;
        return nullptr;
    }
    Surface picture = run.folder.finish();
    if (!picture) error = "the PNG ended before its last row";
    return picture;
}

// Reads the whole file into memory first, with the stream expected at its start: a read shorter
// than the file's size is an error.
Surface decode_webp_fitted(std::FILE* file, int out_w, int out_h, std::string& error) {
    struct stat st {};
    if (fstat(fileno(file), &st) != 0 || st.st_size <= 0) {
        error = "the WebP could not be read";
        return nullptr;
    }
    std::vector<std::uint8_t> data(static_cast<std::size_t>(st.st_size));
    if (std::fread(data.data(), 1, data.size(), file) != data.size()) {
        error = "the WebP could not be read";
        return nullptr;
    }
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config) || WebPGetFeatures(data.data(), data.size(), &config.input) != VP8_STATUS_OK) {
        error = "the WebP's header does not decode";
        return nullptr;
    }
    const bool whole = out_w == config.input.width && out_h == config.input.height;
    // A lossless picture (format 2) is taken only at its own size; one that would need scaling is
    // refused, as is an animation.
    if (config.input.has_animation || (config.input.format == 2 && !whole)) {
        error = config.input.has_animation ? "the WebP is animated" : "the WebP is lossless";
        return nullptr;
    }
    Surface picture = rgba_surface(out_w, out_h);
    if (!picture) {
        error = SDL_GetError();
        return nullptr;
    }
    // libwebp scales while it decodes, to exactly out_w x out_h, so no RowFolder is needed.
    config.options.use_scaling = whole ? 0 : 1;
    config.options.scaled_width = out_w;
    config.options.scaled_height = out_h;
    config.output.colorspace = MODE_RGBA;
    // libwebp writes straight into the surface's pixels, with no copy after. Since the memory is
    // marked as external, WebPFreeDecBuffer leaves it alone and the surface keeps it.
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = static_cast<std::uint8_t*>(picture->pixels);
    config.output.u.RGBA.stride = picture->pitch;
    config.output.u.RGBA.size = static_cast<std::size_t>(picture->pitch) * static_cast<std::size_t>(out_h);
    const VP8StatusCode status = WebPDecode(data.data(), data.size(), &config);
    WebPFreeDecBuffer(&config.output);
    if (status != VP8_STATUS_OK) {
        error = "libwebp could not decode it (status " + std::to_string(static_cast<int>(status)) + ")";
        return nullptr;
    }
    return picture;
}
