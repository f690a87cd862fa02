#include "render/menu_render.h"

#include "config/log.h"
#include "config/paths.h"
#include "config/picture_cache.h"
#include "config/picture_file.h"
#include "config/strings.h"
#include "config/text_characters.h"
#include "render/picture_parts.h"
#include "render/primitives.h"
#include "render/text_fit.h"
#include "render/thumbnails.h"
#include "config/out_of_memory.h"
#include "hw/video.h"

#include <SDL/SDL_gfxPrimitives.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <map>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// What a label cut to its cell keeps clear on each side, so its "..." does not touch a border.
constexpr int kLabelMargin = 4;

// A cell further than this from the screen is out of any window; drawing it would hand SDL
// coordinates that wrap around at 16 bits and land in view.
constexpr long long kReach = 16384;

// The text item i shows: the whole name in a listing of whole names, and where its short label
// reads as another item's ("hello.sh" and "hello.png"); else its short label.
std::string label_text(const Listing& listing, const RenderedContents& rendered, int i) {
    const ContentItem& item = listing.content[static_cast<std::size_t>(i)];
    const auto& whole = rendered.whole_labels;
    if (listing.whole_names || std::binary_search(whole.begin(), whole.end(), i)) return item.filename();
    return shown_name(item);
}

// A label's place in same_labels' table.
std::uint32_t label_hash(std::string_view label) {
    std::uint32_t hash = 2166136261u;  // FNV-1a
    for (const char c : label) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    return hash;
}

// The items of a listing that hides extensions whose short labels are the same as another's, in
// list order. The labels are read in place and looked up in a table of their hashes, one probe or
// so an item: a listing of a million items copies and sorts none of its names here.
std::vector<int> same_labels(const Listing& listing) {
    std::vector<int> found;
    if (listing.whole_names) return found;
    const std::vector<ContentItem>& content = listing.content;
    std::size_t size = 16;
    while (size < content.size() * 2) size *= 2;
    const std::size_t mask = size - 1;
    // The first item of each label seen, by the place of its hash; 0 is a free place, else index + 1.
    std::vector<std::uint32_t> first(size, 0);
    std::vector<bool> same(content.size(), false);
    bool any = false;
    for (std::size_t i = 0; i < content.size(); ++i) {
        const std::string_view label = shown_name_view(content[i]);
        for (std::size_t at = label_hash(label) & mask;; at = (at + 1) & mask) {
            if (first[at] == 0) {
                first[at] = static_cast<std::uint32_t>(i + 1);
                break;
            }
            const std::size_t other = first[at] - 1;
            if (shown_name_view(content[other]) == label) {
                same[other] = same[i] = any = true;
                break;
            }
        }
    }
    if (any)
        for (std::size_t i = 0; i < content.size(); ++i)
            if (same[i]) found.push_back(static_cast<int>(i));
    return found;
}

// A rectangle of the whole picture, in coordinates that may exceed 16 bits; half-open.
struct Box {
    long long x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
};

void extend(Box& box, long long x, long long y, long long w, long long h) {
    if (w <= 0 || h <= 0) return;
    if (box.empty()) {
        box = {x, y, x + w, y + h};
        return;
    }
    box.x0 = std::min(box.x0, x);
    box.y0 = std::min(box.y0, y);
    box.x1 = std::max(box.x1, x + w);
    box.y1 = std::max(box.y1, y + h);
}

// What one item draws in a tile, worked out when the tile is drawn.
struct ItemPlan {
    long long cx = 0, cy = 0;
    SDL_Surface* image = nullptr;
    long long ix = 0, iy = 0;
    SDL_Surface* underlay = nullptr;
    long long ux = 0, uy = 0;
    bool label = false;
    std::string text;
    SDL_Rect rect{0, 0, 0, 0};
    bool favourite = false;
};

// The mark of a favourite: a dot in colour c at the end of its cell's label row (for a centred
// label, right of the cell's middle).
void draw_favourite_mark(SDL_Surface* surface, const Menu& menu, const Behavior& b, long long cx, long long cy,
                         SDL_Color c) {
    const TTF_Font* face = menu.normal.font.get();
    const int h = face ? TTF_FontHeight(menu.normal.font.get()) : 8;
    const long long right = b.alignment == 1 ? cx + b.spacing.x / 2 : b.alignment == 2 ? cx : cx + b.spacing.x;
    const long long x = right - 6, y = cy + h / 2;
    if (x < -16384 || x > 16384 || y < -16384 || y > 16384) return;
    filledCircleRGBA(surface, static_cast<Sint16>(x), static_cast<Sint16>(y), 3, c.r, c.g, c.b, 255);
    aacircleRGBA(surface, static_cast<Sint16>(x), static_cast<Sint16>(y), 3, c.r, c.g, c.b, 255);
}

// Images are laid over the contents pixel by pixel; one of 1 byte a pixel has no alpha to lay.
void draw_layered(SDL_Surface* destination, SDL_Surface* image, int x, int y) {
    if (image->format->BytesPerPixel == 1) draw_surface(destination, image, x, y, 255, nullptr);
    else blend_surface(destination, image, x, y);
}

PixelFormat format_of(const SDL_PixelFormat* f) { return {f->BitsPerPixel, f->Rmask, f->Gmask, f->Bmask, f->Amask}; }

// 32 bits with a whole byte for each of the four channels.
bool whole_bytes_with_alpha(const PixelFormat& f) {
    auto byte_mask = [](Uint32 m) { return m == 0xffu || m == 0xff00u || m == 0xff0000u || m == 0xff000000u; };
    return f.bits == 32 && byte_mask(f.r) && byte_mask(f.g) && byte_mask(f.b) && byte_mask(f.a) &&
           (f.r | f.g | f.b | f.a) == 0xffffffffu;
}

// The format SDL_DisplayFormatAlpha converts a surface of format f to; nothing without a screen.
std::optional<PixelFormat> display_format_for(const PixelFormat& f) {
    Surface probe(SDL_CreateRGBSurface(SDL_SWSURFACE, 1, 1, f.bits, f.r, f.g, f.b, f.a));
    if (!probe) return std::nullopt;
    Surface display(display_format_alpha(probe.get()));
    if (!display) return std::nullopt;
    return format_of(display->format);
}

// A held tile's pixels with those of its coded copy.
std::size_t bytes_of(const ContentsTile& tile) { return surface_bytes(tile.get()) + tile.parts.bytes; }

long long tiles_across(const RenderedContents& contents) {
    return (contents.width + static_cast<long long>(contents.tile_width) - 1) / contents.tile_width;
}

// Cuts a surface that exceeds a tile into tiles of the same format, row for row; all are held.
RenderedContents contents_of(Surface picture) {
    RenderedContents contents;
    if (!picture) return contents;
    contents.width = picture->w;
    contents.height = picture->h;
    if (picture->w <= kTileWidth && picture->h <= kTileHeight) {
        contents.tile_width = picture->w;
        contents.tile_height = picture->h;
        contents.bytes = surface_bytes(picture.get());
        contents.tiles[0] = std::move(picture);
        return contents;
    }
    contents.tile_width = std::min(picture->w, kTileWidth);
    contents.tile_height = std::min(picture->h, kTileHeight);
    const long long across = tiles_across(contents);
    SDL_PixelFormat* f = picture->format;
    SDL_LockSurface(picture.get());
    for (int ty = 0; ty < picture->h; ty += contents.tile_height) {
        for (int tx = 0; tx < picture->w; tx += contents.tile_width) {
            const int w = std::min(contents.tile_width, picture->w - tx);
            const int h = std::min(contents.tile_height, picture->h - ty);
            Surface tile(SDL_CreateRGBSurface(picture->flags & (SDL_SRCALPHA | SDL_HWSURFACE), w, h,
                                              f->BitsPerPixel, f->Rmask, f->Gmask, f->Bmask, f->Amask));
            if (!tile) continue;
            SDL_LockSurface(tile.get());
            for (int row = 0; row < h; ++row)
                std::memcpy(static_cast<Uint8*>(tile->pixels) + row * tile->pitch,
                            static_cast<Uint8*>(picture->pixels) + (ty + row) * picture->pitch +
                                tx * f->BytesPerPixel,
                            static_cast<std::size_t>(w) * f->BytesPerPixel);
            SDL_UnlockSurface(tile.get());
            contents.bytes += surface_bytes(tile.get());
            contents.tiles[(ty / contents.tile_height) * across + tx / contents.tile_width] = std::move(tile);
        }
    }
    SDL_UnlockSurface(picture.get());
    return contents;
}

// The pictures of one rendering that its items share: the default icon for items without one,
// loaded and scaled once (held with the rendering's thumbnails), and the scaled form of each
// shared picture, made once, keyed by the picture it was scaled from (which the key's entry
// holds, so the key names that one picture).
struct RenderPictures {
    PictureCache* shared = nullptr;  // the pictures decoded once per file, the default icon among them
    HeldThumbnails* held = nullptr;
    std::map<SDL_Surface*, std::pair<SharedSurface, SharedSurface>> scaled;
};

// Whether scaled_picture gives the picture from what it scaled before, without a word in the log.
bool scaled_before(const SharedSurface& picture, const RenderPictures& pictures) {
    return picture.holders() > 1 && pictures.scaled.count(picture.get()) != 0;
}

// An item's picture at the icon size. A picture of the item's own is replaced by its scaled form
// (and freed); one that other items hold too is scaled once and its scaled form shared.
SharedSurface scaled_picture(const SharedSurface& picture, int icon_size, RenderPictures& pictures) {
    if (picture.holders() <= 1) {
        Surface scaled = scale_icon(picture.get(), icon_size);
        if (!scaled) return picture;
        return SharedSurface(std::move(scaled));
    }
    auto [slot, first] = pictures.scaled.try_emplace(picture.get());
    if (first) {
        slot->second.first = picture;
        Surface scaled = scale_icon(picture.get(), icon_size);
        slot->second.second = scaled ? SharedSurface(std::move(scaled)) : picture;
    }
    return slot->second.second;
}

// The corner of an item's image, given its cell's corner.
void place_image(const Behavior& b, const SDL_Surface* image, long long cx, long long cy, long long& x, long long& y) {
    x = cx + b.iconoffset.x;
    y = cy + b.iconoffset.y;
    if (b.alignment == 1) {
        x -= image->w / 2;
        y -= image->h / 2;
    } else if (b.iconsize > 0 && b.iconsize <= kMaxIconSize) {
        // Centred in the square of the icon size that starts at the offset, along a side shorter
        // than it; centring on the offset (alignment 1) centres it there already.
        if (image->w < b.iconsize) x += (b.iconsize - image->w) / 2;
        if (image->h < b.iconsize) y += (b.iconsize - image->h) / 2;
    }
}

// The label underlay's corner, given the cell's: a whole cell to the left for alignment 0, half a
// cell for 1, a whole cell to the right else.
void place_underlay(const Behavior& b, const Underlay& underlay, long long cx, long long cy, long long& x,
                    long long& y) {
    const long long shift = b.alignment == 0   ? b.spacing.x
                            : b.alignment == 1 ? b.spacing.x / 2
                                               : -static_cast<long long>(b.spacing.x);
    x = cx + underlay.offset.x - shift;
    y = cy + underlay.offset.y;
}

// The log lines of item i and its picture at the Behavior's icon size, as the rendering of the
// whole list does them, item by item in list order; returns the box the item's image takes,
// relative to its cell's corner.
Box prepare_item(Listing& listing, const Behavior& b, int i, RenderPictures& pictures, LogText& lines) {
    ContentItem& item = listing.content[static_cast<std::size_t>(i)];
    // Composed without a format: a listing of a million items writes two million lines here. They
    // are handed on before anything that may write lines of its own; most items have nothing.
    lines << "*** " << i << "\n" << item.filename().view() << "\n";
    Box box;
    if (b.icontype != 1) return box;
    if (thumbnail_pending(item, i, *pictures.held)) {
        if (!pictures.held->default_tried && !pictures.held->stand_in_made) lines.write();
        // Decoded when first drawn: until then the default icon stands in, and the picture will
        // take at most a square of the icon size (one that takes more widens the reach then).
        long long x = 0, y = 0;
        if (SDL_Surface* stand_in = stand_in_icon(*pictures.held, b.iconsize, pictures.shared)) {
            place_image(b, stand_in, 0, 0, x, y);
            extend(box, x, y, stand_in->w, stand_in->h);
        }
        if (b.iconsize > 0 && b.iconsize <= kMaxIconSize) {
            x = b.iconoffset.x - (b.alignment == 1 ? b.iconsize / 2 + 1 : 0);
            y = b.iconoffset.y - (b.alignment == 1 ? b.iconsize / 2 + 1 : 0);
            extend(box, x, y, b.iconsize + 2, b.iconsize + 2);
        }
        return box;
    }
    if (!item.thumbnail) {
        lines.write();
        std::fprintf(stderr, "*** ERROR LOADING ICON: %s\n", item.filename().c_str());
        item.thumbnail = default_icon(*pictures.held, b.iconsize, pictures.shared);
    } else {
        if (!scaled_before(item.thumbnail, pictures)) lines.write();
        item.thumbnail = scaled_picture(item.thumbnail, b.iconsize, pictures);
    }
    if (item.thumbnail) {
        long long x = 0, y = 0;
        place_image(b, item.thumbnail.get(), 0, 0, x, y);
        extend(box, x, y, item.thumbnail->w, item.thumbnail->h);
    }
    return box;
}

// Works out where item i draws its image, underlay and label.
// An item whose own picture has not arrived shows the stand-in.
ItemPlan plan_item(const Menu& menu, const Listing& listing, const Behavior& b, const Grid& grid, int i,
                   const HeldThumbnails& held, const RenderedContents& rendered) {
    const ContentItem& item = listing.content[static_cast<std::size_t>(i)];
    ItemPlan plan;
    const GridCell cell = grid_cell(grid, i);
    plan.cx = b.offset.x + static_cast<long long>(cell.column) * b.spacing.x;
    plan.cy = b.offset.y + static_cast<long long>(cell.row) * b.spacing.y;
    SDL_Surface* image = item.thumbnail.get();
    if (!image && thumbnail_pending(item, i, held)) image = held.default_tried ? held.default_icon.get() : held.stand_in.get();
    if (b.icontype == 1 && image) {
        plan.image = image;
        place_image(b, plan.image, plan.cx, plan.cy, plan.ix, plan.iy);
    }
    const Underlay& underlay = menu.normal.underlay;
    if (underlay.visible && underlay.image) {
        plan.underlay = underlay.image.get();
        place_underlay(b, underlay, plan.cx, plan.cy, plan.ux, plan.uy);
    }
    plan.favourite = std::binary_search(listing.favourites.begin(), listing.favourites.end(), i);
    if (item.filename() != "NOLABEL" && menu.normal.font) {
        const TextFace face(menu.normal);
        plan.text = label_text(listing, rendered, i);
        int w = text_width(face, plan.text);
        // A label wider than its cell ends in "...", a little short of the cell's edges.
        if (w > b.spacing.x) {
            plan.text = fit_end(face, plan.text, b.spacing.x - kLabelMargin);
            w = text_width(face, plan.text);
        }
        const int c = w <= b.spacing.x ? w : b.spacing.x;
        plan.label = c > 0;
        plan.rect = SDL_Rect{0, 0, static_cast<Uint16>(std::max(c, 0)), static_cast<Uint16>(TTF_FontHeight(face.face))};
    }
    return plan;
}

// The box any item's drawing may take, relative to its cell's corner: the largest of the images,
// the label underlay, and a label, which is at most a cell wide and starts no further than that
// left of the cell, whatever the alignment.
Box item_reach(const Menu& menu, const Behavior& b, const Box& images) {
    Box reach = images;
    const Underlay& underlay = menu.normal.underlay;
    if (underlay.visible && underlay.image) {
        long long x = 0, y = 0;
        place_underlay(b, underlay, 0, 0, x, y);
        extend(reach, x, y, underlay.image->w, underlay.image->h);
    }
    if (menu.normal.font && b.spacing.x > 0)
        extend(reach, -static_cast<long long>(b.spacing.x), 0, 2LL * b.spacing.x, TTF_FontHeight(menu.normal.font.get()));
    return reach;
}

void draw_item(SDL_Surface* tile, const Menu& menu, const Behavior& b, const ItemPlan& plan, long long tx,
               long long ty) {
    if (plan.image) draw_layered(tile, plan.image, static_cast<int>(plan.ix - tx), static_cast<int>(plan.iy - ty));
    if (plan.underlay)
        draw_layered(tile, plan.underlay, static_cast<int>(plan.ux - tx), static_cast<int>(plan.uy - ty));
    if (plan.label) {
        const Font& font = menu.normal;
        draw_text(tile, font, font.foreground, font.background, static_cast<int>(plan.cx - tx),
                  static_cast<int>(plan.cy - ty), plan.text, &plan.rect, font.mode, b.alignment);
    }
    if (plan.favourite) draw_favourite_mark(tile, menu, b, plan.cx - tx, plan.cy - ty, menu.selected.background);
}

long long floor_div(long long a, long long b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
long long ceil_div(long long a, long long b) { return -floor_div(-a, b); }

// The steps k of 0 to count - 1 for which start + k * step lies in [low, high): one run of them,
// first to last (none when last < first).
std::pair<long long, long long> steps_within(long long start, long long step, long long count, long long low,
                                             long long high) {
    if (count <= 0 || high <= low) return {0, -1};
    long long first = 0, last = count - 1;
    if (step == 0) {
        if (start < low || start >= high) return {0, -1};
    } else if (step > 0) {
        first = ceil_div(low - start, step);
        last = floor_div(high - 1 - start, step);
    } else {
        first = ceil_div(start - (high - 1), -step);
        last = floor_div(start - low, -step);
    }
    return {std::max(first, 0LL), std::min(last, count - 1)};
}

// The items whose drawing may reach the rectangle [x0, x1) x [y0, y1) of the picture, in list
// order, as the cells of the grid place them.
std::vector<int> items_reaching(const Listing& listing, const RenderedContents& r, const Behavior& b, const Grid& grid,
                                long long x0, long long y0, long long x1, long long y1) {
    std::vector<int> items;
    if (r.reach.x1 <= r.reach.x0 || r.reach.y1 <= r.reach.y0) return items;
    const long long n = static_cast<long long>(listing.content.size());
    // A cell at cx reaches the rectangle when cx + reach.x1 > x0 and cx + reach.x0 < x1.
    const long long columns = grid.by_column ? grid.columns : std::max(1, grid.columns);
    const long long rows = grid.by_column ? std::max(1, grid.rows) : (n + columns - 1) / columns;
    const auto [c0, c1] = steps_within(b.offset.x, b.spacing.x, columns, x0 - r.reach.x1 + 1, x1 - r.reach.x0);
    const auto [r0, r1] = steps_within(b.offset.y, b.spacing.y, rows, y0 - r.reach.y1 + 1, y1 - r.reach.y0);
    if (c1 < c0 || r1 < r0) return items;
    auto add = [&](long long i) {
        if (i < n) items.push_back(static_cast<int>(i));
    };
    if (grid.by_column) {
        for (long long c = c0; c <= c1; ++c)
            for (long long row = r0; row <= r1; ++row) add(c * rows + row);
    } else {
        for (long long row = r0; row <= r1; ++row)
            for (long long c = c0; c <= c1; ++c) add(row * columns + c);
    }
    return items;
}

// Whether the content list is still the one the contents were rendered from: a list cleared, or
// laid out by another view mode, since then is drawn from no more.
bool still_rendered_list(const Listing& listing, const RenderedContents& r) {
    return r.lazy && r.clears == listing.clears && r.items == listing.content.size() && r.behavior == listing.view_mode;
}

// A drawn working surface in the display's format, where the rendering's format is not that already.
Surface for_display(const RenderedContents& r, Surface work) {
    if (!r.convert) return work;
    SDL_Surface* converted = display_format_alpha(work.get());
    return converted ? Surface(converted) : std::move(work);
}

// Decodes item i's own picture for the drawing. A picture wider than the reach the rendering
// allowed for widens it, and every tile is drawn again: an item may now reach tiles it did not.
void fetch_item(Listing& listing, MenuCache& cache, const Behavior& b, int i) {
    ContentItem& item = listing.content[static_cast<std::size_t>(i)];
    fetch_thumbnail(item, i, b.iconsize, cache);
    RenderedContents& r = cache.rendered;
    if (!item.thumbnail) return;
    long long x = 0, y = 0;
    place_image(b, item.thumbnail.get(), 0, 0, x, y);
    Box reach{r.reach.x0, r.reach.y0, r.reach.x1, r.reach.y1};
    if (x >= reach.x0 && y >= reach.y0 && x + item.thumbnail->w <= reach.x1 && y + item.thumbnail->h <= reach.y1) return;
    extend(reach, x, y, item.thumbnail->w, item.thumbnail->h);
    r.reach = {reach.x0, reach.y0, reach.x1, reach.y1};
    r.tiles.clear();
    r.provisional.clear();
    r.bytes = 0;
    if (cache.contents_changes) ++*cache.contents_changes;
}

// Decodes the pictures still to come of the items, while the pass has time; whether any came,
// and whether any is still to come.
std::pair<bool, bool> fetch_items(Listing& listing, MenuCache& cache, const Behavior& b,
                                  const std::vector<int>& items) {
    bool arrived = false, pending = false;
    if (b.icontype != 1) return {false, false};
    for (int i : items) {
        if (!thumbnail_pending(listing.content[static_cast<std::size_t>(i)], i, cache.thumbnails)) continue;
        if (!thumbnail_time_left(cache.decoding_time())) {
            pending = true;
            continue;
        }
        fetch_item(listing, cache, b, i);
        arrived = true;
    }
    return {arrived, pending};
}

// Draws tile (column, row) of the picture: the items that reach it, in list order, on a
// transparent working surface of the rendering's format, then converted for the display. The
// pictures of its items that have not arrived are decoded first, as far as the pass has time; a
// tile drawn with one still to come is provisional. A tile no item reaches is left absent where
// that draws the same as a transparent one.
Surface draw_tile(const Menu& menu, Listing& listing, MenuCache& cache, long long column, long long row,
                  bool& provisional) {
    RenderedContents& r = cache.rendered;
    const Behavior& b = current_behavior(menu, listing.view_mode);
    const Grid grid = menu_grid(menu, listing);
    const long long tx = column * r.tile_width;
    const long long ty = row * r.tile_height;
    const int w = static_cast<int>(std::min<long long>(r.tile_width, r.width - tx));
    const int h = static_cast<int>(std::min<long long>(r.tile_height, r.height - ty));
    std::vector<int> items = items_reaching(listing, r, b, grid, tx, ty, tx + w, ty + h);
    const auto reach = r.reach;
    provisional = fetch_items(listing, cache, b, items).second;
    if (reach.x0 != r.reach.x0 || reach.y0 != r.reach.y0 || reach.x1 != r.reach.x1 || reach.y1 != r.reach.y1) {
        items = items_reaching(listing, r, b, grid, tx, ty, tx + w, ty + h);
        provisional = fetch_items(listing, cache, b, items).second;
    }
    const PixelFormat& f = r.format;
    if (items.empty() && f.a != 0) return nullptr;
    Surface work(SDL_CreateRGBSurface(SDL_SRCALPHA | SDL_HWSURFACE, w, h, f.bits, f.r, f.g, f.b, f.a));
    if (!work) return nullptr;
    for (int i : items) draw_item(work.get(), menu, b, plan_item(menu, listing, b, grid, i, cache.thumbnails, cache.rendered), tx, ty);
    return for_display(r, std::move(work));
}

// Tile area and sides: a list window's rows come in a few tiles of a few rows each, so a scroll
// of a few pixels a pass draws at most about one tile more.
constexpr long long kTileArea = 32768;
constexpr int kLazyTileWidth = 1024;
constexpr int kLeastTileHeight = 32;

// Once the held tiles pass the budget (or a count that bounds the places held for tiles no item
// reaches), those farthest from the tiles kept are dropped until a quarter of the budget is free.
constexpr std::size_t kMostHeldTiles = 4096;

void drop_far_tiles(RenderedContents& r, long long c0, long long c1, long long r0, long long r1) {
    if (r.bytes <= kRenderedBudget && r.tiles.size() <= kMostHeldTiles) return;
    const long long across = tiles_across(r);
    std::vector<std::pair<long long, long long>> far;  // distance in tiles, key
    for (const auto& [key, tile] : r.tiles) {
        const long long c = key % across;
        const long long row = key / across;
        const long long dc = c < c0 ? c0 - c : c > c1 ? c - c1 : 0;
        const long long dr = row < r0 ? r0 - row : row > r1 ? row - r1 : 0;
        if (dc == 0 && dr == 0) continue;
        far.emplace_back(std::max(dc, dr), key);
    }
    std::sort(far.begin(), far.end(), std::greater<>());
    for (const auto& [distance, key] : far) {
        if (r.bytes <= kRenderedBudget / 4 * 3 && r.tiles.size() <= kMostHeldTiles / 4 * 3) break;
        auto found = r.tiles.find(key);
        r.bytes -= bytes_of(found->second);
        r.tiles.erase(found);
        r.provisional.erase(key);
    }
}

void turn(int& direction) { direction = direction == 1 ? -1 : 1; }

// A point of the selected item: its cell's corner plus an offset of the skin's, kept within reach
// so that SDL's 16-bit coordinates do not wrap it back into view.
int within_reach(long long coordinate) { return static_cast<int>(std::clamp(coordinate, -kReach, kReach)); }

}  // namespace

Grid menu_grid(const Menu& menu, const Listing& listing) {
    const Behavior& b = current_behavior(menu, listing.view_mode);
    const int n = static_cast<int>(listing.content.size());
    Grid grid;
    if (b.limits.x > 0) {
        grid.columns = b.limits.x;
        grid.rows = b.limits.y > 0 ? b.limits.y : n / grid.columns;
        grid.by_column = false;
    } else {
        grid.by_column = true;
        grid.rows = b.limits.y > 0 ? b.limits.y : 1;
        grid.columns = static_cast<int>(std::max(1LL, (static_cast<long long>(n) + grid.rows - 1) / grid.rows));
    }
    return grid;
}

GridCell grid_cell(const Grid& grid, int index) {
    if (grid.by_column) {
        const int rows = std::max(1, grid.rows);
        return {index / rows, index % rows};
    }
    const int columns = std::max(1, grid.columns);
    return {index % columns, index / columns};
}

namespace {

void render_contents(const Menu& menu, Listing& listing, RenderedContents& rendered, HeldThumbnails& held,
                     PictureCache* shared) {
    const Grid grid = menu_grid(menu, listing);
    rendered = RenderedContents{};
    held = HeldThumbnails{};

    Surface template_image = load_picture(macro_paths().template_path);
    PixelFormat format;  // 32-bit RGBA when there is no template
    if (template_image) {
        format = format_of(template_image->format);
    } else {
        std::fprintf(stderr, "*** ERROR: template %s failed to load - rendering in 32-bit RGBA\n",
                     macro_paths().template_path.c_str());
    }

    if (listing.content.empty()) {
        if (template_image) rendered = contents_of(Surface(display_format_alpha(template_image.get())));
        return;
    }

    // A template of whole bytes per channel holds every colour and alpha exactly as the display
    // format with alpha does, so the tiles are then made in that format straight away: the pixels
    // come out the same, without a per-pixel conversion and a second copy of each tile at the end.
    const std::optional<PixelFormat> display_format = display_format_for(format);
    if (display_format && whole_bytes_with_alpha(format) && whole_bytes_with_alpha(*display_format))
        format = *display_format;
    const Behavior& b = current_behavior(menu, listing.view_mode);
    const long long width = (static_cast<long long>(grid.columns) + 1) * b.spacing.x;
    const long long height = (static_cast<long long>(grid.rows) + 1) * b.spacing.y;

    // Every item is logged and given its picture now, in list order; its pixels are drawn when a
    // frame first shows its tile.
    RenderPictures pictures;
    pictures.shared = shared;
    pictures.held = &held;
    Box images;
    LogText lines;
    try {
        for (int i = 0; i < static_cast<int>(listing.content.size()); ++i) {
            const Box box = prepare_item(listing, b, i, pictures, lines);
            if (!box.empty()) extend(images, box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0);
        }
    } catch (...) {
        lines.write();  // the lines of the items prepared stay in the log
        throw;
    }
    lines.write();
    count_held_thumbnails(listing.content, held);

    const long long across = std::max(1LL, (width + kTileWidth - 1) / kTileWidth);
    const long long down = std::max(1LL, (height + kTileHeight - 1) / kTileHeight);
    if (width > 0 && height > 0 && width <= INT32_MAX && height <= INT32_MAX && across * down <= kMaxTiles) {
        RenderedContents& contents = rendered;
        contents.width = static_cast<int>(width);
        contents.height = static_cast<int>(height);
        contents.tile_width = static_cast<int>(std::min<long long>(width, kLazyTileWidth));
        contents.tile_height = static_cast<int>(
            std::min<long long>({height, kTileHeight, std::max<long long>(kLeastTileHeight, kTileArea / contents.tile_width)}));
        contents.lazy = true;
        contents.clears = listing.clears;
        contents.items = listing.content.size();
        contents.behavior = listing.view_mode;
        contents.format = format;
        contents.convert = !(display_format && format == *display_format);
        const Box reach = item_reach(menu, b, images);
        contents.reach = {reach.x0, reach.y0, reach.x1, reach.y1};
    }
}

}  // namespace

void render_menu_contents(const Menu& menu, Listing& listing, MenuCache& cache, unsigned& contents_changes) {
    std::fprintf(stderr, "Rendering Contents...\n");
    ++contents_changes;
    try {
        render_contents(menu, listing, cache.rendered, cache.thumbnails, cache.pictures);
        cache.rendered.whole_labels = same_labels(listing);
    } catch (const std::bad_alloc&) {
        // What was drawn so far is let go; the menu shows nothing until it is rendered again.
        cache.rendered = RenderedContents{};
        cache.thumbnails = HeldThumbnails{};
        note_out_of_memory("the menu's contents are not drawn");
    }
    std::fprintf(stderr, "...Finished Rendering Contents\n");
}

Surface render_whole_picture(const Menu& menu, const Listing& listing, const MenuCache& cache) {
    const RenderedContents& r = cache.rendered;
    if (!r.lazy || r.width > kTileWidth || r.height > kTileHeight) return nullptr;
    const PixelFormat& f = r.format;
    Surface work(SDL_CreateRGBSurface(SDL_SRCALPHA | SDL_HWSURFACE, r.width, r.height, f.bits, f.r, f.g, f.b, f.a));
    if (!work) return nullptr;
    const Behavior& b = current_behavior(menu, listing.view_mode);
    const Grid grid = menu_grid(menu, listing);
    for (int i = 0; i < static_cast<int>(listing.content.size()); ++i)
        draw_item(work.get(), menu, b, plan_item(menu, listing, b, grid, i, cache.thumbnails, cache.rendered), 0, 0);
    return for_display(r, std::move(work));
}

SDL_Surface* contents_tile(const Menu& menu, Listing& listing, MenuCache& cache, long long column, long long row) {
    RenderedContents& r = cache.rendered;
    if (r.empty() || column < 0 || row < 0 || column >= tiles_across(r) ||
        row * r.tile_height >= r.height)
        return nullptr;
    const long long key = row * tiles_across(r) + column;
    auto held = r.tiles.find(key);
    if (held == r.tiles.end()) {
        if (!still_rendered_list(listing, r)) return nullptr;
        bool provisional = false;
        Surface tile = draw_tile(menu, listing, cache, column, row, provisional);
        r.bytes += surface_bytes(tile.get());
        if (provisional) r.provisional.insert(key);
        held = r.tiles.emplace(key, std::move(tile)).first;
    }
    return held->second.get();
}

namespace {

// The provisional tiles within the given tiles whose pictures still to come arrive now, as far as
// the pass has time: each of them is let go, to be drawn again with what came. Whether any came.
bool fetch_provisional(const Menu& menu, Listing& listing, MenuCache& cache, long long c0, long long c1, long long r0,
                       long long r1) {
    RenderedContents& r = cache.rendered;
    if (r.provisional.empty() || !still_rendered_list(listing, r)) return false;
    const Behavior& b = current_behavior(menu, listing.view_mode);
    const Grid grid = menu_grid(menu, listing);
    bool any = false;
    std::vector<long long> keys(r.provisional.begin(), r.provisional.end());
    for (long long key : keys) {
        const long long across = tiles_across(r);
        const long long row = key / across, column = key % across;
        if (row < r0 || row > r1 || column < c0 || column > c1) continue;
        const long long tx = column * r.tile_width, ty = row * r.tile_height;
        const std::vector<int> items =
            items_reaching(listing, r, b, grid, tx, ty, tx + r.tile_width, ty + r.tile_height);
        const auto [arrived, pending] = fetch_items(listing, cache, b, items);
        // Another item's picture may have come by another tile, or widened the reach.
        bool came = arrived || !pending;
        if (!came) continue;
        any = true;
        if (auto found = r.tiles.find(key); found != r.tiles.end()) {
            r.bytes -= bytes_of(found->second);
            r.tiles.erase(found);
        }
        r.provisional.erase(key);
    }
    return any;
}

// The tiles from column c0 to c1 and from row r0 to r1 of a rendering.
struct TileSpan {
    long long c0 = 0, c1 = -1, r0 = 0, r1 = -1;
    bool holds(long long column, long long row) const { return row >= r0 && row <= r1 && column >= c0 && column <= c1; }
};

// The part of the picture inside the clip rectangle, in the picture's coordinates, for the picture
// drawn at (x, y); nothing when none of it is inside.
struct PicturePart {
    long long x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

std::optional<PicturePart> clipped_part(const RenderedContents& contents, const SDL_Rect& clip, int x, int y) {
    const long long px0 = std::max<long long>(0, clip.x - static_cast<long long>(x));
    const long long py0 = std::max<long long>(0, clip.y - static_cast<long long>(y));
    const long long px1 = std::min<long long>(contents.width, clip.x + static_cast<long long>(clip.w) - x);
    const long long py1 = std::min<long long>(contents.height, clip.y + static_cast<long long>(clip.h) - y);
    if (px1 <= px0 || py1 <= py0) return std::nullopt;
    return PicturePart{px0, py0, px1, py1};
}

// The tiles the part of the picture shows.
TileSpan tiles_shown(const RenderedContents& contents, const PicturePart& part) {
    const int tile_w = contents.tile_width;
    const int tile_h = contents.tile_height;
    return {part.x0 / tile_w, (part.x1 - 1) / tile_w, part.y0 / tile_h, (part.y1 - 1) / tile_h};
}

// The tiles within a margin of the window are drawn ahead, so that a scroll finds the row coming
// into view already there.
TileSpan tiles_ahead(const RenderedContents& contents, const PicturePart& part) {
    const int tile_w = contents.tile_width;
    const int tile_h = contents.tile_height;
    return {std::max<long long>(0, part.x0 - kRenderMargin) / tile_w,
            (std::min<long long>(contents.width, part.x1 + kRenderMargin) - 1) / tile_w,
            std::max<long long>(0, part.y0 - kRenderMargin) / tile_h,
            (std::min<long long>(contents.height, part.y1 + kRenderMargin) - 1) / tile_h};
}

// Draws the part of tile (column, row) inside the clip rectangle, for the picture drawn at (x, y).
// Drawn in parts, the tile's parts are found when it is first drawn and then held with it, and
// counted with its bytes.
void draw_tile_part(SDL_Surface* destination, RenderedContents& contents, SDL_Surface* tile, long long column,
                    long long row, long long across, const SDL_Rect& clip, int x, int y, bool in_parts) {
    const long long tx = x + column * contents.tile_width;
    const long long ty = y + row * contents.tile_height;
    // The part of the tile inside the clip rectangle; what SDL then sees is all in 16 bits.
    const long long x0 = std::max<long long>(tx, clip.x);
    const long long y0 = std::max<long long>(ty, clip.y);
    const long long x1 = std::min(tx + tile->w, clip.x + static_cast<long long>(clip.w));
    const long long y1 = std::min(ty + tile->h, clip.y + static_cast<long long>(clip.h));
    if (x1 <= x0 || y1 <= y0) return;
    const SDL_Rect part{static_cast<Sint16>(x0 - tx), static_cast<Sint16>(y0 - ty),
                        static_cast<Uint16>(x1 - x0), static_cast<Uint16>(y1 - y0)};
    if (!in_parts) {
        SDL_Rect whole = part;
        draw_surface(destination, tile, static_cast<int>(x0), static_cast<int>(y0), 255, &whole);
        return;
    }
    ContentsTile& held = contents.tiles.find(row * across + column)->second;
    const std::size_t copy_bytes = held.parts.bytes;
    draw_picture_parts(destination, tile, held.parts, static_cast<int>(x0), static_cast<int>(y0), part);
    contents.bytes = contents.bytes - copy_bytes + held.parts.bytes;
}

// Whether a tile near the window waits for a picture still to come.
bool pictures_to_come(const RenderedContents& contents, const TileSpan& near, long long across) {
    bool to_come = false;
    for (long long key : contents.provisional) {
        const long long row = key / across, column = key % across;
        if (near.holds(column, row)) to_come = true;
    }
    return to_come;
}

// Past their budget, the listed files' pictures of the items far from the tiles near the window
// are let go.
void drop_far_pictures(const Menu& menu, Listing& listing, MenuCache& cache, const TileSpan& near) {
    const RenderedContents& contents = cache.rendered;
    if (cache.thumbnails.bytes > kThumbnailBudget && still_rendered_list(listing, contents)) {
        const int tile_w = contents.tile_width;
        const int tile_h = contents.tile_height;
        const std::vector<int> items =
            items_reaching(listing, contents, current_behavior(menu, listing.view_mode), menu_grid(menu, listing),
                           near.c0 * tile_w, near.r0 * tile_h, (near.c1 + 1) * tile_w, (near.r1 + 1) * tile_h);
        long long first = 0, last = -1;
        if (!items.empty()) {
            first = *std::min_element(items.begin(), items.end());
            last = *std::max_element(items.begin(), items.end());
        }
        drop_far_thumbnails(listing.content, cache.thumbnails, first, last);
    }
}

}  // namespace

void draw_contents(SDL_Surface* destination, const Menu& menu, Listing& listing, MenuCache& cache, int x, int y,
                   bool in_parts) {
    RenderedContents& contents = cache.rendered;
    if (!destination || contents.empty() || contents.tile_width <= 0 || contents.tile_height <= 0) return;
    SDL_Rect clip;
    SDL_GetClipRect(destination, &clip);
    const std::optional<PicturePart> shown = clipped_part(contents, clip, x, y);
    if (!shown) return;
    const TileSpan window = tiles_shown(contents, *shown);
    const TileSpan ahead = tiles_ahead(contents, *shown);
    const bool arrived = fetch_provisional(menu, listing, cache, ahead.c0, ahead.c1, ahead.r0, ahead.r1);
    const long long across = tiles_across(contents);
    for (long long row = ahead.r0; row <= ahead.r1; ++row)
        for (long long column = ahead.c0; column <= ahead.c1; ++column) {
            SDL_Surface* tile = contents_tile(menu, listing, cache, column, row);
            if (!tile || !window.holds(column, row)) continue;
            draw_tile_part(destination, contents, tile, column, row, across, clip, x, y, in_parts);
        }
    drop_far_tiles(contents, ahead.c0, ahead.c1, ahead.r0, ahead.r1);
    // A picture that came, or one still to come near the window, asks for the frame again.
    if ((arrived || pictures_to_come(contents, ahead, across)) && cache.contents_changes) ++*cache.contents_changes;
    drop_far_pictures(menu, listing, cache, ahead);
}

namespace {

// The selected item's cell on the screen, or nothing when the item is not in the list or its cell
// lies beyond reach.
struct SelectedCell {
    int x = 0;
    int y = 0;
};

std::optional<SelectedCell> selected_cell(const SDL_Surface* screen, const Menu& menu, const Listing& listing,
                                          int selected, int origin_x, int origin_y) {
    if (!screen || selected < 0 || selected >= static_cast<int>(listing.content.size())) return {};
    const Behavior& b = current_behavior(menu, listing.view_mode);
    const GridCell cell = grid_cell(menu_grid(menu, listing), selected);
    const long long x0 = static_cast<long long>(origin_x) + menu.clip.x + b.offset.x + listing.scroll_x;
    const long long y0 = static_cast<long long>(origin_y) + menu.clip.y + b.offset.y + listing.scroll_y;
    const long long cell_x = x0 + static_cast<long long>(cell.column) * b.spacing.x;
    const long long cell_y = y0 + static_cast<long long>(cell.row) * b.spacing.y;
    if (cell_x < -kReach || cell_x > kReach || cell_y < -kReach || cell_y > kReach) return {};
    return SelectedCell{static_cast<int>(cell_x), static_cast<int>(cell_y)};
}

// Whether a label of width label_w slides under the marquee in a cell of width cell_w. A label at
// most 5 pixels wider is drawn whole and holds still: the frame goes by this too, so its still
// screen stays a clean pass.
bool label_slides(long long cell_w, int label_w) { return label_w > cell_w + 5; }

// The marquee over a label of width label_w in a cell of width cell_w: turned at either end and
// clamped. Returns the left edge of the window that shows, 0 for a label that does not slide.
int marquee_step(Marquee& marquee, long long cell_w, int label_w) {
    int& offset = marquee.offset;
    int& direction = marquee.direction;
    // The cell's width is the skin's spacing, which may be any int: the sums are taken in 64 bits.
    if (cell_w + offset > label_w) {
        turn(direction);
        offset = static_cast<int>(std::clamp<long long>(label_w - cell_w, INT_MIN, INT_MAX));
    }
    if (offset < 0) {
        turn(direction);
        offset = 0;
    }
    return label_slides(cell_w, label_w) ? offset : 0;
}

}  // namespace

int settle_marquee(const SDL_Surface* screen, const Menu& menu, Listing& listing, MenuCache& cache, int selected,
                   int origin_x, int origin_y, Marquee& marquee) {
    if (!selected_cell(screen, menu, listing, selected, origin_x, origin_y)) return -1;
    const ContentItem& item = listing.content[static_cast<std::size_t>(selected)];
    if (item.filename() == "NOLABEL" || !menu.selected.font) return -1;
    kept_rendering(cache.selected_label, menu.selected, label_text(listing, cache.rendered, selected));
    return marquee_step(marquee, current_behavior(menu, listing.view_mode).spacing.x, cache.selected_label.width);
}

void draw_selected_item(SDL_Surface* screen, const Menu& menu, Listing& listing, MenuCache& cache, int selected,
                        int origin_x, int origin_y, const Backing& backing, Marquee& marquee) {
    const std::optional<SelectedCell> cell = selected_cell(screen, menu, listing, selected, origin_x, origin_y);
    if (!cell) return;
    ContentItem& item = listing.content[static_cast<std::size_t>(selected)];
    const Behavior& b = current_behavior(menu, listing.view_mode);
    const int cx = cell->x;
    const int cy = cell->y;
    const int sx = b.spacing.x;
    TTF_Font* face = menu.selected.font.get();
    const int h = face ? TTF_FontHeight(face) : 0;

    // 1. The normal label goes, covered with what lay on the screen under the menu there. The
    //    erase stays on the item's own row, and covers a cell's width where the label was drawn:
    //    from the cell's x on, centred on it, or ending at it for a right-aligned label.
    if (backing.image && sx > 0 && h > 0) {
        const int dx = b.alignment == 1 ? cx - sx / 2 : b.alignment == 2 ? cx - sx : cx;
        const long long px = static_cast<long long>(dx) - backing.x;
        const long long py = static_cast<long long>(cy) - backing.y;
        // A piece wholly beside the image has nothing to erase with, and is kept out of 16 bits.
        if (px < backing.image->w && py < backing.image->h && px + sx > 0 && py + h > 0) {
            const SDL_Rect piece{static_cast<Sint16>(px), static_cast<Sint16>(py), static_cast<Uint16>(sx),
                                 static_cast<Uint16>(h)};
            draw_surface(screen, backing.image, dx, cy, 255, &piece);
        }
    }

    // 2. The highlight behind the image, and the image.
    if (b.icontype == 1) {
        // A picture still to come: the default icon stands in, as in the contents.
        SDL_Surface* stand_in = nullptr;
        if (thumbnail_pending(item, selected, cache.thumbnails))
            stand_in = cache.thumbnails.default_tried ? cache.thumbnails.default_icon.get() : cache.thumbnails.stand_in.get();
        else if (!item.thumbnail)
            item.thumbnail = unscaled_default_icon(cache.thumbnails, cache.pictures);
        if (b.underlay.visible && b.underlay.image) {
            SDL_Surface* image = b.underlay.image.get();
            long long x = static_cast<long long>(cx) + b.underlay.offset.x;
            long long y = static_cast<long long>(cy) + b.underlay.offset.y;
            if (b.alignment == 1) {
                x -= image->w / 2;
                y -= image->h / 2;
            }
            draw_picture_parts(screen, image, cache.selected_highlight, within_reach(x), within_reach(y),
                               SDL_Rect{0, 0, static_cast<Uint16>(image->w), static_cast<Uint16>(image->h)});
        }
        if (SDL_Surface* image = item.thumbnail ? item.thumbnail.get() : stand_in) {
            long long x = 0, y = 0;
            place_image(b, image, cx, cy, x, y);
            draw_surface(screen, image, within_reach(x), within_reach(y), 255, nullptr);
        }
    }

    // 3. The selected Font's underlay, stretched to the cell's width; the stretched picture is
    //    kept until the cell's width changes.
    const Underlay& underlay = menu.selected.underlay;
    StretchedUnderlay& kept = cache.selected_underlay;
    if (underlay.visible && underlay.image && sx > 0) {
        if (!kept.image || kept.width != sx) {
            kept.image.reset(scale_surface(underlay.image.get(), sx, underlay.image->h));
            kept.width = sx;
            kept.parts = PictureParts{};  // a new picture may stand where an earlier one stood
        }
        if (SDL_Surface* stretched = kept.image.get()) {
            long long x = static_cast<long long>(cx) + underlay.offset.x;
            long long y = static_cast<long long>(cy) + underlay.offset.y;
            if (b.alignment == 1) {
                x -= sx / 2;
                y -= stretched->h / 2;
            }
            draw_picture_parts(screen, stretched, kept.parts, within_reach(x), within_reach(y),
                               SDL_Rect{0, 0, static_cast<Uint16>(stretched->w), static_cast<Uint16>(stretched->h)});
        }
    }

    // 4. The mark of a favourite, over the highlight.
    if (std::binary_search(listing.favourites.begin(), listing.favourites.end(), selected))
        draw_favourite_mark(screen, menu, b, cx, cy, menu.selected.foreground);

    // 5. The label, under the marquee when it is too wide for its cell.
    if (item.filename() != "NOLABEL" && face) {
        RenderedText& label = cache.selected_label;
        SDL_Surface* rendered = kept_rendering(label, menu.selected, label_text(listing, cache.rendered, selected));
        const int label_w = label.width;
        const long long cell_w = sx;
        const int offset = marquee_step(marquee, cell_w, label_w);
        const SDL_Rect window = label_slides(cell_w, label_w)
                                    ? SDL_Rect{static_cast<Sint16>(offset), 0, static_cast<Uint16>(sx), static_cast<Uint16>(h)}
                                    : SDL_Rect{0, 0, static_cast<Uint16>(label_w), static_cast<Uint16>(h)};
        draw_rendered_text(screen, rendered, cx, cy, &window, b.alignment);
    }
}

void draw_dimmed_selection(SDL_Surface* screen, const Menu& menu, const Listing& listing, int selected, int origin_x,
                           int origin_y) {
    const std::optional<SelectedCell> cell = selected_cell(screen, menu, listing, selected, origin_x, origin_y);
    if (!cell) return;
    const Behavior& b = current_behavior(menu, listing.view_mode);
    long long x = cell->x, y = cell->y, w = b.spacing.x, h = b.spacing.y;
    if (const SDL_Surface* image = b.underlay.image.get(); image && b.underlay.visible) {
        w = image->w;
        h = image->h;
        x += b.underlay.offset.x;
        y += b.underlay.offset.y;
        if (b.alignment == 1) {
            x -= w / 2;
            y -= h / 2;
        }
    } else if (b.alignment == 1) {
        x -= w / 2;
    } else if (b.alignment == 2) {
        x -= w;
    }
    if (w < 2 || h < 2) return;
    const long long x1 = x + w - 1, y1 = y + h - 1;
    if (x1 < 0 || y1 < 0 || x >= screen->w || y >= screen->h) return;
    auto at = [](long long v) { return static_cast<Sint16>(std::clamp<long long>(v, -kReach, kReach)); };
    const SDL_Color c = menu.selected.background;
    boxRGBA(screen, at(x), at(y), at(x1), at(y1), c.r, c.g, c.b, 48);
    rectangleRGBA(screen, at(x), at(y), at(x1), at(y1), c.r, c.g, c.b, 160);
}

bool has_listing_note(const Listing& listing) {
    if (!listing.note.empty()) return true;
    for (const ContentItem& item : listing.content) {
        const ItemText name = item.filename();
        if (item.kind != FT_Folder || (name != "." && name != "..")) return false;
    }
    return true;
}

std::string listing_note(const Listing& listing) {
    if (!has_listing_note(listing)) return {};
    return listing.note.empty() ? "Nothing here" : listing.note;
}

void draw_listing_note(SDL_Surface* screen, const Menu& menu, const Listing& listing, int x, int y) {
    TTF_Font* face = menu.normal.font.get();
    if (!screen || !face) return;
    // Read once as a whole: the words cut from it show the characters the whole note shows.
    const std::string note = as_utf8(listing_note(listing));
    if (note.empty()) return;
    const int width = std::max(8, static_cast<int>(menu.clip.w) - 8);
    // The lines: each of the note's own, broken after the last word that fits; a word wider than
    // the window is cut with "...".
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start <= note.size()) {
        const std::size_t end = std::min(note.find('\n', start), note.size());
        std::string line;
        std::size_t at = start;
        while (at < end) {
            const std::size_t space = std::min(note.find(' ', at), end);
            const std::string word = note.substr(at, space - at);
            const std::string longer = line.empty() ? word : line + " " + word;
            if (!line.empty() && text_width(menu.normal, longer) > width) {
                lines.push_back(line);
                line = word;
            } else {
                line = longer;
            }
            at = space + 1;
        }
        lines.push_back(fit_end(menu.normal, line, width));
        start = end + 1;
    }
    const int count = static_cast<int>(listing.content.size());
    long long top = static_cast<long long>(y) + 4;
    if (count > 0) {
        const Behavior& b = current_behavior(menu, listing.view_mode);
        const Grid grid = menu_grid(menu, listing);
        const long long rows = grid.by_column ? std::min(count, std::max(grid.rows, 1))
                                              : grid_cell(grid, count - 1).row + 1;
        top = static_cast<long long>(y) + listing.scroll_y + b.offset.y + rows * b.spacing.y;
    }
    const int line_height = TTF_FontLineSkip(face);
    for (const std::string& line : lines) {
        if (top > screen->h || top < -kReach) break;
        draw_text(screen, menu.normal, menu.normal.foreground, menu.normal.background, x + 4, static_cast<int>(top), line,
                  nullptr, menu.normal.mode, 0);
        top += line_height;
    }
}

std::string item_label(const Listing& listing, const MenuCache& cache, int i) {
    if (i < 0 || i >= static_cast<int>(listing.content.size())) return {};
    return label_text(listing, cache.rendered, i);
}
