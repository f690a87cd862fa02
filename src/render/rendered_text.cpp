/*
 * Compares the request with what is kept and either hands back the kept surface or overwrites the
 * whole record, which owns the surface: a returned pointer lasts only until the next rendering
 * into it.
 */
#include "render/rendered_text.h"

#include "render/primitives.h"

namespace {

bool same_colour(SDL_Color a, SDL_Color b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

}  // namespace

SDL_Surface* kept_rendering(RenderedText& kept, const Font& font, const std::string& text) {
    TTF_Font* face = font.font.get();
    if (!face) return nullptr;
    if (kept.made && kept.text == text && !kept.face.expired() && kept.face.lock().get() == face &&
        kept.mode == font.mode && same_colour(kept.foreground, font.foreground) &&
        same_colour(kept.background, font.background))
        return kept.image.get();
    kept.width = 0;
    if (!text.empty()) text_size(font, text, &kept.width, nullptr);
    kept.image.reset(text.empty() ? nullptr : render_text(font, text, font.foreground, font.background, font.mode));
    kept.text = text;
    kept.face = font.font.watch();
    kept.foreground = font.foreground;
    kept.background = font.background;
    kept.mode = font.mode;
    // Set even when the image is null, so an empty or failed text is not tried again while nothing
    // changes.
    kept.made = true;
    return kept.image.get();
}
