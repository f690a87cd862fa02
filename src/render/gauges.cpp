#include "render/gauges.h"

#include "render/menu_render.h"
#include "render/primitives.h"

#include <algorithm>
#include <cstdio>

namespace {

// Coordinates beyond 16 bits are off the screen; kept at the end of them, SDL does not wrap them
// back onto it.
int on_16_bits(long long v) { return static_cast<int>(std::clamp<long long>(v, INT16_MIN, INT16_MAX)); }

bool vertical_bar(const Clip& bar) { return bar.h >= bar.w; }

// Draws the part of a bar picture from `from` to `to` along the bar's axis at that place of the bar.
void draw_bar_part(SDL_Surface* screen, SDL_Surface* picture, const Clip& bar, long long x, long long y, int from,
                   int to) {
    if (!picture || to <= from) return;
    const bool vertical = vertical_bar(bar);
    SDL_Rect part;
    if (vertical) {
        part = {0, static_cast<Sint16>(from), static_cast<Uint16>(std::min<int>(picture->w, bar.w)),
                static_cast<Uint16>(to - from)};
        draw_surface(screen, picture, on_16_bits(x + bar.x), on_16_bits(y + bar.y + from), 255, &part);
    } else {
        part = {static_cast<Sint16>(from), 0, static_cast<Uint16>(to - from),
                static_cast<Uint16>(std::min<int>(picture->h, bar.h))};
        draw_surface(screen, picture, on_16_bits(x + bar.x + from), on_16_bits(y + bar.y), 255, &part);
    }
}

}  // namespace

std::string position_text(const Listing& listing) {
    if (listing.content.empty()) return {};
    char text[32];
    std::snprintf(text, sizeof text, "%d/%zu", listing.selected_index + 1, listing.content.size());
    return text;
}

ThumbSpan thumb_span(const Menu& menu, const Listing& listing, int length) {
    if (length <= 0) return {};
    const Behavior& b = current_behavior(menu, listing.view_mode);
    const Grid grid = menu_grid(menu, listing);
    const bool vertical = vertical_bar(menu.position.bar);
    const long long count = static_cast<long long>(listing.content.size());
    // The lines of the list across the bar's axis: rows for a bar that stands, columns for one that lies.
    long long lines = grid.columns;
    if (vertical) lines = grid.by_column ? grid.rows : (count + grid.columns - 1) / grid.columns;
    const long long pitch = vertical ? b.spacing.y : b.spacing.x;
    const long long extent = lines * std::max<long long>(pitch, 0);
    const long long window = vertical ? menu.clip.h : menu.clip.w;
    const long long shortest = std::clamp<long long>(menu.position.thumbsize, 1, length);
    if (extent <= window || window <= 0) return {0, length};
    const long long thumb = std::clamp<long long>(length * window / extent, shortest, length);
    const long long range = extent - window;
    const long long offset =
        std::clamp<long long>(-static_cast<long long>(vertical ? listing.scroll_y : listing.scroll_x), 0, range);
    return {static_cast<int>((length - thumb) * offset / range), static_cast<int>(thumb)};
}

void draw_menu_position(SDL_Surface* screen, const Menu& menu, const Listing& listing, long long x, long long y,
                        RenderedText& text) {
    const MenuPosition& position = menu.position;
    if (!position.shown) return;
    const Clip& bar = position.bar;
    if (bar.w > 0 && bar.h > 0) {
        const int length = vertical_bar(bar) ? bar.h : bar.w;
        draw_bar_part(screen, position.track.get(), bar, x, y, 0, length);
        if (!listing.content.empty()) {
            // The thumb's picture is as long as the bar: its first half and its last half make a
            // thumb of any length.
            const ThumbSpan span = thumb_span(menu, listing, length);
            const int head = (span.length + 1) / 2;
            const int tail = span.length - head;
            SDL_Surface* thumb = position.thumb.get();
            draw_bar_part(screen, thumb, bar, x + (vertical_bar(bar) ? 0 : span.start),
                          y + (vertical_bar(bar) ? span.start : 0), 0, head);
            if (tail > 0) {
                // The end of the thumb's picture, drawn where the thumb ends.
                const long long shift = span.start + span.length - length;
                draw_bar_part(screen, thumb, bar, x + (vertical_bar(bar) ? 0 : shift), y + (vertical_bar(bar) ? shift : 0),
                              length - tail, length);
            }
        }
    }
    draw_gauge_text(screen, position.text, position_text(listing), x, y, text);
}

void draw_gauge_text(SDL_Surface* screen, const GaugeText& gauge, const std::string& text, long long x, long long y,
                     RenderedText& kept) {
    const Font& font = gauge.label;
    if (!screen || !font.font || text.empty()) return;
    draw_rendered_text(screen, kept_rendering(kept, font, text), on_16_bits(x + gauge.offset.x),
                       on_16_bits(y + gauge.offset.y), nullptr, gauge.alignment);
}
