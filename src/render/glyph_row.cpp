#include "render/glyph_row.h"

#include "render/primitives.h"

#include <cstring>

namespace {

bool same_colour(SDL_Color a, SDL_Color b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

// The renderings of the face and colours: those kept, or none yet.
TTF_Font* start_over(GlyphRow& row, const SharedFont& face, SDL_Color foreground, SDL_Color background) {
    // The weak pointer tells a closed font from a new one that happens to get the same address; a
    // bare pointer would match and keep the old font's glyphs.
    if (!row.face.expired() && row.face.lock().get() == face.get() && same_colour(row.foreground, foreground) &&
        same_colour(row.background, background))
        return face.get();
    for (Surface& glyph : row.glyphs) glyph.reset();
    // Refusals go too: a pair or character that failed in one face may pass in the next.
    row.glyph_fits.fill(0);
    row.pair_fits.fill(0);
    row.face = face.watch();
    row.foreground = foreground;
    row.background = background;
    return face.get();
}

bool eight_bit(const SDL_Surface* s) { return s && s->format->BitsPerPixel == 8 && s->format->palette; }

// Whether character c lays out: rendered alone, it is an 8-bit surface, its glyph within its advance.
bool glyph_fits(GlyphRow& row, TTF_Font* face, unsigned char c) {
    // The caller has already refused c of 128 and above, which would index past the array.
    signed char& fits = row.glyph_fits[c];
    if (fits != 0) return fits > 0;
    // Refused in advance, so each early return below leaves a lasting no and the character is not
    // rendered again for this face and colours.
    fits = -1;
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    if (c < 32 || c > 126 || TTF_GlyphMetrics(face, c, &minx, &maxx, &miny, &maxy, &advance) != 0) return false;
    const char text[2] = {static_cast<char>(c), '\0'};
    Surface glyph(TTF_RenderText_Shaded(face, text, row.foreground, row.background));
    if (!eight_bit(glyph.get()) || minx < 0 || maxx > advance) return false;
    row.glyphs[c] = std::move(glyph);
    fits = 1;
    return true;
}

// Whether rows of pixels of a, then of b, make up each row of pair.
bool side_by_side(SDL_Surface* pair, SDL_Surface* a, SDL_Surface* b) {
    // The width test catches kerning: glyphs 7 and 8 pixels wide must give a pair of 15, and one
    // drawn 14 wide is refused.
    if (!eight_bit(pair) || pair->w != a->w + b->w || pair->h != a->h || pair->h != b->h) return false;
    const SDL_Palette* p = pair->format->palette;
    const SDL_Palette* q = a->format->palette;
    // Pixels here are palette indexes, so equal bytes mean equal colours only under equal
    // palettes.
    if (p->ncolors != q->ncolors || std::memcmp(p->colors, q->colors, sizeof(SDL_Color) * p->ncolors) != 0) return false;
    // For a doubled character a and b are the same surface; SDL's locks nest, so each lock needs
    // its own unlock.
    SDL_LockSurface(pair);
    SDL_LockSurface(a);
    SDL_LockSurface(b);
    bool same = true;
    for (int y = 0; y < pair->h && same; ++y) {
        const Uint8* row = static_cast<const Uint8*>(pair->pixels) + y * pair->pitch;
        // Only the w pixels of a row are compared, not the padding that pitch may add.
        same = std::memcmp(row, static_cast<const Uint8*>(a->pixels) + y * a->pitch, a->w) == 0 &&
               std::memcmp(row + a->w, static_cast<const Uint8*>(b->pixels) + y * b->pitch, b->w) == 0;
    }
    SDL_UnlockSurface(b);
    SDL_UnlockSurface(a);
    SDL_UnlockSurface(pair);
    return same;
}

bool pair_fits(GlyphRow& row, TTF_Font* face, unsigned char a, unsigned char b) {
    // Both characters must have passed glyph_fits, since their glyphs are dereferenced below. The
    // index is unique per ordered pair: 'A' then 'B' is 65 * 128 + 66 = 8386.
    signed char& fits = row.pair_fits[a * 128u + b];
    if (fits != 0) return fits > 0;
    const char text[3] = {static_cast<char>(a), static_cast<char>(b), '\0'};
    Surface pair(TTF_RenderText_Shaded(face, text, row.foreground, row.background));
    fits = pair && side_by_side(pair.get(), row.glyphs[a].get(), row.glyphs[b].get()) ? 1 : -1;
    return fits > 0;
}

// Whether the text lays out from its characters' renderings; its width then.
bool lays_out(GlyphRow& row, TTF_Font* face, const std::string& text, int& width) {
    width = 0;
    // An underline or a line through runs under the whole text; bold and italic stay within the
    // glyphs, as the checks below find.
    if (text.empty() || (TTF_GetFontStyle(face) & ~(TTF_STYLE_BOLD | TTF_STYLE_ITALIC)) != 0) return false;
    // 0 stands for no previous character; it cannot be a real one, as glyph_fits refuses codes
    // below 32.
    unsigned char previous = 0;
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 128 || !glyph_fits(row, face, c)) return false;
        if (previous != 0 && !pair_fits(row, face, previous, c)) return false;
        width += row.glyphs[c]->w;
        previous = c;
    }
    return true;
}

}  // namespace

SDL_Rect glyph_row_size(GlyphRow& row, const SharedFont& font, SDL_Color foreground, SDL_Color background,
                        const std::string& text) {
    if (!font || text.empty()) return SDL_Rect{0, 0, 0, 0};
    TTF_Font* face = start_over(row, font, foreground, background);
    int w = 0, h = 0;
    // Any glyph's height serves, because side_by_side accepted only pairs of equal height. On
    // failure w holds a partial sum, which TTF_SizeText or the zeroes replace.
    if (lays_out(row, face, text, w)) h = row.glyphs[static_cast<unsigned char>(text[0])]->h;
    else if (TTF_SizeText(face, text.c_str(), &w, &h) != 0) w = h = 0;
    return SDL_Rect{0, 0, static_cast<Uint16>(std::max(w, 0)), static_cast<Uint16>(std::max(h, 0))};
}

SDL_Rect draw_glyph_row(SDL_Surface* destination, GlyphRow& row, const SharedFont& font, SDL_Color foreground,
                        SDL_Color background, int x, int y, const std::string& text) {
    if (!destination || !font || text.empty()) return SDL_Rect{0, 0, 0, 0};
    TTF_Font* face = start_over(row, font, foreground, background);
    int width = 0;
    if (!lays_out(row, face, text, width)) {
        // Laid out whole, it is measured whole: the glyphs were found not to serve already.
        // The row's font is a face alone, as every fast row's: it has no fallbacks.
        draw_text(destination, TextFace(face), foreground, background, x, y, text, nullptr, 1, 0);
        int w = 0, h = 0;
        if (TTF_SizeText(face, text.c_str(), &w, &h) != 0) w = h = 0;
        return SDL_Rect{static_cast<Sint16>(x), static_cast<Sint16>(y), static_cast<Uint16>(std::max(w, 0)),
                        static_cast<Uint16>(std::max(h, 0))};
    }
    int left = x;
    for (char ch : text) {
        SDL_Surface* glyph = row.glyphs[static_cast<unsigned char>(ch)].get();
        SDL_Rect target{static_cast<Sint16>(left), static_cast<Sint16>(y), 0, 0};
        SDL_BlitSurface(glyph, nullptr, destination, &target);
        left += glyph->w;
    }
    return SDL_Rect{static_cast<Sint16>(x), static_cast<Sint16>(y), static_cast<Uint16>(width),
                    static_cast<Uint16>(row.glyphs[static_cast<unsigned char>(text[0])]->h)};
}
