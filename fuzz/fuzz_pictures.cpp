// Feeds pictures to the road every picture from outside takes: the header check and the decoding
// (load_fitted_picture at the icon size, which decodes a big one straight to it, and load_picture
// through load_image), the conversion of the skin's images (load_image), the icon scaling of the scan
// and the menus (scale_icon) and the stretching of underlays (scale_surface). An input is
//
//   input := mode icon-size stretch-width(2) stretch-height(2) rest
//
// and the mode byte says what the rest is:
//   0-95    the bytes of a file, named with the extension (mode % 6) of png jpg gif bmp tga none
//   96-191  a PNG: width(4) height(4) bit-depth colour-type interlace, then its rows, which this
//           program compresses and wraps in chunks with their checksums, so that the decoder
//           reads them whatever the sizes say
//   192-255 the header of a JPEG, GIF, BMP, TGA, lossless WebP or PNM (mode % 6) claiming width(2)
//           height(2), then the rest as the file's data
#include "config/picture_file.h"
#include "config/skin.h"
#include "fuzz_support.h"
#include "render/primitives.h"

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr const char* kWho = "fuzz_pictures";

// What every input starts from: made once in LLVMFuzzerInitialize, kept for the whole run.
struct FuzzGround {
    std::string base;
    FuzzArguments arguments;
};

FuzzGround& ground() {
    static FuzzGround the_ground;
    return the_ground;
}

void remove_base() { remove_fuzz_folder(ground().base); }

FuzzBytes png_of(FuzzCursor& in) {
    const std::uint32_t width = in.big32();
    const std::uint32_t height = in.big32();
    const std::uint8_t depth = static_cast<std::uint8_t>(in.byte());
    const std::uint8_t colour = static_cast<std::uint8_t>(in.byte());
    const std::uint8_t interlace = static_cast<std::uint8_t>(in.byte() & 1);
    return make_png(width, height, depth, colour, interlace, in.rest());
}

FuzzBytes header_of(unsigned kind, FuzzCursor& in) {
    const unsigned w = in.big16();
    const unsigned h = in.big16();
    FuzzBytes file;
    switch (kind) {
        case 0:  // JPEG: the start, a frame header, then the data
            file = {0xff, 0xd8, 0xff, 0xc0, 0, 17, 8, std::uint8_t(h >> 8), std::uint8_t(h), std::uint8_t(w >> 8),
                    std::uint8_t(w), 3, 1, 0x22, 0, 2, 0x11, 1, 3, 0x11, 1};
            break;
        case 1:  // GIF: the screen, no colour table, then an image of that size
            file = {'G', 'I', 'F', '8', '9', 'a'};
            put_little16(file, w);
            put_little16(file, h);
            file.insert(file.end(), {0, 0, 0, ',', 0, 0, 0, 0});
            put_little16(file, w);
            put_little16(file, h);
            file.push_back(0);
            break;
        case 2:  // BMP with the 40-byte information header
            file = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0};
            put_little16(file, w);
            put_little16(file, 0);
            put_little16(file, h);
            put_little16(file, 0);
            file.insert(file.end(), {1, 0, 24, 0});
            file.insert(file.end(), 24, 0);
            break;
        case 3:  // TGA, uncompressed true colour
            file = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
            put_little16(file, w);
            put_little16(file, h);
            file.insert(file.end(), {32, 8});
            break;
        case 4: {  // lossless WebP: the RIFF length is the rest's, the sides less one in 14 bits each
            const std::size_t rest = in.size - std::min(in.at, in.size);
            file = {'R', 'I', 'F', 'F'};
            put_little16(file, static_cast<unsigned>((rest + 17) & 0xffff));
            put_little16(file, static_cast<unsigned>((rest + 17) >> 16));
            file.insert(file.end(), {'W', 'E', 'B', 'P', 'V', 'P', '8', 'L'});
            put_little16(file, static_cast<unsigned>((rest + 5) & 0xffff));
            put_little16(file, static_cast<unsigned>((rest + 5) >> 16));
            file.push_back(0x2f);
            const std::uint32_t sides = ((w - 1) & 0x3fff) | (((h - 1) & 0x3fff) << 14);
            put_little16(file, sides & 0xffff);
            put_little16(file, sides >> 16);
            break;
        }
        default: {  // binary grey PNM
            const std::string text = "P5\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n";
            file.assign(text.begin(), text.end());
            break;
        }
    }
    const FuzzBytes rest = in.rest();
    file.insert(file.end(), rest.begin(), rest.end());
    return file;
}

const char* const kExtensions[] = {".png", ".jpg", ".gif", ".bmp", ".tga", ""};
const char* const kHeaderExtensions[] = {".jpg", ".gif", ".bmp", ".tga", ".webp", ".pnm"};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    take_fuzz_arguments(ground().arguments, argc, argv);
    start_fuzz_sdl(kWho, 0);
    ground().base = make_fuzz_folder(kWho, "quillmate-fuzz-pictures-");
    std::atexit(remove_base);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzCursor in{data, size};
    const unsigned mode = in.byte();
    const int icon_size = static_cast<int>(in.byte()) * 3;  // up to beyond the 512 that is no size
    const int stretch_w = static_cast<int>(in.big16()) - 100;
    const int stretch_h = static_cast<int>(in.big16()) - 100;

    std::string name = ground().base + "/picture";
    FuzzBytes file;
    if (mode < 96) {
        file = in.rest();
        name += kExtensions[mode % 6];
    } else if (mode < 192) {
        file = png_of(in);
        name += ".png";
    } else {
        file = header_of(mode % 6, in);
        name += kHeaderExtensions[mode % 6];
    }
    write_fuzz_file(name, file.data(), file.size());

    // The road of a file's thumbnail: loaded at the icon size (a big picture decoded straight to
    // it), brought to the icon size, converted.
    bool refused = false;
    if (Surface picture = load_fitted_picture(name, fitted_size(icon_size), refused)) {
        const Surface scaled = scale_icon(picture.get(), icon_size);
        Surface converted(SDL_DisplayFormatAlpha(scaled ? scaled.get() : picture.get()));
    }
    // The road of a skin's underlay: loaded and converted, then stretched to a cell's width.
    if (Surface image = load_image(name)) {
        Surface stretched(scale_surface(image.get(), stretch_w, stretch_h > 0 ? stretch_h : image->h));
    }
    unlink(name.c_str());
    return 0;
}
