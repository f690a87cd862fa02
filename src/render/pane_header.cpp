/*
 * Places and draws the line of folder text above a pane's window. The plain band is worked out
 * from the window's corner and width; the other overload starts from that and only takes width off
 * its right end, where the position text would stand. The drawing shortens its text to the band it
 * is handed, so the band has to be settled first.
 */
#include "render/pane_header.h"

#include "render/primitives.h"
#include "render/text_fit.h"

#include <algorithm>

SDL_Rect pane_header_band(int x, int y, int w) {
    const int left = x + kHeaderIndent;
    const int top = y - kHeaderGap - kHeaderHeight;
    // SDL_Rect holds 16-bit coordinates: a window scrolled far away is held at the limit, as a
    // plain cast could wrap it back into view.
    auto edge = [](int v) { return static_cast<Sint16>(std::clamp(v, -32768, 32767)); };
    return SDL_Rect{edge(left), edge(top), static_cast<Uint16>(std::max(w - kHeaderIndent - 2, 0)),
                    static_cast<Uint16>(kHeaderHeight)};
}

SDL_Rect pane_header_band(int x, int y, const Menu& pane, const Listing& listing) {
    SDL_Rect band = pane_header_band(x, y, pane.clip.w);
    const GaugeText& text = pane.position.text;
    TTF_Font* face = text.label.font.get();
    if (!pane.position.shown || !face || listing.content.empty()) return band;
    const long long top = static_cast<long long>(y) + text.offset.y;
    if (top >= band.y + band.h || top + TTF_FontHeight(face) <= band.y) return band;
    const std::string count = std::to_string(listing.content.size());
    const long long width = text_width(text.label, count + "/" + count);
    long long left = static_cast<long long>(x) + text.offset.x;
    if (text.alignment == 2) left -= width;
    else if (text.alignment == 1) left -= width / 2;
    // With the window at x 10 the band starts at 22; a right-aligned text 30 wide at offset 140
    // starts at 120, leaving 120 - 4 - 22 = 94 pixels. A negative room becomes width 0, for which
    // draw_pane_header draws nothing.
    const long long room = left - kHeaderGap - band.x;
    if (room < band.w) band.w = static_cast<Uint16>(std::clamp<long long>(room, 0, band.w));
    return band;
}

void draw_pane_header(SDL_Surface* screen, const Font& font, const std::string& folder, const SDL_Rect& band) {
    const TextFace face(font);
    if (!screen || !face || folder.empty() || band.w == 0) return;
    // Every folder shows as one, ending in "/", however it was opened.
    const std::string shown = fit_front(face, folder.back() == '/' ? folder : folder + "/", band.w);
    const int y = band.y + (band.h - TTF_FontHeight(face.face)) / 2;
    // Within the clip the caller set, which is put back afterwards.
    SDL_Rect outer;
    SDL_GetClipRect(screen, &outer);
    // The band is cut to the caller's clip, so the text cannot spill out of an area the caller had
    // already narrowed.
    const int x0 = std::max<int>(band.x, outer.x), y0 = std::max<int>(band.y, outer.y);
    const int x1 = std::min<int>(band.x + band.w, outer.x + outer.w), y1 = std::min<int>(band.y + band.h, outer.y + outer.h);
    if (x1 <= x0 || y1 <= y0) return;
    SDL_Rect clip{static_cast<Sint16>(x0), static_cast<Sint16>(y0), static_cast<Uint16>(x1 - x0), static_cast<Uint16>(y1 - y0)};
    SDL_SetClipRect(screen, &clip);
    draw_text(screen, face, font.foreground, font.background, band.x, y, shown, nullptr, 2, 0);
    SDL_SetClipRect(screen, &outer);
}
