#include "render/osk.h"

#include "render/dialog.h"
#include "render/menu_render.h"
#include "render/primitives.h"

#include <SDL/SDL_gfxPrimitives.h>

Surface compose_keyboard_panel(SDL_Surface* screen, const Dialog& dialog) {
    const SDL_PixelFormat* format = screen->format;
    Surface panel(SDL_CreateRGBSurface(SDL_SRCALPHA | SDL_SRCCOLORKEY | SDL_HWSURFACE, 320, 240,
                                       format->BitsPerPixel, format->Rmask, format->Gmask, format->Bmask,
                                       format->Amask));
    if (panel) {
        draw_darkened(panel.get(), screen);
        draw_dialog_frame(panel.get(), 288, 208, 16, 16, dialog);
    }
    return panel;
}

void draw_keyboard(SDL_Surface* screen, SDL_Surface* panel, const std::string& line, Menu& layout,
                   MenuCache& cache, Marquee& marquee) {
    draw_surface(screen, panel, 0, 0, 255, nullptr);
    TTF_Font* face = layout.normal.font.get();
    const int height = face ? TTF_FontHeight(face) : 0;
    boxRGBA(screen, 0, 29, 320, static_cast<Sint16>(height + 31), 0, 0, 0, 128);
    if (face)
        draw_text(screen, face, layout.normal.foreground, layout.normal.background, 160, 30, line, nullptr, 2, 1);
    draw_contents(screen, layout, cache, layout.clip.x, layout.clip.y);
    const int count = static_cast<int>(layout.content.size());
    if (layout.selected_index >= 0 && layout.selected_index < count)
        // The keys lie over the panel, so the normal label is erased with the panel's pixels.
        draw_selected_item(screen, layout, cache, layout.selected_index, 0, 0, Backing{panel, 0, 0}, marquee);
}
