#pragma once
// Pictures put into the format the screen draws them from fastest.
#include "hw/surface.h"

// The picture, which the caller gives up, in SDL_DisplayFormatAlpha's format: the same surface
// display_format_alpha (hw/video.h) makes of it (format, flags, pixels), or nothing where that
// makes nothing.
// A decoded picture whose red and blue bytes stand the other way round (as a PNG decodes on a
// little-endian machine) has them swapped in its own pixels first, so that SDL's conversion is a
// plain copy in place of a blit that takes each pixel apart and puts it together again. One that is
// in that format already (as a PNG decoded in the screen's byte order is) is not copied at all: it
// takes the surface alpha the copy would have and comes back itself.
Surface into_display_format(Surface picture);
