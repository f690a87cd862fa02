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
};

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
// SDL's error text says why in each case.
Surface load_picture(const std::string& path);
// The same; refused says whether one of those lines was written.
Surface load_picture(const std::string& path, bool& refused);
// What load_picture checks before it decodes, without decoding: true, with the header, when the
// picture would be decoded; otherwise false, with the line written (refused says whether there
// was one) and SDL's error text set as load_picture leaves them.
bool check_picture(const std::string& path, PictureHeader& header, bool& refused);
