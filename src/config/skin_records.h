#pragma once
// Records of skin_quillmate.xml and osk_quillmate.xml. Filled once at start-up and kept until the
// process ends; only positions, targets, selections, view modes, content lists and renderings change.
#include "config/config_records.h"
#include "content/content_item.h"
#include "render/surface.h"

#include <SDL/SDL.h>

#include <vector>

struct Vector {
    int x = 0;
    int y = 0;
};

// A Clip is an SDL rectangle: x and y cut to 16 bits signed, w and h to 16 bits unsigned.
using Clip = SDL_Rect;

struct Underlay {
    Surface image;
    bool visible = false;
    Vector offset;
};

struct Font {
    FontFace font;  // absent when the font file did not open
    Underlay underlay;
    SDL_Color foreground{0, 0, 0, 0};
    SDL_Color background{0, 0, 0, 0};
    int mode = 0;  // 0 solid, 1 shaded, anything else blended
};

struct Behavior {
    int icontype = 0;   // 1 draws the icons
    int iconsize = 0;   // 0 leaves icons as they are
    int alignment = 0;  // 1 centre, 2 right, else left
    Vector offset;
    Vector spacing;
    Vector limits;  // items per row (x) and per column (y); below 1 leaves the count open
    Vector iconoffset;
    Underlay underlay;
};

struct DialogImage {
    Surface image;
    int mode = 0;  // 1 tiles the piece along its edge
    Vector offset;
};

// A Menu's contents rendered once per change of its content list. SDL rectangles hold 16-bit
// coordinates, so the picture is kept as a column of tiles, each at most kTileHeight rows high;
// together they hold exactly the pixels one surface of width x height would. A picture wider than
// kTileWidth (menu_render.h) has several such columns side by side.
struct RenderedContents {
    std::vector<Surface> tiles;  // row by row: top to bottom, and left to right within a row
    int width = 0;
    int height = 0;
    int tile_height = 0;  // height of every tile but possibly the last row of them
    int tile_width = 0;   // width of every tile but possibly the last column; width when one column
    bool empty() const { return tiles.empty(); }
};

struct Menu {
    RenderedContents rendered;  // replaced by every render_menu_contents
    int defaultbehavior = 0;    // the view mode: index into behavior
    Clip clip{0, 0, 0, 0};
    int scroll_x = 0;  // 0 or negative
    int scroll_y = 0;
    std::vector<Behavior> behavior;
    Font normal;
    Font selected;
    std::vector<ContentItem> content;  // cleared by clear_menu
    int selected_index = 0;
    std::vector<Command> command;  // the menu's own commands
    std::vector<Command> context;  // the commands of its context menu
};

struct Layer {
    Surface image;
    Surface backing;  // a copy of the screen under the layer, taken every frame
    Vector startposition;
    Vector position;
    Vector target;
    Vector endposition;
    Clip clip{0, 0, 0, 0};
    int transition = 0;
    int speed = 0;
    std::vector<Menu> menu;
    int current_menu = 0;
};

struct Floater {
    Surface image;
    Vector startposition;
    Vector position;
    Vector target;
    Vector endposition;
    Clip clip{0, 0, 0, 0};
    int transition = 0;
    int speed = 0;
};

struct Background {
    std::vector<Surface> image;
    // Each image again, in the screen's format without alpha channel (empty where the copy could
    // not be made). The images keep per-pixel alpha, and a blit heeds a surface's own alpha only for
    // a source without alpha channel, so the cross-fade draws its incoming image from these.
    std::vector<Surface> opaque;
    int behavior = 0;  // fade step per tick
    int attached = 0;  // not 0: placed relative to layer 0
    Clip clip{0, 0, 0, 0};
    Vector offset;
};

struct Dialog {
    Vector minsize;
    Vector maxsize;
    Vector messageoffset;
    Vector labeloffset;
    DialogImage topleft, top, topright, left, center, right, bottomleft, bottom, bottomright;
    Font label;
    Font message;
};

// The Behavior that lays a Menu out: the one its view mode names, or the first when the mode names
// none, or a blank one for a Menu without Behaviors. Never reads past the list.
const Behavior& current_behavior(const Menu& menu);
