#pragma once
// A Menu's contents rendered into their cache, and its selected item drawn over them each frame.
#include "config/skin_records.h"
#include "listing/listing.h"
#include "render/menu_cache.h"

#include <SDL/SDL.h>

#include <cstddef>
#include <string>

// Pictures made whole (the template of an empty list) are cut into tiles of at most this many
// rows and columns. SDL rectangles hold 16-bit coordinates and SDL 1.2 surfaces a 16-bit pitch,
// so one surface could neither place an item below row 32767 nor be wider than 16383 pixels at
// 4 bytes a pixel.
inline constexpr int kTileHeight = 4096;
inline constexpr int kTileWidth = 4096;
// Contents of more such tiles than this (a million pixels square, or a list of over ten million
// rows of 24 pixels) come only from a skin's nonsense spacing; they are not rendered.
inline constexpr long long kMaxTiles = 65536;
// The most bytes of drawn tiles a Menu holds beyond those its window shows; the tiles farthest
// from the window go first.
inline constexpr std::size_t kRenderedBudget = 4u << 20;
// How far beyond its window a Menu's tiles are drawn ahead of a scroll, in pixels.
inline constexpr long long kRenderMargin = 32;

// The grid of a Menu's default Behavior for its content count; rendering, the selection drawing
// and the frame's scrolling all place item i by it.
//
// - limits x above 0: `limits` x columns, filled row by row (item i in column i % columns, row
//   i / columns); rows = limits y when above 0, else n / columns (the spare row below the grid holds
//   the last, partial row).
// - limits x 0 or less: columns of `limits` y items, filled top to bottom (item i in column
//   i / rows, row i % rows); rows = limits y, or 1 when limits y is 0 or less (a single row);
//   columns = n / rows rounded up. With limits y 1 this is the single-row menu: item i in column i.
//
// There is always at least one column, also for an empty list or fewer items than one column holds.
struct Grid {
    int columns = 1;
    int rows = 0;
    bool by_column = false;  // items fill columns top to bottom (limits x 0 or less)
};
Grid menu_grid(const Menu& menu, const Listing& listing);

struct GridCell {
    int column = 0;
    int row = 0;
};
// Column and row of item `index` in the grid.
GridCell grid_cell(const Grid& grid, int index);

// Renders the content list anew into the menu's cache and frees the old rendering; may replace
// thumbnails with scaled copies (a picture items share is scaled once, and the scaled one shared).
// Writes its progress to stderr, every item's lines included. The pixels are drawn tile by tile
// when draw_contents first needs them. Without the template image the contents are rendered in
// 32-bit RGBA (and an empty list has no rendered contents); an item without image for which the
// default icon does not load either is drawn without image.
// Counts contents_changes (the frame's) up by one.
void render_menu_contents(const Menu& menu, Listing& listing, MenuCache& cache, unsigned& contents_changes);
// Draws the menu's rendered contents onto destination with their top-left corner at (x, y),
// opaque, within destination's clip rectangle, drawing the tiles it needs that are not held yet
// and dropping far ones beyond the budget. Any x and y may be given: tiles out of the clip
// rectangle are skipped and no coordinate handed to SDL leaves 16 bits.
void draw_contents(SDL_Surface* destination, const Menu& menu, Listing& listing, MenuCache& cache, int x, int y,
                   bool in_parts = true);
// The tile (column, row) of the rendered contents, drawn now when it is not held yet; nothing
// where no item reaches it, out of the picture, or once the list is not the rendered one.
SDL_Surface* contents_tile(const Menu& menu, Listing& listing, MenuCache& cache, long long column, long long row);
// The whole picture of the rendered contents in one surface, every item drawn in list order: what
// the tiles together must show. Only for pictures of at most one tile of kTileWidth x kTileHeight.
Surface render_whole_picture(const Menu& menu, const Listing& listing, const MenuCache& cache);
// What the normal label under the selected item is erased with: a surface holding what lies on
// the screen under the menu, and the screen point its top-left corner stands for. A layer's menu
// erases with the layer's backing image, the keyboard with its own panel.
struct Backing {
    SDL_Surface* image = nullptr;  // nothing is erased without one
    int x = 0;
    int y = 0;
};

// Where a label too wide for its cell shows from: the left edge of its window, moved one pixel a
// tick in its direction by the frame (shell/frame.h), turned and clamped at either end by the
// drawing. One is shared by every menu's selected label; its owner hands it to each drawing.
struct Marquee {
    int offset = 0;
    int direction = 1;
};
// Draws the selected item on screen over the rendered contents; origin is the position of
// what holds the menu (its layer, or the screen's corner). Only for a Menu with at least one item.
// Reads and turns the marquee. The normal label under it is first erased with the matching piece
// of backing.
// The selected Font's underlay is stretched once for the cell's width, into the cache.
void draw_selected_item(SDL_Surface* screen, const Menu& menu, Listing& listing, MenuCache& cache, int selected,
                        int origin_x, int origin_y, const Backing& backing, Marquee& marquee);
// What the selected label shows of itself: turns and clamps the marquee as draw_selected_item
// does (which calls it), and returns the left edge of the label's visible window: 0 for a label
// that does not slide, -1 when no label is drawn (nor any without a screen). The label is measured
// from its rendering kept in the cache, which the drawing then shows.
int settle_marquee(const SDL_Surface* screen, const Menu& menu, Listing& listing, MenuCache& cache, int selected,
                   int origin_x, int origin_y, Marquee& marquee);
// Marks the selected item of a menu without the focus, dimmed: the outline of where its highlight
// would lie (the behaviour's underlay, or the cell), in the selected Font's background colour over a
// faint fill of it, so that its own label shows through. Origin as for draw_selected_item; nothing
// for an index out of the list.
void draw_dimmed_selection(SDL_Surface* screen, const Menu& menu, const Listing& listing, int selected, int origin_x,
                           int origin_y);
// What a Menu's window says besides its items: the listing's note (a folder that could not be
// read), or "Nothing here" where it lists nothing but "." and ".."; empty otherwise.
std::string listing_note(const Listing& listing);
// Whether the listing has such a note, read in place (each frame asks).
bool has_listing_note(const Listing& listing);
// Draws the note in the Menu's normal Font under the last row of the list, from (x, y), the
// window's top-left corner on the screen, its lines broken between words to the window's width.
void draw_listing_note(SDL_Surface* screen, const Menu& menu, const Listing& listing, int x, int y);
// The label item i of the listing shows as rendered into cache: its whole name in a listing of
// whole names (a file manager pane); else its name without the extension (folders, "." and ".."
// keep theirs), unless that leaves nothing or reads as another item's label.
std::string item_label(const Listing& listing, const MenuCache& cache, int i);
