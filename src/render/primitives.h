#pragma once
// Drawing on SDL surfaces: the operations every drawing step is made of. They hold no state.
#include <SDL/SDL.h>
#include <SDL/SDL_ttf.h>

#include "hw/surface.h"
#include "render/font_text.h"

#include <string>

// Blits source onto destination at (x, y). An alpha of 254 or less (negative included) first sets
// the source's surface alpha to its low 8 bits. A missing source draws nothing. Returns 0.
int draw_surface(SDL_Surface* destination, SDL_Surface* source, int x, int y, int alpha,
                 const SDL_Rect* source_rect);
// Whether draw_surface with that alpha, of a source in the destination's format (without alpha
// channel), can change any pixel of it: a probe of white over black and black over white. On a
// 16-bit screen SDL's blend keeps five bits of the alpha, so the lowest change nothing.
bool surface_alpha_shows(const SDL_Surface* destination, int alpha);
// The part of a blit that SDL draws: the source rectangle of a picture of width x height drawn at
// (x, y), clipped to the picture and then to the clip rectangle (the destination's, for a blit), as
// SDL clips it (the target's coordinates kept in 16 bits). From (sx, sy) in the picture to
// (dx, dy), w x h.
struct BlitPart {
    int sx = 0, sy = 0, dx = 0, dy = 0, w = 0, h = 0;
};
// False where nothing of it is drawn.
bool clip_blit(const SDL_Rect& clip, int width, int height, int x, int y, const SDL_Rect& source, BlitPart& part);
// Blits a source without alpha channel as it is: any surface alpha an earlier draw_surface set on
// it is cleared first.
void draw_opaque_surface(SDL_Surface* destination, SDL_Surface* source, int x, int y, const SDL_Rect* source_rect);
// Renders text in mode 0 solid, 1 shaded, else blended, aligned 1 centre, 2 right, else left, and
// blits it through source_rect when one is given. Returns 0.
int draw_text(SDL_Surface* destination, TextFace face, SDL_Color foreground, SDL_Color background,
              int x, int y, const std::string& text, const SDL_Rect* source_rect, int mode,
              int alignment);
// Blits text that render_text rendered as draw_text does once it has rendered it.
void draw_rendered_text(SDL_Surface* destination, SDL_Surface* rendered, int x, int y, const SDL_Rect* source_rect,
                        int alignment);
// The text rendered in mode 0 solid, 1 shaded, else blended, in the face and its fallbacks
// (render/font_text.h); nothing when it cannot be.
SDL_Surface* render_text(TextFace face, const std::string& text, SDL_Color foreground, SDL_Color background,
                         int mode);
// Unchecked and unlocked: the caller locks and stays in bounds.
void put_pixel(SDL_Surface* surface, Sint16 x, Sint16 y, Uint32 pixel);
Uint32 get_pixel(SDL_Surface* surface, int x, int y);
// Lays source over destination pixel by pixel ("over" operator), clipped to the destination.
void blend_surface(SDL_Surface* destination, SDL_Surface* source, int x, int y);
// A new surface of the icon brought to the size; nothing when the icon stays as it is: it already
// fits (or size is 0, negative, or above kMaxIconSize), or it could not be scaled. The icon stays
// the caller's either way.
Surface scale_icon(SDL_Surface* surface, int size);
// The same without the line: for a stand-in drawn until an item's own picture arrives.
Surface scale_icon_quietly(SDL_Surface* surface, int size);
// An icon larger than this is wider than the screen once and a half; scaling to it costs up to a
// second an icon, so such a size is no size at all.
inline constexpr int kMaxIconSize = 512;
// The square a picture drawn at the icon size is decoded into (load_fitted_picture): none (0) for
// a size that scale_icon does not scale to.
inline int fitted_size(int icon_size) { return icon_size > 0 && icon_size <= kMaxIconSize ? icon_size : 0; }
// A new surface stretched toward width x height; nothing when the surface or the size has a side
// over kPictureSideMax (config/picture_file.h). scale_icon leaves such a surface as it is.
SDL_Surface* scale_surface(SDL_Surface* surface, int width, int height);
