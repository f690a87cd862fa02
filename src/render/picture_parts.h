#pragma once
// How the frame draws a skin picture with an alpha channel quickly, made once per picture and kept
// with the other drawing caches (render/drawing_caches.h).
#include "hw/surface.h"

#include <SDL/SDL.h>

#include <cstddef>
#include <vector>

// A picture with an alpha channel drawn without laying each of its pixels over the screen: a copy
// of it that SDL codes in runs for the screen it is drawn on (SDL_RLEACCEL), so that its opaque
// pixels are copied in the screen's format, its partly transparent ones laid over and its fully
// transparent ones skipped. On a 16-bit screen a plain blit copies alphas from 248 up as opaque,
// so the copy holds those as opaque: the pixels come out as one plain blit of the picture gives
// them. The copy is never locked, nor drawn anywhere else: SDL would decode it again, keeping
// only what the coding kept. Made again for another picture or another screen.
struct PictureParts {
    const SDL_Surface* of = nullptr;
    // The screen the copy is coded for, in this format version and format (another surface may
    // later stand at the same address).
    const SDL_Surface* onto = nullptr;
    unsigned onto_version = 0;
    Uint32 onto_format[4] = {};  // bits per pixel and the red, green and blue masks
    bool made = false;
    Surface coded;          // nothing where the picture is drawn as it is, or from its runs
    std::size_t bytes = 0;  // what the coded copy or the runs hold, about: two bytes a pixel
    // On a screen of SDL's 5-6-5 format the copy is the picture's own runs instead, drawn here: each
    // row's runs of opaque pixels in the screen's format, and of partly transparent ones with their
    // alpha in five bits as the plain blit heeds it; the fully transparent ones are left out.
    struct Run {
        Uint16 x = 0;
        Uint16 length = 0;
        Uint32 at = 0;  // the first pixel's index in opaque or in blended
        bool is_blended = false;
    };
    std::vector<Run> runs;
    std::vector<Uint32> row_runs;  // row y's runs are runs[row_runs[y]] up to runs[row_runs[y + 1]]
    std::vector<Uint16> opaque;
    std::vector<Uint32> blended;   // colour spread as 0x07e0f81f holds it, the alpha in bits 5 to 9
    bool has_runs = false;
    bool has_copy() const { return coded || has_runs; }
};
// The parts of image for drawing onto destination, made anew only when they were made for another
// image or destination (or none). A picture without alpha channel, or whose alpha a blit does not
// heed, a picture not in the 32-bit format of SDL_DisplayFormatAlpha, and any destination other
// than a 16-bit screen get no copy: they are drawn as they are.
const PictureParts& picture_parts(PictureParts& parts, SDL_Surface* image, const SDL_Surface* destination);
// Columns start up to end (past the last) of a row of the screen.
struct ScreenSpan {
    int row = 0;
    int start = 0;
    int end = 0;
};
// Appends the spans where drawing the source rectangle of a picture of width x height at (x, y)
// through its parts, within the clip rectangle, copies opaque pixels: whatever lay under them
// does not show there. Nothing for parts without runs.
void add_opaque_spans(std::vector<ScreenSpan>& out, const PictureParts& parts, int width, int height, int x, int y,
                      const SDL_Rect& source, const SDL_Rect& clip);
// Whether every pixel of the surface is fully opaque.
bool solid_surface(SDL_Surface* surface);
// Draws the source rectangle of image at (x, y) through its parts. The pixels come out as one
// plain blit of the rectangle gives them.
void draw_picture_parts(SDL_Surface* screen, SDL_Surface* image, PictureParts& parts, int x, int y,
                        const SDL_Rect& source);
