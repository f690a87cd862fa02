#include "render/osk.h"

#include "config/text_characters.h"
#include "render/dialog.h"
#include "render/menu_render.h"
#include "render/primitives.h"
#include "render/text_fit.h"

#include <SDL/SDL_gfxPrimitives.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// The title as it fits the width: whole, or with the path in it (from its first "/") shortened at
// its front, "New folder in .../games".
std::string fitted_title(TextFace face, const std::string& title, int width) {
    if (text_width(face, title) <= width) return title;
    // Read once as a whole, so that both parts show the characters the whole title shows.
    const std::string whole = as_utf8(title);
    const std::size_t slash = whole.find('/');
    if (slash == std::string::npos) return fit_end(face, whole, width);
    const std::string before = whole.substr(0, slash);
    return before + fit_front(face, whole.substr(slash), std::max(0, width - text_width(face, before)));
}

void draw_keyboard_title(SDL_Surface* panel, const Dialog& dialog, const std::string& title) {
    if (TTF_Font* face = dialog.label.font.get(); face && !title.empty())
        draw_text(panel, dialog.label, dialog.label.foreground, dialog.label.background, 160, 14 - TTF_FontHeight(face) / 2,
                  fitted_title(dialog.label, title, 280), nullptr, dialog.label.mode, 1);
}

}  // namespace

Surface compose_keyboard_panel(SDL_Surface* screen, const Dialog& dialog, const std::string& title) {
    const SDL_PixelFormat* format = screen->format;
    Surface panel(SDL_CreateRGBSurface(SDL_SRCALPHA | SDL_SRCCOLORKEY | SDL_HWSURFACE, 320, 240,
                                       format->BitsPerPixel, format->Rmask, format->Gmask, format->Bmask,
                                       format->Amask));
    if (panel) {
        draw_darkened(panel.get(), screen);
        // The strips go under the frame, which may reach into them; their texts over it.
        SDL_Rect top{0, 0, 320, 16};
        const SDL_Color ground = dialog.label.background;
        SDL_FillRect(panel.get(), &top, SDL_MapRGB(panel->format, ground.r, ground.g, ground.b));
        draw_hint_strip(panel.get(), dialog.message, "");
        draw_dialog_frame(panel.get(), 288, 208, 16, 16, dialog);
        draw_keyboard_title(panel.get(), dialog, title);
        if (TTF_Font* face = dialog.message.font.get())
            draw_text(panel.get(), dialog.message, dialog.message.foreground, dialog.message.background, 160,
                      232 - TTF_FontHeight(face) / 2, kKeyboardHints, nullptr, dialog.message.mode, 1);
    }
    return panel;
}

void retitle_keyboard_panel(SDL_Surface* panel, SDL_Surface* untitled, const Dialog& dialog, const std::string& title) {
    if (!panel || !untitled || panel->h != untitled->h || panel->pitch != untitled->pitch) return;
    // The rows the title may cover: the strip, and a tall font's text below it.
    TTF_Font* face = dialog.label.font.get();
    const int height = face ? TTF_FontHeight(face) : 0;
    const int top = std::clamp(14 - height / 2, 0, panel->h);
    const int bottom = std::clamp(std::max(16, 14 - height / 2 + height), top, panel->h);
    // Copied as bytes: the panels' surface alpha and colour key are for drawing them on the screen.
    SDL_LockSurface(panel);
    SDL_LockSurface(untitled);
    const std::size_t pitch = static_cast<std::size_t>(panel->pitch);
    std::memcpy(static_cast<Uint8*>(panel->pixels) + static_cast<std::size_t>(top) * pitch,
                static_cast<const Uint8*>(untitled->pixels) + static_cast<std::size_t>(top) * pitch,
                static_cast<std::size_t>(bottom - top) * pitch);
    SDL_UnlockSurface(untitled);
    SDL_UnlockSurface(panel);
    draw_keyboard_title(panel, dialog, title);
}

void draw_text_line(SDL_Surface* screen, const Font& font, const std::string& line, std::size_t cursor) {
    const TextFace face(font);
    if (!face) return;
    const int height = TTF_FontHeight(face.face);
    // The line stays within the panel's box: centred when it fits, else the part of it around the
    // cursor that fits, from the box's left edge.
    SDL_Rect box{kTextBoxX, 29, kTextBoxW, static_cast<Uint16>(std::max(height + 2, 0))};
    SDL_SetClipRect(screen, &box);
    const int room = kTextBoxW - 8;
    if (text_width(face, line) <= room) {
        draw_text(screen, face, font.foreground, font.background, 160, 30, line, nullptr, 2, 1);
    } else {
        // The part is cut from the line read once as a whole, the cursor kept at its character, so
        // that the part shows the characters the whole line shows.
        const std::string whole = as_utf8(line);
        std::size_t place = cursor;
        if (whole.size() != line.size()) {
            const std::vector<std::size_t> starts = character_starts(line);
            const auto after = std::upper_bound(starts.begin(), starts.end(), cursor);
            const std::size_t at = static_cast<std::size_t>(after - starts.begin());
            place = character_starts(whole)[at == 0 ? 0 : at - 1];
        }
        const TextPart part = part_around(face, whole, place, room);
        draw_text(screen, face, font.foreground, font.background, kTextBoxX + 4, 30, whole.substr(part.start, part.length),
                  nullptr, 2, 0);
    }
    SDL_SetClipRect(screen, nullptr);
}

void draw_keyboard(SDL_Surface* screen, SDL_Surface* panel, const std::string& line, std::size_t cursor,
                   const Menu& layout, Listing& keys, MenuCache& cache, Marquee& marquee) {
    draw_surface(screen, panel, 0, 0, 255, nullptr);
    TTF_Font* face = layout.normal.font.get();
    const int height = face ? TTF_FontHeight(face) : 0;
    // Both corners are included, so a font 14 high darkens rows 29 to 45.
    boxRGBA(screen, 0, 29, 320, static_cast<Sint16>(height + 31), 0, 0, 0, 128);
    draw_text_line(screen, layout.normal, line, cursor);
    draw_contents(screen, layout, keys, cache, layout.clip.x, layout.clip.y);
    const int count = static_cast<int>(keys.content.size());
    if (keys.selected_index >= 0 && keys.selected_index < count)
        // The keys lie over the panel, so the normal label is erased with the panel's pixels.
        draw_selected_item(screen, layout, keys, cache, keys.selected_index, 0, 0, Backing{panel, 0, 0}, marquee);
}
