#pragma once
// Every picture that comes from outside the program is read here: file thumbnails, icons, the
// skin's images and underlays, the template. A small file can hold a picture of gigabytes, its
// header can claim data the file does not hold, and SDL_image's decoders read on past the end of
// a file as if it went on. So before anything is decoded the format's header is read within the
// first kPictureHeaderBytes of the file, and the structure the decoder walks (chunks, blocks) is
// checked against what the file holds. A picture larger than kPictureSideMax on a side (SDL_gfx's
// scaling reads past a picture with a side over 32767 pixels) or with more than
// kPicturePixelsMax pixels is left out, and so is every format whose structure is not read here.
#include "hw/surface.h"

#include <cstdio>
#include <string>

inline constexpr int kPictureSideMax = 4096;
// 8 MiB at 32 bits a pixel: the console has 64 MiB in all.
inline constexpr long long kPicturePixelsMax = 2048LL * 1024;
// Where a header must be found, whatever the format.
inline constexpr long long kPictureHeaderBytes = 64 * 1024;

// Png to Pnm are read and decoded; the other named formats are ones SDL_image would decode, which
// are recognised only to be left out by name. Other is no picture at all.
enum class PictureFormat { Other, Png, Jpeg, Gif, Bmp, Tga, Webp, Pnm, Cur, Ico, Lbm, Pcx, Tiff, Xcf, Xpm, Xv };

// What the walk found wrong past the size: the data the picture declares runs past the end of
// the file, or is more than a picture of its size can need (kPictureDataSlack beyond
// kPictureDataPerPixel bytes a pixel; SDL_image reads a WebP whole and walks a GIF's blocks to
// their end). libpng reads every chunk before the image data and the whole of that, so a PNG's
// chunks up to the end of its image data may hold kPictureDataSlack beyond kPngDataMultiple
// times what its rows take inflated (deflate never grows data by half), in at most
// kPngChunksMax chunks besides the image data and as many image data chunks again, plus one a
// row and one a KiB of the rows.
enum class PictureFault { None, PastEnd, TooMuchData };
inline constexpr long long kPictureDataPerPixel = 8;
inline constexpr long long kPictureDataSlack = 1024 * 1024;
inline constexpr long long kPngDataMultiple = 2;
inline constexpr long long kPngChunksMax = 1000;

struct PictureHeader {
    PictureFormat format = PictureFormat::Other;
    bool sized = false;  // the header is sound and gave the size below, at least 1x1
    long long width = 0;
    long long height = 0;
    PictureFault fault = PictureFault::None;  // only looked for in a picture whose size is allowed
    // How the picture's data comes, for decoding it straight to a smaller size: a progressive
    // JPEG, an interlaced PNG and a lossless WebP need the whole picture's worth of memory
    // whatever the size they are drawn at (coefficients, passes, pixels).
    bool whole = false;
    // A JPEG: where its reading stops at the latest, counted from the file's start (see
    // jpeg_data_bound); 0 for other formats.
    long long data_bound = 0;
    int components = 0;  // a JPEG's colour components: 4 for CMYK
};

// What a JPEG's data may take beyond its tables and markers (kPictureDataSlack for those): a
// sequential scan codes a block of 64 samples in at most 210 bytes (a code of up to 16 bits and
// up to 11 bits of value for each coefficient), which byte stuffing may double, and restart
// markers add 2 bytes a block at most: kJpegSequentialBytesPerSample a sample of each component.
// A progressive frame codes each coefficient in up to 14 scans of bands as narrow as one
// coefficient: kJpegProgressiveBytesPerSample. Samples are counted over the picture's size
// rounded up to whole 16x16 blocks, for every component.
inline constexpr long long kJpegSequentialBytesPerSample = 8;
inline constexpr long long kJpegProgressiveBytesPerSample = 128;
long long jpeg_data_bound(long long width, long long height, int components, bool progressive);

// The format SDL_image would decode the stream as (by its first bytes; a TGA, which has no magic
// bytes, by the extension "tga" in any case), the size its header gives and whether its
// structure fits the file. Reads the stream's file from where the stream stands, without moving
// the stream.
PictureHeader read_picture_header(std::FILE* stream, const std::string& extension);
// Whether the format is decoded at all (Png to Pnm).
bool picture_format_read(PictureFormat format);
// Whether a picture of that size may be scaled and drawn: no side over kPictureSideMax.
bool picture_size_allowed(long long width, long long height);
// Whether a picture of that size may be decoded: its sides allowed, and at most kPicturePixelsMax
// pixels.
bool picture_pixels_allowed(long long width, long long height);
// The picture at path as SDL_image decodes it, or nothing: when the path is no regular file, when
// the picture does not decode, or when it is left out before decoding. Each reason for leaving it
// out writes its line with the path:
//   "*** ERROR: %s is a %s picture, a format that is not read\n" (TIFF, ICO, CUR, LBM, PCX, XCF,
//   XPM, XV)
//   "*** ERROR: %s has no readable picture size\n"
//   "*** ERROR: %s is a picture of %lldx%lld pixels, larger than 4096x4096\n"
//   "*** ERROR: %s is a picture of %lldx%lld pixels, more than 2097152 pixels\n"
//   "*** ERROR: %s is a picture whose data runs past the end of the file\n"
//   "*** ERROR: %s holds more data than a picture of %lldx%lld pixels needs\n"
//   "*** ERROR: %s is an empty file\n"
//   "*** ERROR: %s is no picture in a format that is read (a TGA is read only under the extension
//   tga)\n"
// SDL's error text says why in each case. A JPEG is read no further than its data bound: one
// without its end marker before it writes
//   "*** ERROR: %s has no end-of-image marker within the %lld bytes a JPEG of %lldx%lld pixels
//   can take; read no further\n"
// and shows what came before.
Surface load_picture(const std::string& path);
// The same; refused says whether one of those lines was written.
Surface load_picture(const std::string& path, bool& refused);
// The same, for a picture that goes on to into_display_format (hw/display_format.h) before it is
// drawn: a PNG of the common kind comes in the screen's byte order (decode_plain_png), which that
// conversion then takes as it is. Drawn as it is, such a surface would blend through other SDL
// code than SDL_image's, with other roundings.
Surface load_picture_for_screen(const std::string& path, bool& refused);
// What load_picture checks before it decodes, without decoding: true, with the header, when the
// picture would be decoded; otherwise false, with the line written (refused says whether there
// was one) and SDL's error text set as load_picture leaves them.
bool check_picture(const std::string& path, PictureHeader& header, bool& refused);
// The picture at path fitted into a square of size x size pixels, as a thumbnail is drawn. A
// picture of at most kPicturePixelsMax pixels, or a size of 0, is load_picture's. A larger one
// that would be shrunk is decoded straight to the size the icon scaling brings it to
// (fitted_picture_size), never whole, when it is a sequential JPEG, a PNG that is not interlaced
// or a lossy WebP: memory grows with its width. Any other larger picture is refused as
// load_picture refuses it, or, for a progressive JPEG, an interlaced PNG and a lossless WebP,
// with
//   "*** ERROR: %s is %s of %lldx%lld pixels, more than the 2097152 pixels such a picture may
//   have: it is decoded whole\n" (a progressive JPEG, an interlaced PNG, a lossless WebP)
// A picture decoded to the size that does not decode writes
//   "*** ERROR: %s does not decode: %s\n" with the decoder's reason.
Surface load_fitted_picture(const std::string& path, int size, bool& refused);
// The size a picture of w x h pixels takes fitted into a square of size pixels: scaled by the
// smaller of the two ratios, rounded as the scaling rounds (at least 1 pixel a side).
void fitted_picture_size(long long w, long long h, int size, int& fitted_w, int& fitted_h);
