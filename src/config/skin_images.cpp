#include "config/skin.h"

#include "config/picture_file.h"
#include "hw/display_format.h"

#include <algorithm>
#include <cstdio>
#include <utility>

Surface load_image(const std::string& path) {
    bool refused = false;
    Surface loaded = load_picture_for_screen(path, refused);
    Surface converted;
    if (loaded) converted = into_display_format(std::move(loaded));
    // A file that loads but cannot take the screen's format is as unusable as one that does not load.
    if (!converted) std::fprintf(stderr, "*** ERROR: %s failed to load\n", path.c_str());
    return converted;
}
