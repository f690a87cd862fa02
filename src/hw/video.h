#pragma once
// The platform's screen: its video mode and its flip.
#include <SDL/SDL.h>

#include <string>

// The largest scale of the desktop window: 16 screens across.
inline constexpr int kMaxScale = 16;

// Sets the video mode for the 320x240x16 screen shown at the whole-pixel scale (1 to kMaxScale)
// and makes platform.screen the surface to draw into: at scale 1 the video surface itself,
// above it a surface of its own whose pixels each flip shows as squares of scale x scale in a
// window of 320 * scale x 240 * scale. False, with SDL's error set, when the mode cannot be set.
bool open_screen(int scale);

// The device's flip. Where the device's flip returns at once (the desktop) it is paced to the
// next 1/60 s tick, as the console's flip waits for the display's refresh; on the console the
// flip's own wait is the pace.
// With a scaled window, the screen is first copied into the window, each pixel scale x scale times.
void flip_screen(SDL_Surface* screen);
// Shows only the rectangles of the screen, paced as flip_screen (SDL_UpdateRects; with a scaled
// window, the rectangles widened). A screen of two buffers is flipped instead: the caller has
// painted the same on both.
void show_rects(SDL_Surface* screen, SDL_Rect* rects, int count);

// A pass that presents nothing keeps the passes' pace: it waits for the next 1/60 s tick as a
// present would (on every device: no flip waits for it), so that a still screen never spins.
void pass_without_present();

// The red and blue masks SDL_DisplayFormatAlpha chooses for the screen's format (green 0xff00, alpha
// 0xff000000): ARGB, or ABGR where the screen keeps red low and blue high.
void display_alpha_masks(const SDL_PixelFormat* screen, Uint32& rmask, Uint32& bmask);

// SDL_DisplayFormatAlpha: a copy of the surface in the 32-bit format with alpha that suits the
// screen, or nothing (with SDL's error set) without a screen or memory. Classic SDL 1.2's own goes
// on with no format when memory runs out as it makes one, and crashes: there the conversion is
// made with a format of the same masks held here.
SDL_Surface* display_format_alpha(SDL_Surface* surface);

// Why a desktop build cannot open its window, before SDL starts: without DISPLAY and without a
// video driver chosen in SDL_VIDEODRIVER, SDL would draw text art in the terminal instead.
// Empty when a window can be tried (and always on the console, whose screen is the display).
std::string missing_display(const char* display, const char* chosen_driver);

// Where a display is named and no driver chosen, SDL is held to its X11 driver: otherwise an X
// server that cannot be reached (or memory that runs out as Xlib connects) makes SDL fall back to
// its text-art driver, whose terminal library may end the program itself without a word of why.
// A window that cannot be opened then fails SDL_Init with SDL's reason.
void hold_to_window_driver(const char* display, const char* chosen_driver);
// The same after SDL started on driver (SDL_VideoDriverName): a DISPLAY that could not be opened
// makes SDL fall back to a driver that shows no window (SDL 1.2's text art, SDL 2's off-screen
// one), which the front-end uses only when SDL_VIDEODRIVER names it. Empty when the driver is fine.
std::string unasked_windowless_driver(const std::string& driver, const char* chosen_driver);
