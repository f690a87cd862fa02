/*
 * Shows where a menu's list stands: a scroll bar with track and thumb, the selected entry's number
 * as text, and arrows at the window's sides beyond which more entries lie. draw_menu_position
 * takes the thumb's place from thumb_span and draws bar and text; more_beyond works out side bits
 * that draw_more_marks turns into arrows. Both calculations use the menu's current behavior, its
 * grid and the listing's scroll, in 64 bits. The bar and the text are brought into 16 bits just
 * before they are drawn.
 */
#include "render/gauges.h"

#include "render/menu_render.h"
#include "render/primitives.h"

#include <SDL/SDL_gfxPrimitives.h>

#include <algorithm>
#include <cstdio>

namespace {

// Coordinates beyond 16 bits are off the screen; kept at the end of them, SDL does not wrap them
// back onto it.
int on_16_bits(long long v) { return static_cast<int>(std::clamp<long long>(v, INT16_MIN, INT16_MAX)); }

// A square bar counts as standing. Length, scroll direction and thumb all follow this one test, so
// they cannot disagree about the axis.
bool vertical_bar(const Clip& bar) { return bar.h >= bar.w; }

// Draws the part of a bar picture from `from` to `to` along the bar's axis at that place of the bar.
void draw_bar_part(SDL_Surface* screen, SDL_Surface* picture, const Clip& bar, long long x, long long y, int from,
                   int to) {
    // from and to count along the picture and the bar alike: the part cut at from also lands from
    // pixels into the bar. To put it elsewhere, the caller shifts x or y.
    if (!picture || to <= from) return;
    const bool vertical = vertical_bar(bar);
    SDL_Rect part;
    if (vertical) {
        // Across the axis the smaller of picture and bar is taken, so a wide picture does not
        // spill over the bar's side.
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

// The index counts from 0 and the text from 1: index 4 of 20 entries gives "5/20". An empty list
// gives an empty text, which draw_gauge_text does not draw.
std::string position_text(const Listing& listing) {
    if (listing.content.empty()) return {};
    char text[32];
    std::snprintf(text, sizeof text, "%d/%zu", listing.selected_index + 1, listing.content.size());
    return text;
}

// The thumb is to the bar as the window is to the whole list. With a bar of 100, 20 rows of 16
// (320) and a window of 80, the thumb is 100 * 80 / 320 = 25 long. Scrolled by -120 of the
// possible 240, it starts at 75 * 120 / 240 = 37; at the end it starts at 75 and closes with the
// bar.
ThumbSpan thumb_span(const Menu& menu, const Listing& listing, int length) {
    if (length <= 0) return {};
    const Behavior& b = current_behavior(menu, listing.view_mode);
    const Grid grid = menu_grid(menu, listing);
    const bool vertical = vertical_bar(menu.position.bar);
    const long long count = static_cast<long long>(listing.content.size());
    // The lines of the list across the bar's axis: rows for a bar that stands, columns for one that lies.
    long long lines = grid.columns;
    // A last row that is only partly filled counts in full: 10 entries in 3 columns make 4 rows.
    if (vertical) lines = grid.by_column ? grid.rows : (count + grid.columns - 1) / grid.columns;
    const long long pitch = vertical ? b.spacing.y : b.spacing.x;
    const long long extent = lines * std::max<long long>(pitch, 0);
    const long long window = vertical ? menu.clip.h : menu.clip.w;
    // Held between 1 and length, so the clamp of the thumb below has a lower bound that does not
    // exceed its upper one.
    const long long shortest = std::clamp<long long>(menu.position.thumbsize, 1, length);
    // A thumb as long as the bar means there is nothing to scroll, and draw_menu_position then
    // leaves the bar out. Past this line extent is greater than window and window is above 0, so
    // neither division below is by 0.
    if (extent <= window || window <= 0) return {0, length};
    const long long thumb = std::clamp<long long>(length * window / extent, shortest, length);
    const long long range = extent - window;
    const long long offset =
        std::clamp<long long>(-static_cast<long long>(vertical ? listing.scroll_y : listing.scroll_x), 0, range);
    return {static_cast<int>((length - thumb) * offset / range), static_cast<int>(thumb)};
}

unsigned more_beyond(const Menu& menu, const Listing& listing) {
    const long long count = static_cast<long long>(listing.content.size());
    if (count == 0 || menu.behavior.empty()) return 0;
    const Behavior& b = current_behavior(menu, listing.view_mode);
    const Grid grid = menu_grid(menu, listing);
    const long long columns = std::max(1, grid.columns), rows = std::max(1, grid.rows);
    // The grid may have more cells than the list fills, so the sides are judged by the used ones.
    // By column, 7 entries in 3 rows use 3 columns; by row, 2 entries in 5 columns use 2.
    const long long used_columns = grid.by_column ? (count + rows - 1) / rows : std::min(columns, count);
    const long long used_rows = grid.by_column ? std::min(rows, count) : (count + columns - 1) / columns;
    // Where the first and the last column and row start in the window, where the list is scrolled:
    // more lies beyond a side where over half a cell is hidden past it.
    const long long w = std::max(b.spacing.x, 0), h = std::max(b.spacing.y, 0);
    const long long left = b.offset.x + listing.scroll_x, top = b.offset.y + listing.scroll_y;
    const long long last_column = left + (used_columns - 1) * w, last_row = top + (used_rows - 1) * h;
    unsigned more = 0;
    // With cells 40 wide, a first column at -20 gives no mark and one at -21 does. In a window of
    // 200, a last column starting at 180 gives none and one at 181 does.
    if (left + w / 2 < 0) more |= kMoreLeft;
    if (last_column + w / 2 > menu.clip.w) more |= kMoreRight;
    if (top + h / 2 < 0) more |= kMoreUp;
    if (last_row + h / 2 > menu.clip.h) more |= kMoreDown;
    return more;
}

void draw_more_marks(SDL_Surface* screen, const SDL_Rect& window, unsigned more, const Font& font) {
    // An arrow and its inset take 6 pixels from its side, so two facing ones just fit into 12.
    if (!screen || more == 0 || window.w < 12 || window.h < 12) return;
    const SDL_Color c = font.foreground;
    const int x0 = window.x, y0 = window.y, x1 = window.x + window.w - 1, y1 = window.y + window.h - 1;
    const int cx = window.x + window.w / 2, cy = window.y + window.h / 2;
    constexpr int kHalf = 4, kDepth = 4, kInset = 1;
    // Takes the two corners of the base, then the tip. The tip lies one pixel inside the window's
    // edge and the base four pixels further in.
    auto arrow = [&](int ax, int ay, int bx, int by, int tx, int ty) {
        filledTrigonRGBA(screen, static_cast<Sint16>(ax), static_cast<Sint16>(ay), static_cast<Sint16>(bx),
                         static_cast<Sint16>(by), static_cast<Sint16>(tx), static_cast<Sint16>(ty), c.r, c.g, c.b, 255);
    };
    if (more & kMoreLeft) arrow(x0 + kInset + kDepth, cy - kHalf, x0 + kInset + kDepth, cy + kHalf, x0 + kInset, cy);
    if (more & kMoreRight) arrow(x1 - kInset - kDepth, cy - kHalf, x1 - kInset - kDepth, cy + kHalf, x1 - kInset, cy);
    if (more & kMoreUp) arrow(cx - kHalf, y0 + kInset + kDepth, cx + kHalf, y0 + kInset + kDepth, cx, y0 + kInset);
    if (more & kMoreDown) arrow(cx - kHalf, y1 - kInset - kDepth, cx + kHalf, y1 - kInset - kDepth, cx, y1 - kInset);
}

void draw_menu_position(SDL_Surface* screen, const Menu& menu, const Listing& listing, long long x, long long y,
                        RenderedText& text) {
    const MenuPosition& position = menu.position;
    if (!position.shown) return;
    const Clip& bar = position.bar;
    const int length = vertical_bar(bar) ? bar.h : bar.w;
    const ThumbSpan span = thumb_span(menu, listing, length);
    // The bar needs a list that scrolls; the text below is drawn either way.
    if (bar.w > 0 && bar.h > 0 && !listing.content.empty() && span.length < length) {
        draw_bar_part(screen, position.track.get(), bar, x, y, 0, length);
        {
            // The thumb's picture is as long as the bar: its first half and its last half make a
            // thumb of any length.
            const int head = (span.length + 1) / 2;
            // The head gets the odd pixel: 25 splits into 13 and 12, and a thumb of 1 has no tail.
            const int tail = span.length - head;
            SDL_Surface* thumb = position.thumb.get();
            draw_bar_part(screen, thumb, bar, x + (vertical_bar(bar) ? 0 : span.start),
                          y + (vertical_bar(bar) ? span.start : 0), 0, head);
            // For a bar of 100 and a thumb of 25 at 37, the shift is 37 + 25 - 100 = -38. The
            // picture's part from 88 to 100 then lands at 50 to 62, right where the head, drawn
            // from 37 to 50, stops.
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

// kept belongs to the caller and should stay with one gauge from call to call, since
// kept_rendering works on it. Without a screen, font or text it is left as it was.
void draw_gauge_text(SDL_Surface* screen, const GaugeText& gauge, const std::string& text, long long x, long long y,
                     RenderedText& kept) {
    const Font& font = gauge.label;
    if (!screen || !font.font || text.empty()) return;
    draw_rendered_text(screen, kept_rendering(kept, font, text), on_16_bits(x + gauge.offset.x),
                       on_16_bits(y + gauge.offset.y), nullptr, gauge.alignment);
}
