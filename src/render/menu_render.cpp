#include "render/menu_render.h"

#include "config/picture_file.h"
#include "config/strings.h"
#include "model.h"
#include "render/primitives.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr const char* kDefaultIcon = "$SKIN$/icons/default.png";

// A cell further than this from the screen is out of any window; drawing it would hand SDL
// coordinates that wrap around at 16 bits and land in view.
constexpr long long kReach = 16384;

// The text an item shows: its name without the extension, except for folders, "." and "..".
std::string label_text(const ContentItem& item) {
    const std::string& name = item.filename;
    if (item.kind == FT_Folder || name == "." || name == "..") return name;
    if (!file_extension(name)) return name;
    return name.substr(0, name.rfind('.'));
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

// What one item draws, worked out once; the tiles it overlaps then draw it.
struct ItemPlan {
    long long cx = 0, cy = 0;
    SDL_Surface* image = nullptr;
    long long ix = 0, iy = 0;
    SDL_Surface* underlay = nullptr;
    long long ux = 0, uy = 0;
    bool label = false;
    std::string text;
    SDL_Rect rect{0, 0, 0, 0};
    Box box;
};

// Images are laid over the contents pixel by pixel; one of 1 byte a pixel has no alpha to lay.
void draw_layered(SDL_Surface* destination, SDL_Surface* image, int x, int y) {
    if (image->format->BytesPerPixel == 1) draw_surface(destination, image, x, y, 255, nullptr);
    else blend_surface(destination, image, x, y);
}

struct PixelFormat {
    int bits = 32;
    Uint32 r = 0x00ff0000, g = 0x0000ff00, b = 0x000000ff, a = 0xff000000;
    bool operator==(const PixelFormat&) const = default;
};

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
    Surface display(SDL_DisplayFormatAlpha(probe.get()));
    if (!display) return std::nullopt;
    return format_of(display->format);
}

// Cuts a surface that exceeds a tile into tiles of the same format, row for row.
RenderedContents contents_of(Surface picture) {
    RenderedContents contents;
    if (!picture) return contents;
    contents.width = picture->w;
    contents.height = picture->h;
    if (picture->w <= kTileWidth && picture->h <= kTileHeight) {
        contents.tile_width = picture->w;
        contents.tile_height = picture->h;
        contents.tiles.push_back(std::move(picture));
        return contents;
    }
    contents.tile_width = std::min(picture->w, kTileWidth);
    contents.tile_height = std::min(picture->h, kTileHeight);
    SDL_PixelFormat* f = picture->format;
    SDL_LockSurface(picture.get());
    for (int ty = 0; ty < picture->h; ty += contents.tile_height) {
        for (int tx = 0; tx < picture->w; tx += contents.tile_width) {
            const int w = std::min(contents.tile_width, picture->w - tx);
            const int h = std::min(contents.tile_height, picture->h - ty);
            Surface tile(SDL_CreateRGBSurface(picture->flags & (SDL_SRCALPHA | SDL_HWSURFACE), w, h,
                                              f->BitsPerPixel, f->Rmask, f->Gmask, f->Bmask, f->Amask));
            if (!tile) {
                contents.tiles.emplace_back();  // keeps the places of the tiles after it
                continue;
            }
            SDL_LockSurface(tile.get());
            for (int row = 0; row < h; ++row)
                std::memcpy(static_cast<Uint8*>(tile->pixels) + row * tile->pitch,
                            static_cast<Uint8*>(picture->pixels) + (ty + row) * picture->pitch +
                                tx * f->BytesPerPixel,
                            static_cast<std::size_t>(w) * f->BytesPerPixel);
            SDL_UnlockSurface(tile.get());
            contents.tiles.push_back(std::move(tile));
        }
    }
    SDL_UnlockSurface(picture.get());
    return contents;
}

// The pictures of one rendering that its items share: the default icon for items without one,
// loaded and scaled once, and the scaled form of each shared picture, made once, keyed by the
// picture it was scaled from (which the key's entry holds, so the key names that one picture).
struct RenderPictures {
    bool default_tried = false;
    SharedSurface default_icon;
    std::map<SDL_Surface*, std::pair<SharedSurface, SharedSurface>> scaled;
};

SharedSurface scaled_default_icon(RenderPictures& pictures, int icon_size) {
    if (pictures.default_tried) return pictures.default_icon;
    pictures.default_tried = true;
    const std::string path = expand_path_macros(kDefaultIcon);
    Surface loaded = load_picture(path);
    if (!loaded) {
        std::fprintf(stderr, "*** ERROR: %s failed to load\n", path.c_str());
        return nullptr;
    }
    SDL_Surface* scaled = scale_icon(loaded.get(), icon_size);
    pictures.default_icon.reset(SDL_DisplayFormatAlpha(scaled));
    if (scaled != loaded.get()) SDL_FreeSurface(scaled);
    return pictures.default_icon;
}

// An item's picture at the icon size. A picture of the item's own is replaced by its scaled form
// (and freed); one that other items hold too is scaled once and its scaled form shared.
SharedSurface scaled_picture(const SharedSurface& picture, int icon_size, RenderPictures& pictures) {
    if (picture.holders() <= 1) {
        SDL_Surface* scaled = scale_icon(picture.get(), icon_size);
        if (scaled == picture.get()) return picture;
        SharedSurface own;
        own.reset(scaled);
        return own;
    }
    auto [slot, first] = pictures.scaled.try_emplace(picture.get());
    if (first) {
        slot->second.first = picture;
        SDL_Surface* scaled = scale_icon(picture.get(), icon_size);
        if (scaled == picture.get()) slot->second.second = picture;
        else slot->second.second.reset(scaled);
    }
    return slot->second.second;
}

// Works out where item i draws its image, underlay and label, scaling its image on the way.
ItemPlan plan_item(Menu& menu, const Behavior& b, const Grid& grid, int i, RenderPictures& pictures) {
    ContentItem& item = menu.content[static_cast<std::size_t>(i)];
    std::fprintf(stderr, "*** %d\n%s\n", i, item.filename.c_str());
    ItemPlan plan;
    const GridCell cell = grid_cell(grid, i);
    plan.cx = b.offset.x + static_cast<long long>(cell.column) * b.spacing.x;
    plan.cy = b.offset.y + static_cast<long long>(cell.row) * b.spacing.y;

    if (b.icontype == 1) {
        if (!item.thumbnail) {
            std::fprintf(stderr, "*** ERROR LOADING ICON: %s\n", item.filename.c_str());
            item.thumbnail = scaled_default_icon(pictures, b.iconsize);
        } else {
            item.thumbnail = scaled_picture(item.thumbnail, b.iconsize, pictures);
        }
        if (item.thumbnail) {
            plan.image = item.thumbnail.get();
            plan.ix = plan.cx + b.iconoffset.x;
            plan.iy = plan.cy + b.iconoffset.y;
            if (b.alignment == 1) {
                plan.ix -= plan.image->w / 2;
                plan.iy -= plan.image->h / 2;
            }
            extend(plan.box, plan.ix, plan.iy, plan.image->w, plan.image->h);
        }
    }

    const Underlay& underlay = menu.normal.underlay;
    if (underlay.visible && underlay.image) {
        // A whole cell to the left for alignment 0, half a cell for 1, a whole cell to the right else.
        const long long shift = b.alignment == 0   ? b.spacing.x
                                : b.alignment == 1 ? b.spacing.x / 2
                                                   : -static_cast<long long>(b.spacing.x);
        plan.underlay = underlay.image.get();
        plan.ux = plan.cx + underlay.offset.x - shift;
        plan.uy = plan.cy + underlay.offset.y;
        extend(plan.box, plan.ux, plan.uy, plan.underlay->w, plan.underlay->h);
    }

    if (item.filename != "NOLABEL" && menu.normal.font) {
        TTF_Font* face = menu.normal.font.get();
        plan.text = label_text(item);
        int w = 0;
        TTF_SizeText(face, plan.text.c_str(), &w, nullptr);
        const int c = w <= b.spacing.x ? w : b.spacing.x;
        plan.label = c > 0;
        plan.rect = SDL_Rect{0, 0, static_cast<Uint16>(std::max(c, 0)), static_cast<Uint16>(TTF_FontHeight(face))};
        // Whatever the alignment, the visible part is at most c wide and starts no further than
        // c left of the cell.
        extend(plan.box, plan.cx - c, plan.cy, 2LL * c, plan.rect.h);
    }
    return plan;
}

void draw_item(SDL_Surface* tile, const Menu& menu, const Behavior& b, const ItemPlan& plan, long long tx,
               long long ty) {
    if (plan.image) draw_layered(tile, plan.image, static_cast<int>(plan.ix - tx), static_cast<int>(plan.iy - ty));
    if (plan.underlay)
        draw_layered(tile, plan.underlay, static_cast<int>(plan.ux - tx), static_cast<int>(plan.uy - ty));
    if (plan.label) {
        const Font& font = menu.normal;
        draw_text(tile, font.font.get(), font.foreground, font.background, static_cast<int>(plan.cx - tx),
                  static_cast<int>(plan.cy - ty), plan.text, &plan.rect, font.mode, b.alignment);
    }
}

void turn(int& direction) { direction = direction == 1 ? -1 : 1; }

// A point of the selected item: its cell's corner plus an offset of the skin's, kept within reach
// so that SDL's 16-bit coordinates do not wrap it back into view.
int within_reach(long long coordinate) { return static_cast<int>(std::clamp(coordinate, -kReach, kReach)); }

}  // namespace

Grid menu_grid(const Menu& menu) {
    const Behavior& b = current_behavior(menu);
    const int n = static_cast<int>(menu.content.size());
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

void render_menu_contents(Menu& menu) {
    std::fprintf(stderr, "Rendering Contents...\n");
    const Grid grid = menu_grid(menu);
    menu.rendered = RenderedContents{};

    Surface template_image = load_picture(model.paths.template_path);
    PixelFormat format;  // 32-bit RGBA when there is no template
    if (template_image) {
        format = format_of(template_image->format);
    } else {
        std::fprintf(stderr, "*** ERROR: template %s failed to load - rendering in 32-bit RGBA\n",
                     model.paths.template_path.c_str());
    }

    if (menu.content.empty()) {
        if (template_image) menu.rendered = contents_of(Surface(SDL_DisplayFormatAlpha(template_image.get())));
        std::fprintf(stderr, "...Finished Rendering Contents\n");
        return;
    }

    // A template of whole bytes per channel holds every colour and alpha exactly as the display
    // format with alpha does, so the tiles are then made in that format straight away: the pixels
    // come out the same, without a per-pixel conversion and a second copy of each tile at the end.
    const std::optional<PixelFormat> display_format = display_format_for(format);
    if (display_format && whole_bytes_with_alpha(format) && whole_bytes_with_alpha(*display_format))
        format = *display_format;
    const Behavior& b = current_behavior(menu);
    const long long width = (static_cast<long long>(grid.columns) + 1) * b.spacing.x;
    const long long height = (static_cast<long long>(grid.rows) + 1) * b.spacing.y;

    std::vector<ItemPlan> plans;
    plans.reserve(menu.content.size());
    RenderPictures pictures;
    for (int i = 0; i < static_cast<int>(menu.content.size()); ++i)
        plans.push_back(plan_item(menu, b, grid, i, pictures));

    const long long across = std::max(1LL, (width + kTileWidth - 1) / kTileWidth);
    const long long down = std::max(1LL, (height + kTileHeight - 1) / kTileHeight);
    if (width > 0 && height > 0 && width <= INT32_MAX && height <= INT32_MAX && across * down <= kMaxTiles) {
        RenderedContents& contents = menu.rendered;
        contents.width = static_cast<int>(width);
        contents.height = static_cast<int>(height);
        contents.tile_width = std::min(contents.width, kTileWidth);
        contents.tile_height = std::min(contents.height, kTileHeight);

        // Each tile draws, in list order, the items that reach into it.
        std::vector<std::vector<int>> reaching(static_cast<std::size_t>(across * down));
        for (int i = 0; i < static_cast<int>(plans.size()); ++i) {
            const Box& box = plans[static_cast<std::size_t>(i)].box;
            if (box.empty() || box.x1 <= 0 || box.y1 <= 0 || box.x0 >= width || box.y0 >= height) continue;
            const long long c0 = std::max(0LL, box.x0) / contents.tile_width;
            const long long c1 = (std::min(width, box.x1) - 1) / contents.tile_width;
            const long long r0 = std::max(0LL, box.y0) / contents.tile_height;
            const long long r1 = (std::min(height, box.y1) - 1) / contents.tile_height;
            for (long long r = r0; r <= r1; ++r)
                for (long long c = c0; c <= c1; ++c) reaching[static_cast<std::size_t>(r * across + c)].push_back(i);
        }

        // One working tile at a time: it is converted and freed before the next is made.
        for (long long r = 0; r < down; ++r) {
            for (long long c = 0; c < across; ++c) {
                const long long tx = c * contents.tile_width;
                const long long ty = r * contents.tile_height;
                const int w = static_cast<int>(std::min<long long>(contents.tile_width, width - tx));
                const int h = static_cast<int>(std::min<long long>(contents.tile_height, height - ty));
                const std::vector<int>& items = reaching[static_cast<std::size_t>(r * across + c)];
                // Of a picture of several tiles, a tile that no item reaches would only hold
                // transparent pixels: it is left out.
                if (items.empty() && across * down > 1) {
                    contents.tiles.emplace_back();
                    continue;
                }
                Surface work(SDL_CreateRGBSurface(SDL_SRCALPHA | SDL_HWSURFACE, w, h, format.bits, format.r,
                                                  format.g, format.b, format.a));
                if (!work) {
                    contents.tiles.emplace_back();
                    continue;
                }
                for (int i : items)
                    draw_item(work.get(), menu, b, plans[static_cast<std::size_t>(i)], tx, ty);
                if (display_format && format == *display_format) {
                    contents.tiles.push_back(std::move(work));
                    continue;
                }
                SDL_Surface* converted = SDL_DisplayFormatAlpha(work.get());
                contents.tiles.emplace_back(converted ? converted : work.release());
            }
        }
    }
    std::fprintf(stderr, "...Finished Rendering Contents\n");
}

void draw_contents(SDL_Surface* destination, const RenderedContents& contents, int x, int y) {
    if (!destination || contents.empty()) return;
    const int tile_w = contents.tile_width > 0 ? contents.tile_width : contents.width;
    const int tile_h = contents.tile_height > 0 ? contents.tile_height : contents.height;
    if (tile_w <= 0 || tile_h <= 0) return;
    const long long across = (contents.width + tile_w - 1) / tile_w;
    SDL_Rect clip;
    SDL_GetClipRect(destination, &clip);
    const long long clip_x1 = clip.x + static_cast<long long>(clip.w);
    const long long clip_y1 = clip.y + static_cast<long long>(clip.h);
    for (std::size_t k = 0; k < contents.tiles.size(); ++k) {
        SDL_Surface* tile = contents.tiles[k].get();
        if (!tile) continue;
        const long long tx = x + static_cast<long long>(k % across) * tile_w;
        const long long ty = y + static_cast<long long>(k / across) * tile_h;
        // The part of the tile inside the clip rectangle; what SDL then sees is all in 16 bits.
        const long long x0 = std::max<long long>(tx, clip.x);
        const long long y0 = std::max<long long>(ty, clip.y);
        const long long x1 = std::min(tx + tile->w, clip_x1);
        const long long y1 = std::min(ty + tile->h, clip_y1);
        if (x1 <= x0 || y1 <= y0) continue;
        const SDL_Rect part{static_cast<Sint16>(x0 - tx), static_cast<Sint16>(y0 - ty), static_cast<Uint16>(x1 - x0),
                            static_cast<Uint16>(y1 - y0)};
        draw_surface(destination, tile, static_cast<int>(x0), static_cast<int>(y0), 255, &part);
    }
}

void draw_selected_item(Menu& menu, int selected, int origin_x, int origin_y, const Backing& backing) {
    SDL_Surface* screen = model.platform.screen;
    if (!screen || selected < 0 || selected >= static_cast<int>(menu.content.size())) return;
    ContentItem& item = menu.content[static_cast<std::size_t>(selected)];
    const Behavior& b = current_behavior(menu);
    const GridCell cell = grid_cell(menu_grid(menu), selected);
    const long long x0 = static_cast<long long>(origin_x) + menu.clip.x + b.offset.x + menu.scroll_x;
    const long long y0 = static_cast<long long>(origin_y) + menu.clip.y + b.offset.y + menu.scroll_y;
    const long long cell_x = x0 + static_cast<long long>(cell.column) * b.spacing.x;
    const long long cell_y = y0 + static_cast<long long>(cell.row) * b.spacing.y;
    if (cell_x < -kReach || cell_x > kReach || cell_y < -kReach || cell_y > kReach) return;
    const int cx = static_cast<int>(cell_x);
    const int cy = static_cast<int>(cell_y);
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
        if (!item.thumbnail) item.thumbnail = load_picture(expand_path_macros(kDefaultIcon));
        if (b.underlay.visible && b.underlay.image) {
            SDL_Surface* image = b.underlay.image.get();
            long long x = static_cast<long long>(cx) + b.underlay.offset.x;
            long long y = static_cast<long long>(cy) + b.underlay.offset.y;
            if (b.alignment == 1) {
                x -= image->w / 2;
                y -= image->h / 2;
            }
            draw_surface(screen, image, within_reach(x), within_reach(y), 255, nullptr);
        }
        if (item.thumbnail) {
            SDL_Surface* image = item.thumbnail.get();
            long long x = static_cast<long long>(cx) + b.iconoffset.x;
            long long y = static_cast<long long>(cy) + b.iconoffset.y;
            if (b.alignment == 1) {
                x -= image->w / 2;
                y -= image->h / 2;
            }
            draw_surface(screen, image, within_reach(x), within_reach(y), 255, nullptr);
        }
    }

    // 3. The selected Font's underlay, stretched to the cell's width.
    const Underlay& underlay = menu.selected.underlay;
    if (underlay.visible && underlay.image && sx > 0) {
        Surface stretched(scale_surface(underlay.image.get(), sx, underlay.image->h));
        if (stretched) {
            long long x = static_cast<long long>(cx) + underlay.offset.x;
            long long y = static_cast<long long>(cy) + underlay.offset.y;
            if (b.alignment == 1) {
                x -= sx / 2;
                y -= stretched->h / 2;
            }
            draw_surface(screen, stretched.get(), within_reach(x), within_reach(y), 255, nullptr);
        }
    }

    // 4. The label, under the marquee when it is too wide for its cell.
    if (item.filename != "NOLABEL" && face) {
        const std::string text = label_text(item);
        int label_w = 0;
        TTF_SizeText(face, text.c_str(), &label_w, nullptr);
        int& offset = model.shell.marquee_offset;
        int& direction = model.shell.marquee_direction;
        // The cell's width is the skin's spacing, which may be any int: the sums are taken in 64 bits.
        const long long cell_w = sx;
        if (cell_w + offset > label_w) {
            turn(direction);
            offset = static_cast<int>(std::clamp<long long>(label_w - cell_w, INT_MIN, INT_MAX));
        }
        if (offset < 0) {
            turn(direction);
            offset = 0;
        }
        const SDL_Rect window = label_w > cell_w + 5
                                    ? SDL_Rect{static_cast<Sint16>(offset), 0, static_cast<Uint16>(sx), static_cast<Uint16>(h)}
                                    : SDL_Rect{0, 0, static_cast<Uint16>(label_w), static_cast<Uint16>(h)};
        draw_text(screen, face, menu.selected.foreground, menu.selected.background, cx, cy, text, &window,
                  menu.selected.mode, b.alignment);
    }
}
