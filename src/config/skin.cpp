// STUB: replaced by the real implementation.
#include "config/skin.h"
bool load_skin() { return false; }
Vector init_vector(xmlNode*) { return {}; }
Clip init_clip(xmlNode*) { return {}; }
Underlay init_underlay(xmlNode*) { return {}; }
Font init_font(xmlNode*) { return {}; }
Behavior init_behavior(xmlNode*) { return {}; }
DialogImage init_dialogimage(xmlNode*) { return {}; }
Menu init_menu(xmlNode*) { return {}; }
Layer init_layer(xmlNode*) { return {}; }
Floater init_floater(xmlNode*) { return {}; }
void init_background(xmlNode*, Background&) {}
void init_dialog(xmlNode*, Dialog&) {}
SDL_Color read_colour(const std::string&) { return {}; }
Surface load_image(const std::string&) { return {}; }
std::string check_skin_structure() { return {}; }
