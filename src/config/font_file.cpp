/*
 * Opens a font from the built-in bytes or from a regular file, handing the source on to SDL_ttf,
 * which closes it with the font.
 */
#include "config/font_file.h"

#include "config/builtin_files.h"
#include "config/regular_file.h"

FontFace open_font(const std::string& path, int size) {
    if (path == kBuiltinFontPath) {
        const BuiltinFile* font = builtin_font();
        SDL_RWops* source = font ? SDL_RWFromConstMem(font->bytes, static_cast<int>(font->size)) : nullptr;
        return FontFace(source ? TTF_OpenFontRW(source, 1, size) : nullptr);
    }
    std::FILE* stream = open_regular_stream(path);
    if (!stream) {
        SDL_SetError("Couldn't open %s", path.c_str());
        return nullptr;
    }
    SDL_RWops* source = SDL_RWFromFP(stream, 1);
    if (!source) {
        // No SDL_RWops took over the stream, so it is closed here; later TTF_OpenFontRW closes the
        // source, even on failure.
        std::fclose(stream);
        return nullptr;
    }
    return FontFace(TTF_OpenFontRW(source, 1, size));
}
