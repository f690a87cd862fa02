#pragma once
// osk_quillmate.xml: the layouts of the on-screen keyboard.
#include "config/elements.h"
#include "config/paths.h"
#include "config/picture_cache.h"
#include "config/skin_records.h"

#include <vector>

// Start-up stage 11: reads the keyboard file of the skin directory, appending its layouts to layouts.
// Its pictures and fonts are those of pictures, shared with the skin's, and it counts in the same
// tally of what a skin may hold. False, with why in problem when given, when it cannot be read.
bool load_keyboard(const Paths& paths, std::vector<Menu>& layouts, PictureCache& pictures,
                   FileProblem* problem = nullptr);
// The built-in skin's keyboard layouts (config/builtin_files.h), appended to layouts.
bool load_builtin_keyboard(std::vector<Menu>& layouts, PictureCache& pictures);
