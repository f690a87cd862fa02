#pragma once
// How the frame draws a skin picture with an alpha channel quickly, found once per picture and kept
// with the other drawing caches (render/drawing_caches.h).
#include "hw/surface.h"

#include <SDL/SDL.h>

#include <vector>

// An image with an alpha channel drawn without laying each of its pixels over the screen: its rows
// in bands of kPartRows, each band cut into runs of columns that are opaque (drawn from a copy in
// the screen's format), partly transparent (laid over through the alpha channel) or fully
// transparent (left out: a blit leaves the screen as it was under them). Found once for the image
// it names.
inline constexpr int kPartRows = 8;
struct PictureParts {
    const SDL_Surface* of = nullptr;
    Surface opaque;                // the image in the screen's format, without alpha channel
    std::vector<SDL_Rect> solid;   // drawn from opaque
    std::vector<SDL_Rect> blended; // drawn from the image itself
};
// The parts of image, found anew only when parts were found for another image (or none). An image
// without alpha channel, or whose alpha a blit does not heed, is one blended part.
const PictureParts& picture_parts(PictureParts& parts, SDL_Surface* image);
// Whether every pixel of the surface is fully opaque.
bool solid_surface(SDL_Surface* surface);
// Draws the source rectangle of image at (x, y) part by part: its opaque runs from the copy in the
// screen's format, its partly transparent ones through its alpha channel, and nothing where it is
// fully transparent. The pixels come out as one blit of the whole rectangle gives them.
void draw_picture_parts(SDL_Surface* screen, SDL_Surface* image, PictureParts& parts, int x, int y,
                        const SDL_Rect& source);
