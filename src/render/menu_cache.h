#pragma once
// What drawing a Menu keeps from frame to frame and may throw away: its rendered contents and the
// selected Font's underlay stretched to a cell. Held per menu by its drawing's owner
// (render/drawing_caches.h); nothing of the skin or the listing is kept here.
#include "config/picture_cache.h"
#include "config/regular_file.h"
#include "hw/surface.h"
#include "render/picture_parts.h"
#include "render/rendered_text.h"

#include <SDL/SDL.h>
#include <SDL/SDL_ttf.h>

#include <cstddef>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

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
// A drawn tile of the contents, and its parts (render/picture_parts.h) once a frame has drawn it:
// found once and dropped with it. Taking another picture lets go of the parts of the last.
struct ContentsTile {
    Surface image;
    PictureParts parts;
    ContentsTile() = default;
    ContentsTile(Surface picture) : image(std::move(picture)) {}
    SDL_Surface* get() const { return image.get(); }
    SDL_Surface* operator->() const { return image.get(); }
    explicit operator bool() const { return static_cast<bool>(image); }
};

struct RenderedContents {
    std::map<long long, ContentsTile> tiles;  // by row * tiles across + column; held absent where no item reaches
    int width = 0;
    int height = 0;
    int tile_height = 0;  // height of every tile but possibly the last row of them
    int tile_width = 0;   // width of every tile but possibly the last column
    std::size_t bytes = 0;  // of the pixels of the tiles held, their coded copies with them
    // The tiles held that were drawn while a picture of an item reaching them had not arrived
    // (the default icon stands in): drawn again when it comes.
    std::set<long long> provisional;

    // What drawing a tile not held yet needs, as the rendering left it. Without lazy every tile
    // there is is held (the template of an empty list).
    bool lazy = false;
    // The items that show their whole name where the label without the extension would read as
    // another item's, by index, in order; found for the list when it is rendered.
    std::vector<int> whole_labels;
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

// The selected Font's underlay stretched to a cell's width, kept until that width changes.
struct StretchedUnderlay {
    Surface image;
    int width = 0;
    PictureParts parts;  // of image, made again with it
};

// The listed files' own pictures of one rendering, decoded when their tiles are first drawn, at
// the Behavior's icon size: which items hold theirs (dropped again far from the window once they
// pass a budget), which did not decode, and the skin's default icon at the icon size, which stands
// in for a picture that has not arrived or did not decode.
struct HeldThumbnails {
    std::vector<int> items;   // items holding their own decoded picture
    std::set<int> failed;     // items whose picture did not decode and for which no default icon loaded
    std::size_t bytes = 0;    // of the pixels of the pictures held
    SharedSurface stand_in;   // the default icon at the icon size, made without a word in the log
    bool stand_in_made = false;
    SharedSurface default_icon;  // the same, made as an item without a picture reports it
    bool default_tried = false;
    SharedSurface unscaled_default;  // the default icon as the selection shows it, unscaled
    bool unscaled_tried = false;
};

// The time the drawing passes spend decoding listed files' pictures: the window of the pass now
// drawn and what it spent, on the device's clock. One is shared by every menu of the caches'
// owner, so that a pass of two panes keeps within one pass's share.
struct ThumbnailDecoding {
    bool begun = false;
    Uint32 start = 0;
    Uint32 spent = 0;
};

// The listed files' pictures that the last listings decoded, at their icon sizes, kept when a
// listing is cleared, so that opening it again (back to the groups and into the same one) does not
// decode them again: each under its file's path and stamp and the icon size, oldest first, the
// oldest let go past a budget (render/thumbnails.h). An item takes a copy, so that its picture
// stays its own. One is shared by every menu of the caches' owner.
struct KeptThumbnail {
    std::string path;
    FileStamp stamp;
    int icon_size = 0;
    Surface picture;
};
struct KeptThumbnails {
    std::vector<KeptThumbnail> kept;  // oldest first
    std::size_t bytes = 0;            // of their pixels
};

struct MenuCache {
    RenderedContents rendered;           // replaced by every render_menu_contents
    StretchedUnderlay selected_underlay;  // made by draw_selected_item
    PictureParts selected_highlight;      // the Behavior's underlay under the selected item, by draw_selected_item
    RenderedText selected_label;          // made by draw_selected_item and settle_marquee
    RenderedText position_label;          // made by draw_menu_position
    // The pictures decoded once per file (the skin's default icon for items without a picture),
    // set by the caches' owner; without it such a picture is decoded for this menu alone.
    PictureCache* pictures = nullptr;
    HeldThumbnails thumbnails;  // renewed by every render_menu_contents
    // The frame's count of content changes, set by the caches' owner: a picture that arrives, or
    // one still to come, counts as a change, so that the frame is drawn again.
    unsigned* contents_changes = nullptr;
    // The decoding time of the passes, set by the caches' owner; without it the menu counts its own.
    ThumbnailDecoding* decoding = nullptr;
    ThumbnailDecoding own_decoding;
    ThumbnailDecoding& decoding_time() { return decoding ? *decoding : own_decoding; }
    // The pictures kept from earlier listings, set by the caches' owner; without it none are kept.
    KeptThumbnails* kept_thumbnails = nullptr;
};
