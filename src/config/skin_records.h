#pragma once
// Records of skin_quillmate.xml and osk_quillmate.xml. Filled once at start-up and kept unchanged
// until the process ends. What a Menu lists is content/'s (listing/listing.h), where the layers and
// floaters stand and which menu a layer shows the shell's (model.h), what the drawing keeps
// render/'s (render/drawing_caches.h).
#include "config/config_records.h"
#include "config/picture_cache.h"
#include "hw/surface.h"

#include <SDL/SDL.h>

#include <cstddef>
#include <map>
#include <string>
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
};

struct Font {
    SharedFont font;  // absent when the font file did not open; shared by the Fonts of its file and size
    // The skin's fallback fonts at the same size, in the order named: a character the font lacks
    // is drawn in the first of them that has it (one that did not open is left out).
    std::vector<SharedFont> fallbacks;
    Underlay underlay;
    SDL_Color foreground{0, 0, 0, 0};
    SDL_Color background{0, 0, 0, 0};
    int mode = 0;  // 0 solid, 1 shaded, anything else blended
};

// A text the front-end composes and the skin places: a menu's position, the time, the battery.
// Without its label Font (or when that does not open) the text is not drawn.
struct GaugeText {
    Font label;
    Vector offset;      // where the text goes; alignment says which of its points that is
    int alignment = 0;  // 1 centre, 2 right, else left
};

// Where one is in a menu: "12/345" (the selected item's number and the count) and a bar along the
// list whose thumb shows the part of the list in the window. Offsets are relative to the menu's
// window. The bar runs along its longer side; its track and thumb pictures are stretched along it
// by repeating their middle row (or column), so their ends keep their shape.
struct MenuPosition {
    bool shown = false;  // the menu has a position element
    GaugeText text;
    Clip bar{0, 0, 0, 0};  // w or h 0: no bar
    SkinPicture track;     // drawn the whole length of the bar; may be absent
    SkinPicture thumb;     // no thumb without it
    int thumbsize = 8;     // the shortest the thumb gets, in pixels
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

struct Menu {
    int defaultbehavior = 0;  // the initial view mode: index into behavior
    Clip clip{0, 0, 0, 0};
    std::vector<Behavior> behavior;
    Font normal;
    Font selected;
    std::vector<Command> command;  // the menu's own commands
    std::vector<Command> context;  // the commands of its context menu
    MenuPosition position;
};

struct Layer {
    SkinPicture image;
    Vector startposition;
    Vector endposition;
    Clip clip{0, 0, 0, 0};
    int transition = 0;
    int speed = 0;
    std::vector<Menu> menu;
};

struct Floater {
    SkinPicture image;
    Vector startposition;
    Vector endposition;
    Clip clip{0, 0, 0, 0};
    int transition = 0;
    int speed = 0;
};

struct Background {
    std::vector<SkinPicture> image;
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

// The time of day in the skin's format (strftime's conversions that config/clock_format.h lists),
// placed on the screen. Drawn over every layer and floater.
struct ClockGauge {
    bool shown = false;  // the skin has a clock element whose format holds
    GaugeText text;
    std::string format = "%H:%M";
};

// The battery's charge, "76%", followed by the charging text while it charges; where the device
// reports no battery nothing is drawn. Placed on the screen, over every layer and floater.
struct BatteryGauge {
    bool shown = false;
    GaugeText text;
    std::string charging;
};

// Layer roles, by index in the skin's layer list.
// The settings screen's look, where the skin has a settings element: a picture over the whole
// screen, the rows' fonts and the box the preview picture is fitted into. What it leaves out the
// front-end's own layout gives (shell/settings_screen.h).
struct SettingsLook {
    bool shown = false;  // the skin has a settings element
    SkinPicture image;   // may be absent
    Font normal;         // the rows; without a font, the dialog's message font
    Font selected;       // the selected row; without a font, the dialog's label font
    Clip preview{0, 0, 0, 0};  // w or h 0: the built-in layout's box
};

inline constexpr int kTopLayer = 0;
inline constexpr int kGroupLayer = 1;
inline constexpr int kBookmarkLayer = 2;
inline constexpr int kFileManagerLayer = 3;
inline constexpr int kContextLayer = 4;

// skin_quillmate.xml: filled once at start-up, never changed.
struct Skin {
    int cpuspeed = 0;
    Background background;
    std::vector<Layer> layers;
    std::vector<Floater> floaters;
    Dialog dialog;
    ClockGauge clock;
    BatteryGauge battery;
    SettingsLook settings;
};

// The Behavior that lays a Menu out in a view mode: the one the mode names, or the first when the
// mode names none, or a blank one for a Menu without Behaviors. Never reads past the list.
const Behavior& current_behavior(const Menu& menu, int view_mode);
