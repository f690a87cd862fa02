#pragma once
// skin_quillmate.xml: the clock speed, background, layers with their menus, floaters and dialog.
#include "config/elements.h"
#include "config/paths.h"
#include "config/picture_cache.h"
#include "config/skin_records.h"

#include <libxml/tree.h>

#include <string>

// Start-up stage 10: reads skin_quillmate.xml of the skin directory into skin. Returns false when
// the file cannot be read or parsed or holds more than a skin may (config/limits.h, counted in
// pictures' tally as it is read); the message has been written, and why is in problem when given.
// Each picture and font the file names is taken from pictures (config/picture_cache.h): checked
// from its header now, decoded when first drawn, each file once.
bool load_skin(const Paths& paths, Skin& skin, PictureCache& pictures, FileProblem* problem = nullptr);
// The skin built into the program (config/builtin_files.h), for a skin that cannot be loaded: into
// an empty skin, with an empty cache. False only when the program's own copy does not read.
bool load_builtin_skin(Skin& skin, PictureCache& pictures);
// What the built-in skin is called where a file's path would stand.
inline constexpr const char* kBuiltinSkinName = "(built-in)/skin_quillmate.xml";

// Each loader takes the first child node of the record's element.
Vector init_vector(xmlNode* first_child);
Clip init_clip(xmlNode* first_child);
Underlay init_underlay(xmlNode* first_child);
Font init_font(xmlNode* first_child);
Behavior init_behavior(xmlNode* first_child);
DialogImage init_dialogimage(xmlNode* first_child);
Menu init_menu(xmlNode* first_child);
Layer init_layer(xmlNode* first_child);
Floater init_floater(xmlNode* first_child);
void init_background(xmlNode* first_child, Background& background);
void init_dialog(xmlNode* first_child, Dialog& dialog);
MenuPosition init_position(xmlNode* first_child);
ClockGauge init_clock(xmlNode* first_child);
BatteryGauge init_battery(xmlNode* first_child);
SettingsLook init_settings_look(xmlNode* first_child);

// Six hexadecimal digits, red, green, blue; missing or bad pairs read as 0.
SDL_Color read_colour(const std::string& text);
// load_picture and SDL_DisplayFormatAlpha; writes "*** ERROR: %s failed to load\n" and returns
// nothing when the file does not load.
Surface load_image(const std::string& path);

// What the front-end needs of a skin to run: five layers, each with a menu, two panes in the file
// manager layer and four floaters. Returns the empty text when all is there, else one line naming
// what is missing.
std::string check_skin_structure(const Skin& skin);
// The keyboard file's layouts are not needed to run: without any, renaming and new folders are
// refused; with one, Y has no second layout to switch to. Returns the empty text for two or more
// layouts, else one warning line.
std::string check_keyboard_layouts(const std::vector<Menu>& layouts);
