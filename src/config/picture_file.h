#pragma once
// Every picture that comes from outside the program is read here: file thumbnails, icons, the
// skin's images and underlays, the template. A small file can hold a picture of gigabytes, and
// SDL_gfx's scaling reads past a picture with a side over 32767 pixels, so the size is read from
// the header before anything is decoded, and a picture larger than kPictureSideMax on a side is
// left out.
#include "render/surface.h"

#include <cstdio>
#include <string>

inline constexpr int kPictureSideMax = 4096;

enum class PictureFormat { Other, Png, Jpeg, Gif, Bmp, Tga };

struct PictureHeader {
    PictureFormat format = PictureFormat::Other;
    bool sized = false;  // the header is sound and gave the size below, at least 1x1
    long long width = 0;
    long long height = 0;
};

// The format SDL_image would decode the stream as (by its first bytes; a TGA, which has no magic
// bytes, by the extension "tga" in any case), and the size its header gives. Reads the stream
// from where it stands.
PictureHeader read_picture_header(std::FILE* stream, const std::string& extension);
// Whether a picture of that size may be decoded and drawn: no side over kPictureSideMax.
bool picture_size_allowed(long long width, long long height);
// The picture at path as SDL_image decodes it, or nothing: when the path is no regular file, when
// the picture does not decode, when its header is unreadable, or when it is too large. The last
// two write "*** ERROR: %s has no readable picture size\n" or "*** ERROR: %s is a picture of
// %lldx%lld pixels, larger than 4096x4096\n" with the path. SDL's error text says why.
Surface load_picture(const std::string& path);
