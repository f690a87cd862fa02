#pragma once
// Records of skin_quillmate.xml and osk_quillmate.xml. Filled once at start-up and kept until the
// process ends; only positions, targets, selections, view modes, content lists and renderings change.
#include "config/config_records.h"
#include "config/picture_cache.h"
#include "content/content_item.h"
#include "render/surface.h"

#include <SDL/SDL.h>

#include <cstddef>
#include <map>
#include <vector>

struct Vector {
    int x = 0;
    int y = 0;
};

// A Clip is an SDL rectangle: x and y cut to 16 bits signed, w and h to 16 bits unsigned.
using Clip = SDL_Rect;

struct Underlay {
    SkinPicture image;
    bool visible = false;
    Vector offset;
    // The image stretched to a cell's width for the selected label, kept until that width changes.
    Surface stretched;
    int stretched_width = 0;
};

// An image with an alpha channel drawn without laying each of its pixels over the screen: its rows
// in bands of kPartRows, each band cut into runs of columns that are opaque (drawn from a copy in
// the screen's format), partly transparent (laid over through the alpha channel) or fully
// transparent (left out: a blit leaves the screen as it was under them). Found once for the image
// it names.
inline constexpr int kPartRows = 8;
struct PictureParts {
    const SDL_Surface* of = nullptr;
    Surface opaque;                // the image in the screen's format, without alpha channel
    std::vector<SDL_Rect> solid;   // drawn from opaque
    std::vector<SDL_Rect> blended; // drawn from the image itself
};
// The parts of image, found anew only when parts were found for another image (or none). An image
// without alpha channel, or whose alpha a blit does not heed, is one blended part.
const PictureParts& picture_parts(PictureParts& parts, SDL_Surface* image);
// Whether every pixel of the surface is fully opaque.
bool solid_surface(SDL_Surface* surface);

struct Font {
    SharedFont font;  // absent when the font file did not open; shared by the Fonts of its file and size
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
    SkinPicture image;
    int mode = 0;  // 1 tiles the piece along its edge
    Vector offset;
};

// A pixel format of the rendered contents: bits per pixel and the four channel masks.
struct PixelFormat {
    int bits = 32;
    Uint32 r = 0x00ff0000, g = 0x0000ff00, b = 0x000000ff, a = 0xff000000;
    bool operator==(const PixelFormat&) const = default;
};

// A Menu's contents: the picture of its whole content list, width x height pixels, rendered anew
// whenever the list changes. SDL rectangles hold 16-bit coordinates and a list may hold a hundred
// thousand items, so the picture is a grid of tiles, each tile_width x tile_height (those of the
// last column and row may be smaller), and a tile is drawn only when a frame first shows it (or
// comes within a margin of it); tiles far from the window are dropped again once those held pass
// a fixed budget (menu_render.h). Together the tiles hold exactly the pixels one surface of the
// whole picture would.
struct RenderedContents {
    std::map<long long, Surface> tiles;  // by row * tiles across + column; held absent where no item reaches
    int width = 0;
    int height = 0;
    int tile_height = 0;  // height of every tile but possibly the last row of them
    int tile_width = 0;   // width of every tile but possibly the last column
    std::size_t bytes = 0;  // of the pixels of the tiles held

    // What drawing a tile not held yet needs, as the rendering left it. Without lazy every tile
    // there is is held (the template of an empty list).
    bool lazy = false;
    unsigned clears = 0;     // the Menu's clears, its content count and its view mode when it was
    std::size_t items = 0;   // rendered: once they differ the list is not the rendered one any
    int behavior = 0;        // more, and no tile is drawn from it
    PixelFormat format;      // of the working surface a tile is drawn on
    bool convert = false;    // whether a drawn tile is converted to the display's format
    struct {
        long long x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    } reach;  // the box any item's drawing takes, relative to its cell's corner

    bool empty() const { return width <= 0 || height <= 0; }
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
    unsigned clears = 0;  // counts the clear_menu calls, so a rendering knows its list is gone
    int selected_index = 0;
    std::vector<Command> command;  // the menu's own commands
    std::vector<Command> context;  // the commands of its context menu
};

struct Layer {
    SkinPicture image;
    PictureParts parts;  // of image
    // A copy of the screen under the layer, taken when the selection needs it; made from the
    // image when first needed.
    Surface backing;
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
    SkinPicture image;
    PictureParts parts;  // of image
    Vector startposition;
    Vector position;
    Vector target;
    Vector endposition;
    Clip clip{0, 0, 0, 0};
    int transition = 0;
    int speed = 0;
};

struct Background {
    std::vector<SkinPicture> image;
    // Each image again, in the screen's format without alpha channel (empty where the copy could
    // not be made). The images keep per-pixel alpha, and a blit heeds a surface's own alpha only for
    // a source without alpha channel, so the cross-fade draws its incoming image from these.
    // Made with solid by prepare_background_image when the image is first drawn; images of one
    // picture share one copy.
    std::vector<SharedSurface> opaque;
    // Whether each image is opaque everywhere: then it is drawn from its opaque copy.
    std::vector<bool> solid;
    std::vector<bool> prepared;  // whether opaque and solid were made for the image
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

// Makes the opaque copy and the solidity of background image i the first time it is asked for
// (nothing for an image the loader did not add).
void prepare_background_image(Background& background, std::size_t i);
