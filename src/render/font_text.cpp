/*
 * Measures and renders a text that may need several fonts. text_units turns it into 16-bit units;
 * without fallbacks these go to SDL_ttf in one call, otherwise runs_of cuts them into stretches of
 * one font each. text_size and render_font_text share that split, so a width is summed over the
 * same runs that are drawn. Several runs are rendered apart and copied by joined into one new
 * surface, which the caller receives as a raw pointer.
 */
#include "render/font_text.h"

#include "config/text_characters.h"

#include <algorithm>
#include <cstring>

namespace {

// A run of characters that one font draws.
struct Run {
    TTF_Font* face;
    std::vector<Uint16> units;  // ended by 0
};

// The fallbacks are tried in their order, and empty entries are skipped. A unit no font provides
// goes back to the first font, which draws its box for it.
TTF_Font* face_for(const TextFace& face, Uint16 unit) {
    if (!face.fallbacks || face.fallbacks->empty() || TTF_GlyphIsProvided(face.face, unit)) return face.face;
    for (const SharedFont& fallback : *face.fallbacks)
        if (fallback && TTF_GlyphIsProvided(fallback.get(), unit)) return fallback.get();
    return face.face;
}

std::vector<Run> runs_of(const TextFace& face, const std::vector<Uint16>& units) {
    std::vector<Run> runs;
    // The bound leaves out the closing 0, which is no character to look up; each run gets its own
    // below.
    for (std::size_t i = 0; i + 1 < units.size(); ++i) {
        TTF_Font* font = face_for(face, units[i]);
        // Only neighbours share a run: two letters of the first font, one of a fallback and
        // another of the first make three runs, which keeps the text's order.
        if (runs.empty() || runs.back().face != font) runs.push_back(Run{font, {}});
        runs.back().units.push_back(units[i]);
    }
    for (Run& run : runs) run.units.push_back(0);
    return runs;
}

SDL_Surface* render_units(TTF_Font* face, const Uint16* units, SDL_Color foreground, SDL_Color background, int mode) {
    if (mode == 0) return TTF_RenderUNICODE_Solid(face, units, foreground);
    if (mode == 1) return TTF_RenderUNICODE_Shaded(face, units, foreground, background);
    return TTF_RenderUNICODE_Blended(face, units, foreground);
}

// The runs' renderings side by side on the first font's baseline, in the first one's format
// (SDL_ttf gives every run of one mode and colours the same format and palette). The pixels are
// copied as they are: pixel 0 is the ground in each mode.
SDL_Surface* joined(const std::vector<Run>& runs, std::vector<Surface>& parts) {
    // The highest ascent sets the common baseline, so no part starts above the surface. With
    // ascents 12 and 15, the first part begins at row 3; if they are 16 and 20 high, the surface
    // is max(3 + 16, 20) = 20 rows.
    int ascent = 0;
    for (const Run& run : runs) ascent = std::max(ascent, TTF_FontAscent(run.face));
    int w = 0, h = 0;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        w += parts[i]->w;
        h = std::max(h, ascent - TTF_FontAscent(runs[i].face) + parts[i]->h);
    }
    const SDL_Surface* first = parts.front().get();
    const SDL_PixelFormat* f = first->format;
    SDL_Surface* out = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, f->BitsPerPixel, f->Rmask, f->Gmask, f->Bmask, f->Amask);
    if (!out) return nullptr;
    // The copied bytes of a palette format are indexes, so they need the same colours here; the
    // colour key likewise has to be carried over, or the ground would be drawn as a solid box.
    if (f->palette) SDL_SetColors(out, f->palette->colors, 0, f->palette->ncolors);
    if (first->flags & SDL_SRCCOLORKEY) SDL_SetColorKey(out, SDL_SRCCOLORKEY, f->colorkey);
    SDL_FillRect(out, nullptr, 0);
    const int bytes = f->BytesPerPixel;
    int x = 0;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        SDL_Surface* part = parts[i].get();
        const int top = ascent - TTF_FontAscent(runs[i].face);
        // Rows are copied byte for byte, which needs equal pixel sizes. A part of another size is
        // left blank but still takes its width.
        if (part->format->BytesPerPixel == bytes) {
            SDL_LockSurface(part);
            for (int row = 0; row < part->h && top + row < h; ++row)
                std::memcpy(static_cast<Uint8*>(out->pixels) + (top + row) * out->pitch + x * bytes,
                            static_cast<const Uint8*>(part->pixels) + row * part->pitch,
                            static_cast<std::size_t>(part->w * bytes));
            SDL_UnlockSurface(part);
        }
        x += part->w;
    }
    return out;
}

}  // namespace

std::vector<Uint16> text_units(const std::string& text) {
    std::vector<Uint16> units;
    units.reserve(text.size() + 1);
    for (CharacterReader reader(text); !reader.done();) {
        const char32_t c = reader.next();
        units.push_back(c > 0xFFFF || c == 0xFEFF || c == 0xFFFE ? Uint16{0xFFFF} : static_cast<Uint16>(c));
    }
    units.push_back(0);
    return units;
}

int text_size(TextFace face, const std::string& text, int* w, int* h) {
    int width = 0, height = 0;
    // Either pointer may be null. On failure both results are 0, even when some runs were already
    // added to the width.
    const auto answer = [&](int status) {
        if (w) *w = status == 0 ? width : 0;
        if (h) *h = status == 0 ? height : 0;
        return status;
    };
    if (!face) return answer(-1);
    const std::vector<Uint16> units = text_units(text);
    if (!face.fallbacks || face.fallbacks->empty()) {
        const int status = TTF_SizeUNICODE(face.face, units.data(), &width, &height);
        return answer(status == 0 ? 0 : -1);
    }
    // Starting from the first font's height keeps a line from getting lower when all its
    // characters come from a smaller fallback.
    height = TTF_FontHeight(face.face);
    for (const Run& run : runs_of(face, units)) {
        int rw = 0, rh = 0;
        if (TTF_SizeUNICODE(run.face, run.units.data(), &rw, &rh) != 0) return answer(-1);
        width += rw;
        height = std::max(height, rh);
    }
    return answer(0);
}

SDL_Surface* render_font_text(TextFace face, const std::string& text, SDL_Color foreground, SDL_Color background,
                              int mode) {
    if (!face || text.empty()) return nullptr;
    const std::vector<Uint16> units = text_units(text);
    if (!face.fallbacks || face.fallbacks->empty())
        return render_units(face.face, units.data(), foreground, background, mode);
    const std::vector<Run> runs = runs_of(face, units);
    // One run holds the same units as the whole text, so nothing needs joining; its font may be a
    // fallback.
    if (runs.size() == 1) return render_units(runs.front().face, units.data(), foreground, background, mode);
    std::vector<Surface> parts;
    for (const Run& run : runs) {
        parts.emplace_back(render_units(run.face, run.units.data(), foreground, background, mode));
        // A run that cannot be rendered gives up the whole text, as joined reads every part
        // without checking it.
        if (!parts.back()) return nullptr;
    }
    return joined(runs, parts);
}
