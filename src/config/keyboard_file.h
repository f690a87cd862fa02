#pragma once
// osk_quillmate.xml: the layouts of the on-screen keyboard.
#include "config/paths.h"
#include "config/picture_cache.h"
#include "config/skin_records.h"

#include <vector>

// Start-up stage 11: reads the keyboard file of the skin directory, appending its layouts to layouts.
// Its pictures and fonts are those of pictures, shared with the skin's.
void load_keyboard(const Paths& paths, std::vector<Menu>& layouts, PictureCache& pictures);
