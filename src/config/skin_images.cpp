#include "config/skin.h"

#include "config/picture_file.h"
#include "hw/video.h"

#include <algorithm>
#include <cstdio>

Surface load_image(const std::string& path) {
    Surface loaded = load_picture(path);
    Surface converted;
    if (loaded) converted.reset(display_format_alpha(loaded.get()));
    // A file that loads but cannot take the screen's format is as unusable as one that does not load.
    if (!converted) std::fprintf(stderr, "*** ERROR: %s failed to load\n", path.c_str());
    return converted;
}
