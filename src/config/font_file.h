#pragma once
// Opening the TTF files that skins name. Only a regular file is opened (config/regular_file.h): a
// FIFO named as a font would hold start-up for good.
#include "hw/surface.h"

#include <string>

// The font at the point size, or nothing with SDL's error text set ("Couldn't open PATH" when
// the path is no regular file that opens). kBuiltinFontPath (config/builtin_files.h) opens the font
// built into the program.
FontFace open_font(const std::string& path, int size);
