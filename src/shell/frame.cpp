#include "shell/frame.h"

#include "hw/platform.h"
#include "hw/ticks.h"
#include "hw/video.h"
#include "model.h"
#include "render/cross_fade.h"
#include "render/gauges.h"
#include "render/letter_grid.h"
#include "render/menu_render.h"
#include "render/pane_header.h"
#include "render/primitives.h"
#include "render/uncovered_area.h"
#include "shell/frame_key.h"
#include "shell/gauge_texts.h"
#include "shell/letter_jump.h"
#include "shell/settings_screen.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Timers of the background and the marquee.
constexpr Uint32 kFadeTickMs = 25;
constexpr Uint32 kSlideMs = 15000;
// Below this pass rate no frame is drawn, which gives the passes their time back.
constexpr float kDrawingRate = 30.0f;

// The whole screen, as large as the surface everything is drawn into (none before the screen opens).
SDL_Rect whole_screen() {
    const SDL_Surface* screen = platform.screen;
    if (!screen) return SDL_Rect{0, 0, 0, 0};
    return SDL_Rect{0, 0, static_cast<Uint16>(screen->w), static_cast<Uint16>(screen->h)};
}

int clamp_to_int(std::int64_t value) {
    return static_cast<int>(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX));
}

// One axis of one object: linear at speed pixels per pass, snapping onto the target. A negative
// speed counts as its size, so it still closes in on the target.
int step_axis(int position, int target, int speed) {
    const std::int64_t pace = std::llabs(static_cast<std::int64_t>(speed));
    std::int64_t next = position > target ? position - pace : position + pace;
    if (std::llabs(next - target) <= pace) next = target;
    return clamp_to_int(next);
}

template <typename Where>
void step_object(Where& place, int speed) {
    place.position.x = step_axis(place.position.x, place.target.x, speed);
    place.position.y = step_axis(place.position.y, place.target.y, speed);
}

template <typename Where>
bool at_target(const Where& place) {
    return place.position.x == place.target.x && place.position.y == place.target.y;
}

// The speed of a scroll step by its distance: fast far away, by a pixel near.
long long distance_speed(long long distance, long long pitch) {
    if (distance > 90) return 10;
    if (distance > 45) return 5;
    if (distance > pitch) return 3;
    return 1;
}

// One scroll axis. offset is the menu's scroll offset on the axis (0 or negative), desired the
// offset that shows the selected item's row (or column), extent the length of the contents on the
// axis and window plus margin the room the menu shows of them. Returns the speed of the step.
// The skin's spacings and margins may be anything an int holds, so the axis is worked out in 64
// bits and the offset kept within an int.
int scroll_axis(int& offset, Shell::ScrollPace& pace, const Menu& menu, long long desired, long long extent,
                long long pitch, long long window, long long margin) {
    long long current = -static_cast<long long>(offset);
    const long long maximum = extent - (window + margin);
    long long distance = current > desired ? current - desired : desired - current;
    if (distance <= 2) {
        offset = clamp_to_int(-desired);
        return 0;
    }
    if (desired >= maximum && current >= maximum) return 0;
    if (desired > maximum) desired = maximum;
    if (desired < 0) desired = 0;
    const long long before = current;
    // Far off, the scroll comes to a window's length of its place at once.
    const long long reach = std::max<long long>(window, 1);
    const long long left = current > desired ? current - desired : desired - current;
    if (left > reach) {
        current = current > desired ? desired + reach : desired - reach;
        distance = reach;
    }
    if (pace.menu != &menu || pace.target != desired) {
        const long long start = current > desired ? current - desired : desired - current;
        pace = Shell::ScrollPace{&menu, desired, std::max<long long>(1, (start + kScrollPasses - 1) / kScrollPasses)};
    }
    const long long speed = std::max(distance_speed(distance, pitch), pace.least_step);
    // A step ends on its place rather than past it.
    if (current > desired)
        current = std::max(current - speed, desired);
    else if (desired > 0)
        current = std::min(current + speed, desired);
    offset = clamp_to_int(-current);
    // A step that cannot move (a grid of negative spacing, or an offset at the end of an int)
    // ends the scroll rather than running on.
    return offset == clamp_to_int(-before) ? 0 : clamp_to_int(speed);
}

// The image of the index as the skin gave it, with its alpha channel.
SDL_Surface* background_image(int index) {
    const auto& images = model.skin.background.image;
    if (images.empty() || index < 0) return nullptr;
    // With fewer images than the slideshow counts on, the indices run round the images there are.
    return images[static_cast<std::size_t>(index) % images.size()].get();
}

// The image's copy in the screen's format without alpha channel, where there is one.
SDL_Surface* opaque_image(int index) {
    const auto& images = model.skin.background.image;
    if (images.empty() || index < 0) return nullptr;
    const std::size_t i = static_cast<std::size_t>(index) % images.size();
    const auto& opaque = background_copies(model.drawing.background, model.skin.background, i).opaque;
    return i < opaque.size() ? opaque[i].get() : nullptr;
}

// Whether every pixel of the image is fully opaque: then its opaque copy shows the same pixels.
bool solid_image(int index) {
    const auto& images = model.skin.background.image;
    if (images.empty() || index < 0) return false;
    const std::size_t i = static_cast<std::size_t>(index) % images.size();
    const auto& solid = background_copies(model.drawing.background, model.skin.background, i).solid;
    return i < solid.size() && solid[i] && opaque_image(index);
}

// The image of the index for drawing with a surface alpha: its opaque copy where there is one.
SDL_Surface* fading_image(int index) {
    SDL_Surface* opaque = opaque_image(index);
    return opaque ? opaque : background_image(index);
}

// Whether the image of the index, drawn over the screen with the fade's alpha, changes it: always
// once it is decoded, or once a first frame is on the screen. The first frame comes sooner without
// it while the alpha is too low for the screen to show it (the start-up's cross-fade begins so);
// the pass after decodes it, before any key a user presses can find it undecoded.
bool fade_image_shows(const SDL_Surface* screen, int index, int alpha) {
    const auto& images = model.skin.background.image;
    if (images.empty() || index < 0) return false;
    if (images[static_cast<std::size_t>(index) % images.size()].decoded() || model.frame.composed > 0) return true;
    return surface_alpha_shows(screen, alpha);
}

// Where a layer's image starts on one axis: at the clip's corner when the position lies beyond
// it. A layer partly off the left or top edge is drawn from the edge on, starting as far into its
// image as it sticks out, so the image stays in line with its menus while it slides in.
int clip_start(int position, int clip_start, int clip_length, int& draw_at, Uint16& length) {
    length = static_cast<Uint16>(clip_length);
    if (position > clip_start) return clip_start;
    if (position < 0) {
        draw_at = 0;
        length = static_cast<Uint16>(std::max(clip_length + position, 0));
    }
    return -position;
}

// Positions are the skin's and may lie anywhere an int reaches; what is added to them is added in
// 64 bits.
bool overlaps_screen(long long x, long long y, long long w, long long h) {
    const SDL_Rect screen = whole_screen();
    return x < screen.w && x + w > 0 && y < screen.h && y + h > 0;
}

// Whether the extent of an object at (x, y) with its clip overlaps the screen.
bool on_screen(const Clip& clip, int x, int y) {
    return overlaps_screen(static_cast<long long>(x) + clip.x, static_cast<long long>(y) + clip.y, clip.w, clip.h);
}

// The rectangle (x, y, w, h) within the screen, and within the part of it being composed; empty
// (w or h 0) where they do not meet.
SDL_Rect within(const SDL_Rect& part, long long x, long long y, long long w, long long h) {
    const long long x0 = std::max<long long>(x, part.x), y0 = std::max<long long>(y, part.y);
    const long long x1 = std::min<long long>(x + std::max(w, 0LL), part.x + part.w);
    const long long y1 = std::min<long long>(y + std::max(h, 0LL), part.y + part.h);
    if (x1 <= x0 || y1 <= y0) return SDL_Rect{static_cast<Sint16>(part.x), static_cast<Sint16>(part.y), 0, 0};
    return SDL_Rect{static_cast<Sint16>(x0), static_cast<Sint16>(y0), static_cast<Uint16>(x1 - x0),
                    static_cast<Uint16>(y1 - y0)};
}

// Limits drawing to (x, y, w, h) within the part of the screen being composed. Positions may lie
// anywhere an int reaches; the rectangle is worked out in 64 bits.
void set_clip(SDL_Surface* screen, long long x, long long y, int w, int h) {
    SDL_Rect clip = within(model.frame.region, x, y, w, h);
    SDL_SetClipRect(screen, &clip);
}

// Drawing goes to the whole part of the screen being composed again.
void reset_clip(SDL_Surface* screen) { SDL_SetClipRect(screen, &model.frame.region); }

// Whether the cross-fade shows in this frame: a scroll or a movement cuts it short.
bool fade_shows() {
    const Shell& shell = model.shell;
    // The fade step is the skin's and may be any int: the end of the fade is compared in 64 bits.
    return shell.fading && shell.fade_alpha < 255LL - model.skin.background.behavior && !shell.scrolling &&
           !shell.moving;
}

// Where the background goes: its offset, plus layer 0's position when it is attached.
void background_place(int& x, int& y) {
    const Background& background = model.skin.background;
    long long sum_x = background.offset.x;
    long long sum_y = background.offset.y;
    if (background.attached != 0 && !model.skin.layers.empty()) {
        const Vector& position = layer_place(0)->position;
        sum_x += position.x;
        sum_y += position.y;
    }
    // Beyond 16 bits the image is off the screen; kept there, SDL's coordinates do not wrap it back.
    x = static_cast<int>(std::clamp<long long>(sum_x, INT16_MIN, INT16_MAX));
    y = static_cast<int>(std::clamp<long long>(sum_y, INT16_MIN, INT16_MAX));
}

// The listing whose selected item this frame draws, if any: the current menu's, while nothing
// moves, when it has items, rendered contents and a selection among them.
Listing* selection_listing() {
    if (model.shell.moving || !layer_at(model.shell.current_layer)) return nullptr;
    Listing* menu = current_listing();
    if (!menu) return nullptr;
    const int count = static_cast<int>(menu->content.size());
    // The selection is drawn over the rendered contents; without them there is nothing to draw over.
    const MenuCache* cache =
        menu_cache(model.shell.current_layer, layer_place(model.shell.current_layer)->current_menu);
    if (count == 0 || cache->rendered.empty() || menu->selected_index < 0 || menu->selected_index >= count)
        return nullptr;
    return menu;
}

// While the context menu (or a question from it) is open, the menu it acts on: the return layer's
// current menu, whose selected item stays marked; this is its listing. Nothing otherwise.
Listing* marked_listing() {
    const Shell& shell = model.shell;
    if (shell.current_layer != kContextLayer || shell.return_layer == kContextLayer || !layer_at(shell.return_layer))
        return nullptr;
    Listing* menu = current_listing_of(shell.return_layer);
    if (!menu) return nullptr;
    const int count = static_cast<int>(menu->content.size());
    const MenuCache* cache = menu_cache(shell.return_layer, layer_place(shell.return_layer)->current_menu);
    if (count == 0 || cache->rendered.empty() || menu->selected_index < 0 || menu->selected_index >= count)
        return nullptr;
    return menu;
}

// The elements a frame draws. Each is drawn from its part of the frame's key (model.h), filled by
// the key function beside its drawing: what a drawing reads that changes from frame to frame, it
// reads from its part, so that no change reaches the screen without changing the key. A new
// element gets a part (among the frame-wide ones, in a layer's, or in the selection's), a key
// function called from frame_key and a drawing called from compose with its part, in drawing
// order; where it draws goes with its part's areas (layer_area, menus_area, selection_area).

// What the whole frame hangs on, besides what it draws. Whether a scroll goes on is not among it:
// a scroll shows only in the scroll offsets and in a cross-fade cut short.
void key_hangs(HangsKey& part) {
    part.contents_changes = model.frame.contents_changes;
    part.inputs = model.frame.inputs;
    part.moving = model.shell.moving;
}

// Where the two pictures of a fade step are drawn in one pass, the alpha the step is drawn with:
// alphas that give the same pixels make one frame, and the passes between its steps are clean.
// The plain way draws every alpha as it is (so comparing the two shows that the pixels are the same).
int fade_level(int previous_image, int current_image, int alpha) {
    if (!model.frame.thrifty || !solid_image(previous_image)) return alpha;
    // A level the screen cannot show leaves the incoming image undecoded (fade_image_shows).
    if (!fade_image_shows(platform.screen, current_image, alpha)) return 0;
    return cross_fade_level(platform.screen, opaque_image(previous_image), opaque_image(current_image), alpha);
}

void key_background(BackgroundKey& part) {
    const Shell& shell = model.shell;
    background_place(part.place.x, part.place.y);
    part.current_image = shell.current_image;
    part.fade_shows = fade_shows();
    part.previous_image = part.fade_shows ? shell.previous_image : 0;
    part.fade_alpha = part.fade_shows ? fade_level(shell.previous_image, shell.current_image, shell.fade_alpha) : 0;
}

void draw_background(SDL_Surface* screen, const BackgroundKey& part) {
    const Background& background = model.skin.background;
    const bool thrifty = model.frame.thrifty;
    SDL_Rect source{0, 0, background.clip.w, background.clip.h};
    const int x = part.place.x, y = part.place.y;
    // An image opaque everywhere is drawn from its copy in the screen's format: the same pixels,
    // without laying each one over the screen through its alpha.
    auto draw_opaque = [&](int index) {
        if (thrifty && solid_image(index)) draw_opaque_surface(screen, opaque_image(index), x, y, &source);
        else draw_surface(screen, background_image(index), x, y, 255, &source);
    };
    if (part.fade_shows) {
        if (!fade_image_shows(screen, part.current_image, part.fade_alpha)) {
            draw_opaque(part.previous_image);
            return;
        }
        // Two opaque pictures in the screen's format: the step is worked out in one pass.
        if (thrifty && solid_image(part.previous_image) &&
            draw_cross_fade(screen, opaque_image(part.previous_image), opaque_image(part.current_image),
                            part.fade_alpha, x, y, source))
            return;
        draw_opaque(part.previous_image);
        draw_surface(screen, fading_image(part.current_image), x, y, part.fade_alpha, &source);
    } else {
        draw_opaque(part.current_image);
    }
}

// Whether the frame covers the whole screen with pixels of its own: its first picture, the
// background, is opaque everywhere and reaches every edge. Otherwise what it leaves uncovered or
// lets through shows what earlier frames drew there.
bool frame_covers_screen(const BackgroundKey& part) {
    const int index = part.fade_shows ? part.previous_image : part.current_image;
    SDL_Surface* image = background_image(index);
    if (!image || !solid_image(index)) return false;
    const Clip& clip = model.skin.background.clip;
    const long long w = std::min<long long>(clip.w, image->w);
    const long long h = std::min<long long>(clip.h, image->h);
    const SDL_Rect screen = whole_screen();
    return part.place.x <= 0 && part.place.y <= 0 && part.place.x + w >= screen.w && part.place.y + h >= screen.h;
}

// Draws the source rectangle of an image at (x, y), part by part: its opaque runs from the
// copy in the screen's format, its partly transparent ones through its alpha channel, and nothing
// where it is fully transparent. The pixels come out as one blit of the whole rectangle gives them.
void draw_parts(SDL_Surface* screen, SDL_Surface* image, PictureParts& parts, int x, int y, const SDL_Rect& source) {
    if (!image) return;
    if (!model.frame.thrifty) {
        SDL_Rect whole = source;
        draw_surface(screen, image, x, y, 255, &whole);
        return;
    }
    draw_picture_parts(screen, image, parts, x, y, source);
}

// A menu of a layer. Its position shows its selection, also while another menu has the focus.
void key_menu(MenuKey& part, const Menu& menu, const Listing& listing) {
    part.scroll_x = listing.scroll_x;
    part.scroll_y = listing.scroll_y;
    part.clears = listing.clears;
    part.count = listing.content.size();
    part.view_mode = listing.view_mode;
    part.position_shown = menu.position.shown;
    part.selected = menu.position.shown ? listing.selected_index : 0;
    part.more = menu.position.shown ? 0 : more_beyond(menu, listing);
    part.note_shown = has_listing_note(listing);
}

// The other file manager pane's selection: the pane that is not the layer's current one, where
// it has rendered contents and a selection among them.
void key_target(TargetKey& part, std::size_t i, std::size_t m, const Listing& listing) {
    const int count = static_cast<int>(listing.content.size());
    const bool shown = static_cast<int>(i) == kFileManagerLayer &&
                       static_cast<int>(m) != layer_place(static_cast<int>(i))->current_menu && count > 0 &&
                       listing.selected_index >= 0 && listing.selected_index < count &&
                       !menu_cache(static_cast<int>(i), static_cast<int>(m))->rendered.empty();
    part.shown = shown;
    part.selected = shown ? listing.selected_index : 0;
}

// The mark is drawn with its layer, so what lies under the layers above shows it.
void key_mark(MarkKey& part, std::size_t i) {
    const Listing* listing = static_cast<int>(i) == model.shell.return_layer ? marked_listing() : nullptr;
    part.shown = listing != nullptr;
    part.selected = listing ? listing->selected_index : 0;
}

void key_layer(LayerKey& part, std::size_t i) {
    const Layer& layer = model.skin.layers[i];
    const Vector& position = layer_place(static_cast<int>(i))->position;
    part.place = KeyPoint{position.x, position.y};
    std::vector<MenuKey>& menus = part.over.menus;
    menus.resize(layer.menu.size());
    for (std::size_t m = 0; m < layer.menu.size(); ++m) {
        const Listing& listing = *listing_at(static_cast<int>(i), static_cast<int>(m));
        key_menu(menus[m], layer.menu[m], listing);
        key_target(menus[m].target, i, m, listing);
    }
    key_mark(part.over.mark, i);
}

// Whether layer i's backing copy is taken in this frame. Only the current layer's is read, by the
// selection; it is taken again when what lies under the layer's menus changed since it was taken,
// or in every frame when that also depends on what earlier frames left on the screen.
bool take_backing(std::size_t i, const FrameKey& key, bool covered) {
    if (!model.frame.thrifty) return true;
    const bool selects = static_cast<int>(i) == model.shell.current_layer && key.selection.shown;
    const bool marks = key.objects[i].layer.over.mark.shown;
    if (!selects && !marks) return false;
    // Decided once for all the rectangles of the pass, before the first.
    const Frame::InPart& in_part = model.frame.in_part;
    if (in_part.active) return i < in_part.refresh.size() && in_part.refresh[i];
    auto& taken = model.frame.backing_keys;
    if (taken.size() < model.skin.layers.size()) taken.resize(model.skin.layers.size());
    KeptKey& kept = taken[i];
    if (covered && kept.known && same_under_menus(key, kept.key, i)) return false;
    kept.known = covered;
    if (covered) kept.key = key;
    return true;
}

// Above each file manager pane, the folder it lists.
void draw_pane_headers(SDL_Surface* screen, const Layer& layer, const KeyPoint& place) {
    const auto& folders = model.listed.pane_folders;
    for (std::size_t p = 0; p < layer.menu.size() && p < folders.size(); ++p) {
        const Menu& pane = layer.menu[p];
        const long long x = static_cast<long long>(place.x) + layer.clip.x + pane.clip.x;
        const long long y = static_cast<long long>(place.y) + layer.clip.y + pane.clip.y;
        draw_pane_header(screen, pane.normal, folders[p],
                         pane_header_band(clamp_to_int(x), clamp_to_int(y), pane,
                                          *listing_at(kFileManagerLayer, static_cast<int>(p))));
    }
}

// The part of a layer's image drawn at its place, and where on the screen it goes (x, y).
SDL_Rect layer_source(const SDL_Surface* screen, const Layer& layer, const KeyPoint& place, int& x, int& y) {
    const Clip& clip = layer.clip;
    const int px = place.x, py = place.y;
    SDL_Rect source;
    x = px;
    y = py;
    source.x = static_cast<Sint16>(clip_start(px, clip.x, clip.w, x, source.w));
    source.y = static_cast<Sint16>(clip_start(py, clip.y, clip.h, y, source.h));
    // The width and height end at the screen's right and bottom edges.
    if (x == px && px + clip.w >= screen->w) source.w = static_cast<Uint16>(screen->w - px);
    if (y == py && py + clip.h >= screen->h) source.h = static_cast<Uint16>(screen->h - py);
    return source;
}

// Draws layer i, its image and its menus; from_backing starts from its backing copy, which holds
// the screen under its menus, in place of its image (and everything under it).
void draw_layer(SDL_Surface* screen, std::size_t i, const LayerKey& part, const FrameKey& key, bool covered,
                bool from_backing) {
    const Layer& layer = model.skin.layers[i];
    LayerCache& cache = *layer_cache(static_cast<int>(i));
    const int px = part.place.x;
    const int py = part.place.y;
    const Clip& clip = layer.clip;
    if (!on_screen(clip, px, py)) return;
    const long long corner_x = static_cast<long long>(px) + clip.x;
    const long long corner_y = static_cast<long long>(py) + clip.y;

    if (from_backing) {
        SDL_Surface* backing = cache.backing.get();
        const SDL_Rect area = within(model.frame.region, corner_x, corner_y, std::min<int>(clip.w, backing->w),
                                     std::min<int>(clip.h, backing->h));
        SDL_Rect from{static_cast<Sint16>(area.x - corner_x), static_cast<Sint16>(area.y - corner_y), area.w, area.h};
        if (area.w > 0 && area.h > 0) draw_opaque_surface(screen, backing, area.x, area.y, &from);
    } else if (layer.image) {
        int x = 0, y = 0;
        const SDL_Rect source = layer_source(screen, layer, part.place, x, y);
        draw_parts(screen, layer.image.get(), cache.parts, x, y, source);
    }
    SDL_Surface* backing = from_backing ? nullptr : layer_backing(cache, layer);
    if (backing && take_backing(i, key, covered)) {
        // The part of the extent being composed, at its place in the copy.
        SDL_Rect area = within(model.frame.region, corner_x, corner_y, clip.w, clip.h);
        if (area.w > 0 && area.h > 0)
            draw_surface(backing, screen, clamp_to_int(area.x - corner_x), clamp_to_int(area.y - corner_y), 255, &area);
    }
    for (std::size_t m = 0; m < layer.menu.size(); ++m) {
        const Menu& menu = layer.menu[m];
        const MenuKey& drawn = part.over.menus[m];
        Listing& listing = *listing_at(static_cast<int>(i), static_cast<int>(m));
        MenuCache& kept = cache.menus[m];
        const int x = px + menu.clip.x;
        const int y = py + menu.clip.y;
        if (drawn.note_shown && x <= screen->w - 2 && y <= screen->h - 2) {
            set_clip(screen, x, y, menu.clip.w, menu.clip.h);
            draw_listing_note(screen, menu, listing, clamp_to_int(static_cast<long long>(clip.x) + x),
                              clamp_to_int(static_cast<long long>(clip.y) + y));
            reset_clip(screen);
        }
        if (kept.rendered.empty()) continue;
        // A menu whose window starts within a pixel or two of the screen's right or bottom edge,
        // or whose contents end there on the left or top, shows nothing.
        if (x > screen->w - 2 || y > screen->h - 2 || x <= 1 - kept.rendered.width || y <= 1 - kept.rendered.height)
            continue;
        set_clip(screen, x, y, menu.clip.w, menu.clip.h);
        draw_contents(screen, menu, listing, kept, clamp_to_int(static_cast<long long>(clip.x) + x + drawn.scroll_x),
                      clamp_to_int(static_cast<long long>(clip.y) + y + drawn.scroll_y), model.frame.thrifty);
        if (drawn.target.shown) draw_dimmed_selection(screen, menu, listing, drawn.target.selected, px, py);
        reset_clip(screen);
    }
    if (static_cast<int>(i) == kFileManagerLayer) draw_pane_headers(screen, layer, part.place);
}

void key_floater(FloaterKey& part, std::size_t i) {
    const Vector& position = floater_place(static_cast<int>(i))->position;
    part.place = KeyPoint{position.x, position.y};
}

void draw_floater(SDL_Surface* screen, std::size_t i, const FloaterKey& part) {
    const Floater& floater = model.skin.floaters[i];
    if (!on_screen(floater.clip, part.place.x, part.place.y)) return;
    draw_parts(screen, floater.image.get(), floater_cache(static_cast<int>(i))->parts, part.place.x, part.place.y,
               floater.clip);
}

// Draws the selected item of a layer's current menu over its rendered contents.
void draw_selected_in(SDL_Surface* screen, int current, Marquee& marquee) {
    const Layer& layer = *layer_at(current);
    const LayerPlace& place = *layer_place(current);
    const Menu* menu = current_menu_of(current);
    Listing& listing = *current_listing_of(current);
    const long long x = static_cast<long long>(place.position.x) + layer.clip.x;
    const long long y = static_cast<long long>(place.position.y) + layer.clip.y;
    set_clip(screen, x + menu->clip.x, y + menu->clip.y, menu->clip.w, menu->clip.h);
    // The backing image holds the screen from the layer's position plus its clip corner on.
    SDL_Surface* backing = layer_backing(*layer_cache(current), layer);
    draw_selected_item(screen, *menu, listing, *menu_cache(current, place.current_menu), listing.selected_index,
                       place.position.x, place.position.y, Backing{backing, clamp_to_int(x), clamp_to_int(y)}, marquee);
    reset_clip(screen);
}

// The mark of the item the context menu acts on, drawn with its layer i, under the layers above
// it. It shows the label's start and leaves the shared marquee to the context menu.
void draw_mark(SDL_Surface* screen, std::size_t i, const MarkKey& part) {
    if (!part.shown) return;
    Marquee at_start;  // the mark's own: the shared one stays the context menu's
    draw_selected_in(screen, static_cast<int>(i), at_start);
}

// The selection is settled here, as its drawing settles it, once in each drawing pass.
void key_selection(SelectionKey& part) {
    const Shell& shell = model.shell;
    Listing* listing = selection_listing();
    if (!listing) {
        part = SelectionKey{};
        return;
    }
    const LayerPlace& place = *layer_place(shell.current_layer);
    part.shown = true;
    part.layer = shell.current_layer;
    part.menu = place.current_menu;
    part.count = listing->content.size();
    part.selected = listing->selected_index;
    part.marquee = settle_marquee(platform.screen, *current_menu(), *listing,
                                  *menu_cache(shell.current_layer, place.current_menu), listing->selected_index,
                                  place.position.x, place.position.y, model.shell.marquee);
}

void draw_selection(SDL_Surface* screen, const SelectionKey& part) {
    if (part.shown) draw_selected_in(screen, part.layer, model.shell.marquee);
}

void key_jump(JumpKey& part) {
    part.open = model.shell.letter_jump.open;
    part.letter = model.shell.letter_jump.letter;
    part.present = open_jump_letters();
}

// The letter jump's grid, over the current menu's window while the jump is open.
void draw_jump_grid(SDL_Surface* screen, const JumpKey& part) {
    const Layer* layer = layer_at(model.shell.current_layer);
    const Menu* menu = current_menu();
    if (!part.open || !layer || !menu) return;
    const Vector& position = layer_place(model.shell.current_layer)->position;
    const long long x = static_cast<long long>(position.x) + layer->clip.x + menu->clip.x;
    const long long y = static_cast<long long>(position.y) + layer->clip.y + menu->clip.y;
    const SDL_Rect window{static_cast<Sint16>(std::clamp<long long>(x, INT16_MIN, INT16_MAX)),
                          static_cast<Sint16>(std::clamp<long long>(y, INT16_MIN, INT16_MAX)), menu->clip.w,
                          menu->clip.h};
    draw_letter_grid(screen, menu->normal, menu->selected, kJumpLetters, kJumpLetterCount, kJumpColumns, part.letter,
                     part.present, window);
}

// The positions of the menus of layers 0 to layers - 1 that are on the screen, with their windows;
// each menu's part of the key holds what its position shows.
void draw_positions(SDL_Surface* screen, const FrameKey& key, std::size_t layers) {
    for (std::size_t i = 0; i < layers; ++i) {
        const Layer& layer = model.skin.layers[i];
        const KeyPoint& place = key.objects[i].layer.place;
        if (!on_screen(layer.clip, place.x, place.y)) continue;
        for (std::size_t m = 0; m < layer.menu.size(); ++m) {
            const Menu& menu = layer.menu[m];
            const MenuKey& part = key.objects[i].layer.over.menus[m];
            if (part.position_shown)
                draw_menu_position(screen, menu, *listing_at(static_cast<int>(i), static_cast<int>(m)),
                                   static_cast<long long>(place.x) + menu.clip.x,
                                   static_cast<long long>(place.y) + menu.clip.y,
                                   menu_cache(static_cast<int>(i), static_cast<int>(m))->position_label);
            else if (part.more)
                // A menu without a position shows where more lies with arrows at its window's edges.
                draw_more_marks(screen,
                                SDL_Rect{static_cast<Sint16>(std::clamp<long long>(
                                             static_cast<long long>(place.x) + layer.clip.x + menu.clip.x, INT16_MIN, INT16_MAX)),
                                         static_cast<Sint16>(std::clamp<long long>(
                                             static_cast<long long>(place.y) + layer.clip.y + menu.clip.y, INT16_MIN, INT16_MAX)),
                                         menu.clip.w, menu.clip.h},
                                part.more, menu.normal);
        }
    }
}

// The clock's and the battery's texts, made anew only when they change (update_gauge_texts).
void key_status(StatusKey& part) { part.text_changes = model.frame.gauges.changes; }

// The clock and the battery, placed on the screen over everything but the rate text.
void draw_status(SDL_Surface* screen) {
    const Skin& skin = model.skin;
    const GaugeTexts& texts = model.frame.gauges;
    DrawingCaches& kept = model.drawing;
    if (skin.clock.shown) draw_gauge_text(screen, skin.clock.text, texts.clock, 0, 0, kept.clock_text);
    if (skin.battery.shown) draw_gauge_text(screen, skin.battery.text, texts.battery_text, 0, 0, kept.battery_text);
}

// Makes key of everything a composed frame is drawn from, part by part in drawing order.
void frame_key(FrameKey& key) {
    FrameWideKey& wide = key.wide;
    key_hangs(wide.hangs);
    key_background(wide.background);
    key_jump(wide.jump);
    key_status(wide.status);
    key_settings(wide.settings);
    const std::size_t layers = model.skin.layers.size(), floaters = model.skin.floaters.size();
    key.objects.resize(std::max(layers, floaters));
    for (std::size_t i = 0; i < key.objects.size(); ++i) {
        ObjectKey& object = key.objects[i];
        if (i < layers) key_layer(object.layer, i);
        if (i < floaters) key_floater(object.floater, i);
    }
    key_selection(key.selection);
}

// The rate text is drawn over every frame, and repaired on its own in a frame that did not change;
// the configuration may hide it.
const Font* rate_font() {
    if (!model.config.passrate) return nullptr;
    const Menu* bookmarks = menu_at(kBookmarkLayer, 0);
    if (!bookmarks || !bookmarks->selected.font) return nullptr;
    return &bookmarks->selected;
}

void draw_rate_text(SDL_Surface* screen) {
    const Font* font = rate_font();
    if (!font) return;
    draw_glyph_row(screen, model.frame.rate_glyphs, font->font, font->foreground, font->background, 0, 0,
                   model.shell.rate_text);
}

// The rectangle the rate text covers at the corner.
SDL_Rect rate_text_rect() {
    const Font* font = rate_font();
    if (!font) return SDL_Rect{0, 0, 0, 0};
    const SDL_Rect size =
        glyph_row_size(model.frame.rate_glyphs, font->font, font->foreground, font->background, model.shell.rate_text);
    const SDL_Rect screen = whole_screen();
    return SDL_Rect{0, 0, std::min<Uint16>(size.w, screen.w), std::min<Uint16>(size.h, screen.h)};
}

// Copies a rectangle of pixels between two surfaces of one format, as they are.
void copy_pixels(SDL_Surface* from, SDL_Surface* to, const SDL_Rect& rect) {
    const int bytes = from->format->BytesPerPixel;
    const int w = std::min<int>(rect.w, std::min(from->w, to->w) - rect.x);
    const int h = std::min<int>(rect.h, std::min(from->h, to->h) - rect.y);
    if (w <= 0 || h <= 0) return;
    SDL_LockSurface(from);
    SDL_LockSurface(to);
    for (int row = rect.y; row < rect.y + h; ++row)
        std::memcpy(static_cast<Uint8*>(to->pixels) + row * to->pitch + rect.x * bytes,
                    static_cast<Uint8*>(from->pixels) + row * from->pitch + rect.x * bytes,
                    static_cast<std::size_t>(w) * bytes);
    SDL_UnlockSurface(to);
    SDL_UnlockSurface(from);
}

// Keeps the composed frame's top rows, where the rate text goes, before the text is drawn.
void keep_under_rate(SDL_Surface* screen) {
    const Font* font = rate_font();
    Frame& frame = model.frame;
    const int h = font ? std::clamp(TTF_FontHeight(font->font.get()), 0, screen->h) : 0;
    SDL_PixelFormat* f = screen->format;
    if (!frame.under_rate || frame.under_rate->w != screen->w || frame.under_rate->h != h ||
        frame.under_rate->format->BitsPerPixel != f->BitsPerPixel)
        frame.under_rate.reset(h > 0 ? SDL_CreateRGBSurface(SDL_SWSURFACE, screen->w, h, f->BitsPerPixel, f->Rmask,
                                                             f->Gmask, f->Bmask, f->Amask)
                                     : nullptr);
    if (frame.under_rate)
        copy_pixels(screen, frame.under_rate.get(),
                    SDL_Rect{0, 0, static_cast<Uint16>(screen->w), static_cast<Uint16>(h)});
}

SDL_Rect united(const SDL_Rect& a, const SDL_Rect& b) {
    return SDL_Rect{0, 0, std::max(a.w, b.w), std::max(a.h, b.h)};
}

}  // namespace

void fade_tick() {
    Shell& shell = model.shell;
    const Uint32 tick = now();
    if (tick - shell.last_fade_tick <= kFadeTickMs) return;
    shell.last_fade_tick = tick;
    shell.fade_alpha = clamp_to_int(static_cast<std::int64_t>(shell.fade_alpha) + model.skin.background.behavior);
    shell.marquee.offset = clamp_to_int(static_cast<std::int64_t>(shell.marquee.offset) + shell.marquee.direction);
}

void slideshow_step() {
    Shell& shell = model.shell;
    const Uint32 tick = now();
    if (tick - shell.last_image_change <= kSlideMs || shell.fading || shell.scrolling || shell.moving) return;
    shell.last_image_change = tick;
    shell.previous_image = shell.current_image;
    ++shell.current_image;
    if (shell.current_image >= static_cast<int>(model.skin.background.image.size())) shell.current_image = 0;
    shell.fading = true;
    shell.fade_alpha = 0;
}

void movement_step() {
    Shell& shell = model.shell;
    if (!shell.moving) return;
    const auto& layers = model.skin.layers;
    const auto& floaters = model.skin.floaters;
    if (shell.context_slides_alone) {
        const Layer* context = layer_at(kContextLayer);
        LayerPlace* place = layer_place(kContextLayer);
        shell.moving = context && !at_target(*place);
        if (shell.moving)
            step_object(*place, context->speed);
        else shell.context_slides_alone = false;
        return;
    }
    layer_place(0);  // the places grown to the skin
    shell.moving = !std::all_of(shell.layers.begin(), shell.layers.end(), at_target<LayerPlace>) ||
                   !std::all_of(shell.floaters.begin(), shell.floaters.end(), at_target<Place>);
    if (!shell.moving) return;
    const std::size_t count = std::max(layers.size(), floaters.size());
    for (std::size_t i = 0; i < count; ++i) {
        if (i < layers.size()) step_object(shell.layers[i], layers[i].speed);
        if (i < floaters.size()) step_object(shell.floaters[i], floaters[i].speed);
    }
}

void scroll_step() {
    Shell& shell = model.shell;
    if (!shell.scrolling) return;
    Menu* menu = current_menu();
    if (!menu) {
        shell.scrolling = false;
        return;
    }
    Listing& listing = *current_listing();
    const Behavior& b = current_behavior(*menu, listing.view_mode);
    const int selected = listing.selected_index;
    const int count = static_cast<int>(listing.content.size());
    const Clip& clip = menu->clip;
    int vertical = 0;
    int horizontal = 0;
    const Grid grid = menu_grid(*menu, listing);
    const GridCell cell = grid_cell(grid, selected);
    const long long spacing_x = b.spacing.x;
    const long long spacing_y = b.spacing.y;
    Shell::ScrollPace& vertical_pace = shell.scroll_pace[0];
    Shell::ScrollPace& horizontal_pace = shell.scroll_pace[1];
    if (b.limits.x > 0) {
        vertical = scroll_axis(listing.scroll_y, vertical_pace, *menu, selected / b.limits.x * spacing_y,
                               spacing_y * count / b.limits.x, spacing_y, clip.h, b.iconoffset.y);
        // A grid of a fixed number of rows as well: it is filled row by row, so the selected
        // item's column is the one the rendering and the selection drawing put it in.
        if (b.limits.y > 0)
            horizontal = scroll_axis(listing.scroll_x, horizontal_pace, *menu, cell.column * spacing_x,
                                     spacing_x * grid.columns, spacing_x, clip.w, b.iconoffset.x);
    } else if (grid.rows <= 1) {
        // One row: every item is a column of its own.
        horizontal = scroll_axis(listing.scroll_x, horizontal_pace, *menu, selected * spacing_x, spacing_x * count,
                                 spacing_x, clip.w, b.iconoffset.x);
    } else {
        // Columns of `limits` y items, filled top to bottom, as many as the count needs.
        vertical = scroll_axis(listing.scroll_y, vertical_pace, *menu, cell.row * spacing_y, spacing_y * grid.rows,
                               spacing_y, clip.h, b.iconoffset.y);
        horizontal = scroll_axis(listing.scroll_x, horizontal_pace, *menu, cell.column * spacing_x,
                                 spacing_x * grid.columns, spacing_x, clip.w, b.iconoffset.x);
    }
    if (vertical == 0 && horizontal == 0) shell.scrolling = false;
}

namespace {

// Where a composing starts and what it keeps on the way: resume starts from that layer's backing
// copy (everything drawn before its menus); from_base from the slide's base (everything drawn
// before object from_base); keep_base_at keeps the screen as the slide's base just before that
// object is drawn.
struct ComposeStart {
    int resume = -1;
    int from_base = -1;
    int keep_base_at = -1;
};

// The slide's base, made in the screen's format when there is none of it.
SDL_Surface* slide_base(SDL_Surface* screen) {
    Surface& base = model.frame.slide_base;
    const SDL_PixelFormat* f = screen->format;
    if (!base || base->w != screen->w || base->h != screen->h || base->format->BitsPerPixel != f->BitsPerPixel)
        base.reset(SDL_CreateRGBSurface(SDL_SWSURFACE, screen->w, screen->h, f->BitsPerPixel, f->Rmask, f->Gmask,
                                        f->Bmask, f->Amask));
    return base.get();
}

// Keeps the screen as the slide's base under object i, with the key it was composed from.
void keep_slide_base(SDL_Surface* screen, const FrameKey& key, std::size_t i) {
    Frame& frame = model.frame;
    SDL_Surface* kept = slide_base(screen);
    if (!kept || i >= key.objects.size()) return;
    copy_pixels(screen, kept, whole_screen());
    frame.slide_base_key.known = true;
    frame.slide_base_key.key = key;
    frame.slide_base_at = static_cast<int>(i);
}

// Composes the frame but its rate text on the screen, within model.frame.region, each element
// from its part of the key; covered is whether the frame covers the whole screen
// (frame_covers_screen).
void compose(const FrameKey& key, bool covered, const ComposeStart& start = {}) {
    SDL_Surface* screen = platform.screen;
    reset_clip(screen);
    const int resume = start.resume;
    std::size_t first = resume < 0 ? 0 : static_cast<std::size_t>(resume);
    SDL_Surface* base = start.from_base >= 0 ? model.frame.slide_base.get() : nullptr;
    if (base) {
        copy_pixels(base, screen, model.frame.region);
        first = static_cast<std::size_t>(start.from_base);
        ++model.frame.composed_from_base;
    } else if (resume < 0) {
        draw_background(screen, key.wide.background);
    }
    const std::size_t layers = model.skin.layers.size(), floaters = model.skin.floaters.size();
    const std::size_t count = key.objects.size();
    // The menus' positions lie over the listings and their headers (the floaters of the same
    // indices), and under the context menu that rises over them.
    const std::size_t under_context = std::min<std::size_t>(count, kContextLayer);
    for (std::size_t i = first; i < count; ++i) {
        if (static_cast<int>(i) == start.keep_base_at) keep_slide_base(screen, key, i);
        const ObjectKey& object = key.objects[i];
        if (i < layers) {
            draw_layer(screen, i, object.layer, key, covered, static_cast<int>(i) == resume);
            draw_mark(screen, i, object.layer.over.mark);
        }
        if (i < floaters) draw_floater(screen, i, object.floater);
        if (i + 1 == under_context) draw_positions(screen, key, std::min(under_context, layers));
    }
    draw_selection(screen, key.selection);
    draw_jump_grid(screen, key.wide.jump);
    draw_status(screen);
    // The settings screen covers the whole frame.
    draw_settings(screen, key.wide.settings);
    SDL_SetClipRect(screen, nullptr);
}

// How a frame of a slide starts: from the slide's base where what lies under the moving objects is
// what it was composed from; else a whole frame keeps the base for the next passes. Only a slide
// over a frame that covers the screen has one: nothing under its lowest moving object changes
// from pass to pass, and the base holds no pixels of earlier frames.
ComposeStart slide_start(const FrameKey& key, bool covered) {
    Frame& frame = model.frame;
    const int m = frame.thrifty && model.shell.moving && covered ? lowest_changed_object(frame.key, key) : -1;
    if (m <= 0) {
        frame.slide_base_at = -1;
        return {};
    }
    const SDL_Surface* base = frame.slide_base.get();
    const SDL_Surface* screen = platform.screen;
    if (frame.slide_base_at == m && base && base->w == screen->w && base->h == screen->h &&
        base->format->BitsPerPixel == screen->format->BitsPerPixel && frame.slide_base_key.known &&
        same_below(key, frame.slide_base_key.key, static_cast<std::size_t>(m)))
        return ComposeStart{-1, m, -1};
    frame.slide_base_at = -1;
    return ComposeStart{-1, -1, m};
}

using Rects = std::vector<SDL_Rect>;

long long area_of(const SDL_Rect& r) { return static_cast<long long>(r.w) * r.h; }

SDL_Rect bounding(const SDL_Rect& a, const SDL_Rect& b) {
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return SDL_Rect{static_cast<Sint16>(x0), static_cast<Sint16>(y0), static_cast<Uint16>(x1 - x0),
                    static_cast<Uint16>(y1 - y0)};
}

// Adds the part of (x, y, w, h) on the screen, if any.
void add_area(Rects& out, long long x, long long y, long long w, long long h) {
    const SDL_Rect r = within(whole_screen(), x, y, w, h);
    if (r.w > 0 && r.h > 0) out.push_back(r);
}

// Where a menu's position draws: its bar and its text (with a pixel or two to spare).
void position_area(Rects& out, const Menu& menu, const Listing& listing, long long x, long long y,
                   RenderedText& kept) {
    const MenuPosition& position = menu.position;
    const Clip& bar = position.bar;
    if (bar.w > 0 && bar.h > 0) add_area(out, x + bar.x, y + bar.y, bar.w, bar.h);
    TTF_Font* face = position.text.label.font.get();
    const std::string text = position_text(listing);
    if (!face || text.empty()) return;
    kept_rendering(kept, position.text.label, text);
    const int w = kept.width;
    const int h = TTF_FontHeight(face);
    long long left = x + position.text.offset.x;
    if (position.text.alignment == 1) left -= w / 2;
    else if (position.text.alignment == 2) left -= w;
    add_area(out, left - 2, y + position.text.offset.y - 2, w + 4LL, h + 4LL);
}

// Where layer i's menus draw: their windows (the contents' and the selection's), their
// positions and the file manager's pane headers.
void menus_area(Rects& out, std::size_t i) {
    const Layer& layer = model.skin.layers[i];
    const Vector& position = layer_place(static_cast<int>(i))->position;
    if (!on_screen(layer.clip, position.x, position.y)) return;
    const long long px = position.x, py = position.y;
    for (std::size_t m = 0; m < layer.menu.size(); ++m) {
        const Menu& menu = layer.menu[m];
        add_area(out, px + menu.clip.x, py + menu.clip.y, menu.clip.w, menu.clip.h);
        add_area(out, px + layer.clip.x + menu.clip.x, py + layer.clip.y + menu.clip.y, menu.clip.w, menu.clip.h);
        if (menu.position.shown)
            position_area(out, menu, *listing_at(static_cast<int>(i), static_cast<int>(m)), px + menu.clip.x,
                          py + menu.clip.y, menu_cache(static_cast<int>(i), static_cast<int>(m))->position_label);
    }
    if (static_cast<int>(i) != kFileManagerLayer) return;
    const auto& folders = model.listed.pane_folders;
    for (std::size_t p = 0; p < layer.menu.size() && p < folders.size(); ++p) {
        const Menu& pane = layer.menu[p];
        const SDL_Rect band = pane_header_band(clamp_to_int(px + layer.clip.x + pane.clip.x),
                                               clamp_to_int(py + layer.clip.y + pane.clip.y), pane.clip.w);
        add_area(out, band.x, band.y, band.w, band.h);
    }
}

// Where layer i draws: its image (from its position or from its clip's corner) and its menus.
void layer_area(Rects& out, std::size_t i) {
    const Layer& layer = model.skin.layers[i];
    const Vector& position = layer_place(static_cast<int>(i))->position;
    if (!on_screen(layer.clip, position.x, position.y)) return;
    const Clip& clip = layer.clip;
    const long long px = position.x, py = position.y;
    add_area(out, std::min(px, px + clip.x), std::min(py, py + clip.y), clip.w + std::llabs(clip.x),
             clip.h + std::llabs(clip.y));
    menus_area(out, i);
}

void floater_area(Rects& out, std::size_t i) {
    const Floater& floater = model.skin.floaters[i];
    const Vector& position = floater_place(static_cast<int>(i))->position;
    if (!on_screen(floater.clip, position.x, position.y)) return;
    const Clip& clip = floater.clip;
    add_area(out, position.x, position.y, clip.w, clip.h);
}

// The windows of the selection and of the mark the context menu acts on.
void selection_area(Rects& out) {
    auto window = [&](int index) {
        const Layer& layer = *layer_at(index);
        const Vector& position = layer_place(index)->position;
        const Menu& menu = *current_menu_of(index);
        add_area(out, static_cast<long long>(position.x) + layer.clip.x + menu.clip.x,
                 static_cast<long long>(position.y) + layer.clip.y + menu.clip.y, menu.clip.w, menu.clip.h);
    };
    if (selection_listing()) window(model.shell.current_layer);
    if (marked_listing()) window(model.shell.return_layer);
}

// Keeps where the frame now on the screen drew each of its parts.
void keep_areas() {
    Frame& frame = model.frame;
    const std::size_t layers = model.skin.layers.size(), floaters = model.skin.floaters.size();
    frame.layer_areas.resize(layers);
    frame.menu_areas.resize(layers);
    frame.floater_areas.resize(floaters);
    for (std::size_t i = 0; i < layers; ++i) {
        frame.layer_areas[i].clear();
        layer_area(frame.layer_areas[i], i);
        frame.menu_areas[i].clear();
        menus_area(frame.menu_areas[i], i);
    }
    for (std::size_t i = 0; i < floaters; ++i) {
        frame.floater_areas[i].clear();
        floater_area(frame.floater_areas[i], i);
    }
    frame.selection_areas.clear();
    selection_area(frame.selection_areas);
}

// Where the background shows through the frame the key makes, when the frame on the screen was
// the was key's: all but where the pictures of the layers and floaters that stand where they stood
// copy opaque pixels over it (what is drawn over those pixels does not show what lies under them).
void background_area(Rects& out, const FrameKey& was, const FrameKey& now) {
    SDL_Surface* screen = platform.screen;
    const SDL_Rect whole = whole_screen();
    std::vector<ScreenSpan>& spans = model.frame.opaque_spans;
    spans.clear();
    const std::size_t layers = model.skin.layers.size(), floaters = model.skin.floaters.size();
    for (std::size_t i = 0; i < now.objects.size(); ++i) {
        const ObjectKey& a = was.objects[i];
        const ObjectKey& b = now.objects[i];
        const Layer* layer = i < layers ? &model.skin.layers[i] : nullptr;
        if (layer && layer->image && a.layer.place == b.layer.place &&
            on_screen(layer->clip, b.layer.place.x, b.layer.place.y)) {
            SDL_Surface* image = layer->image.get();
            int x = 0, y = 0;
            const SDL_Rect source = layer_source(screen, *layer, b.layer.place, x, y);
            const PictureParts& parts = picture_parts(layer_cache(static_cast<int>(i))->parts, image, screen);
            add_opaque_spans(spans, parts, image->w, image->h, x, y, source, whole);
        }
        const Floater* floater = i < floaters ? &model.skin.floaters[i] : nullptr;
        if (floater && floater->image && a.floater == b.floater &&
            on_screen(floater->clip, b.floater.place.x, b.floater.place.y)) {
            SDL_Surface* image = floater->image.get();
            const PictureParts& parts = picture_parts(floater_cache(static_cast<int>(i))->parts, image, screen);
            add_opaque_spans(spans, parts, image->w, image->h, b.floater.place.x, b.floater.place.y, floater->clip,
                             whole);
        }
    }
    add_uncovered_rects(spans, whole.w, whole.h, out);
}

// The rectangles that differ between the frame on the screen and the one the key makes: where
// each part that changed drew and draws now. False when the change reaches the whole frame (a
// change of contents, an input, another frame-wide part than the background).
bool changed_areas(const FrameKey& key, Rects& out) {
    const Frame& frame = model.frame;
    const std::size_t layers = model.skin.layers.size(), floaters = model.skin.floaters.size();
    if (frame.layer_areas.size() != layers || frame.menu_areas.size() != layers ||
        frame.floater_areas.size() != floaters)
        return false;
    auto append = [&](const Rects& rects) { out.insert(out.end(), rects.begin(), rects.end()); };
    return each_changed_part(frame.key, key, [&](ChangedPart part, std::size_t i) {
        switch (part) {
        case ChangedPart::Background:
            background_area(out, frame.key, key);
            break;
        case ChangedPart::Layer:
            if (i >= layers) break;
            append(frame.layer_areas[i]);
            layer_area(out, i);
            break;
        case ChangedPart::LayerMenus:
            if (i >= layers) break;
            append(frame.menu_areas[i]);
            menus_area(out, i);
            break;
        case ChangedPart::Floater:
            if (i >= floaters) break;
            append(frame.floater_areas[i]);
            floater_area(out, i);
            break;
        case ChangedPart::Selection:
            append(frame.selection_areas);
            selection_area(out);
            break;
        }
    });
}

// Joins rectangles whose union covers hardly more than they do, so that no pixel is composed
// twice where that costs nothing; past eight, all of them become one.
void join(Rects& rects) {
    for (bool joined = true; joined;) {
        joined = false;
        for (std::size_t a = 0; a < rects.size() && !joined; ++a)
            for (std::size_t b = a + 1; b < rects.size() && !joined; ++b) {
                const SDL_Rect u = bounding(rects[a], rects[b]);
                if (area_of(u) <= area_of(rects[a]) + area_of(rects[b]) + 512) {
                    rects[a] = u;
                    rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(b));
                    joined = true;
                }
            }
    }
    if (rects.size() <= 8) return;
    SDL_Rect all = rects.front();
    for (const SDL_Rect& r : rects) all = bounding(all, r);
    rects.assign(1, all);
}

bool inside(const SDL_Rect& inner, const SDL_Rect& outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

// The layers whose backing copies the rectangles of a pass must bring up to date in them (where
// the frame on the screen left them up to date, which is what the rectangles build on): the
// selection's and the mark's, where what lies under their menus changed since their copies were
// taken. False when some copy is stale beyond that.
bool backings_to_refresh(const FrameKey& key) {
    Frame& frame = model.frame;
    const std::size_t layers = model.skin.layers.size();
    auto& taken = frame.backing_keys;
    if (taken.size() < layers) taken.resize(layers);
    Frame::InPart& in_part = frame.in_part;
    in_part.refresh.assign(layers, 0);
    const int read[] = {key.selection.shown ? key.selection.layer : -1,
                        marked_listing() ? model.shell.return_layer : -1};
    for (int s : read) {
        if (s < 0 || static_cast<std::size_t>(s) >= layers) continue;
        const std::size_t i = static_cast<std::size_t>(s);
        if (!layer_backing(*layer_cache(s), model.skin.layers[i])) continue;
        const KeptKey& kept = taken[i];
        if (kept.known && same_under_menus(key, kept.key, i)) continue;
        if (!kept.known || !same_under_menus(frame.key, kept.key, i)) return false;
        in_part.refresh[i] = 1;
    }
    return true;
}

// Composes the rectangles alone. The backing copies the selection reads must hold what lies under
// their menus, now or in the frame on the screen, where the rectangles bring them up to date; a
// rectangle within the current layer's copy, where that is up to date, starts from it. False, with
// nothing drawn, when some copy is stale.
bool compose_parts(const FrameKey& key, bool covered, const Rects& rects, const ComposeStart& start) {
    if (!backings_to_refresh(key)) return false;
    Frame& frame = model.frame;
    Frame::InPart& in_part = frame.in_part;
    const std::size_t layers = model.skin.layers.size();
    const SDL_Rect screen = whole_screen();
    // The current layer's copy, up to date: what the frame draws before its menus.
    const int current = key.selection.shown ? key.selection.layer : -1;
    const int resume = current >= 0 && static_cast<std::size_t>(current) < layers &&
                               !in_part.refresh[static_cast<std::size_t>(current)] && layer_cache(current)->backing
                           ? current
                           : -1;
    // A slide's rectangles start from its base, unless a copy they bring up to date lies under it.
    int from_base = start.from_base;
    for (int i = 0; i < from_base; ++i)
        if (static_cast<std::size_t>(i) < layers && in_part.refresh[static_cast<std::size_t>(i)]) from_base = -1;
    in_part.active = true;
    for (const SDL_Rect& r : rects) {
        frame.region = r;
        if (from_base >= 0) {
            compose(key, covered, ComposeStart{-1, from_base, -1});
            continue;
        }
        int from = -1;
        if (resume >= 0) {
            const Layer& layer = *layer_at(resume);
            const Vector& position = layer_place(resume)->position;
            SDL_Surface* backing = layer_cache(resume)->backing.get();
            const SDL_Rect held =
                within(screen, static_cast<long long>(position.x) + layer.clip.x,
                       static_cast<long long>(position.y) + layer.clip.y, std::min<int>(layer.clip.w, backing->w),
                       std::min<int>(layer.clip.h, backing->h));
            if (inside(r, held)) from = resume;
        }
        compose(key, covered, ComposeStart{from, -1, -1});
    }
    frame.region = screen;
    in_part.active = false;
    for (std::size_t i = 0; i < layers; ++i)
        if (in_part.refresh[i]) {
            frame.backing_keys[i].known = true;
            frame.backing_keys[i].key = key;
        }
    ++frame.composed_in_part;
    return true;
}

// The start of a drawing pass: a cross-fade that no longer shows has ended, and the clock and the
// battery show what they show now.
void settle_frame(FrameKey& key) {
    if (!fade_shows()) model.shell.fading = false;
    update_gauge_texts();
    frame_key(key);
}

// The steps of show_frame.

// The slide's base lives while the slide does.
void end_slide_base() {
    Frame& frame = model.frame;
    if (model.shell.moving || !frame.slide_base) return;
    frame.slide_base.reset();
    frame.slide_base_at = -1;
}

// Finds what changed since the frame on the screen (into model.frame.changed) and owes the whole
// frame to every buffer of the screen where that is not known: anything else shown on the screen
// since, a frame that lets earlier ones show, or a change that reaches the whole frame. Returns
// whether the change is known part by part (no change is).
bool owe_paints(const FrameKey& key, bool new_frame, bool covered) {
    Frame& frame = model.frame;
    frame.changed.clear();
    const bool known = !new_frame || (frame.areas_kept && changed_areas(key, frame.changed));
    if (!frame.thrifty || !known || frame.presents != platform.presents || !covered ||
        (rate_font() && !frame.under_rate))
        frame.owed_paints = std::max(1, platform.screen_buffers);
    return known;
}

// What this buffer lacks: what changed now, and on a screen of two buffers what changed in the
// frame the other one got; joined.
Rects& lacking_rects() {
    Frame& frame = model.frame;
    Rects& parts = frame.lacking;
    parts = frame.changed;
    if (platform.screen_buffers > 1) parts.insert(parts.end(), frame.pending.begin(), frame.pending.end());
    join(parts);
    return parts;
}

// Composes only the rectangles this buffer lacks where that is the cheaper way; false when the whole
// frame is to be composed instead. Past half the screen, composing the rectangles one by one costs
// more than the whole frame; a slide whose base is to be kept composes the whole frame once,
// keeping it on the way.
bool composed_in_parts(const FrameKey& key, bool covered, const Rects& parts, const ComposeStart& start) {
    long long area = 0;
    for (const SDL_Rect& r : parts) area += area_of(r);
    return start.keep_base_at < 0 && 2 * area <= area_of(whole_screen()) && compose_parts(key, covered, parts, start);
}

// Composes the whole frame with its rate text and flips it; what it changed is what the other
// buffer then lacks.
void paint_whole_frame(SDL_Surface* screen, const FrameKey& key, bool covered, const ComposeStart& start,
                       bool known) {
    Frame& frame = model.frame;
    frame.region = whole_screen();
    compose(key, covered, start);
    ++frame.composed;
    keep_under_rate(screen);
    draw_rate_text(screen);
    flip_screen(screen);
    --frame.owed_paints;
    if (known) frame.pending = frame.changed;
    else frame.pending.assign(1, whole_screen());
}

// Shows the composed rectangles and the new rate text. The rectangles go into the copy of what
// lies under the rate text; the rows under the texts of this buffer's frames are repaired from
// it, and the new text drawn.
void show_parts(SDL_Surface* screen, Rects& parts, const SDL_Rect& rate) {
    Frame& frame = model.frame;
    const SDL_Rect repair = united(united(frame.rate_rects[0], frame.rate_rects[1]), rate);
    if (frame.under_rate) {
        const SDL_Rect top{0, 0, static_cast<Uint16>(frame.under_rate->w), static_cast<Uint16>(frame.under_rate->h)};
        for (const SDL_Rect& r : parts) {
            const SDL_Rect part = within(top, r.x, r.y, r.w, r.h);
            if (part.w > 0 && part.h > 0) copy_pixels(screen, frame.under_rate.get(), part);
        }
        copy_pixels(frame.under_rate.get(), screen, repair);
    }
    draw_rate_text(screen);
    parts.push_back(repair);
    show_rects(screen, parts.data(), static_cast<int>(parts.size()));
    frame.pending = frame.changed;
}

// The frame now on the screen: its key, where it drew its parts, its rate text and its present.
void keep_shown_frame(FrameKey& key, bool new_frame, const SDL_Rect& rate) {
    Frame& frame = model.frame;
    if (new_frame) {
        std::swap(frame.key, key);
        frame.areas_kept = true;
        keep_areas();
    }
    frame.rate_rects[1] = frame.rate_rects[0];
    frame.rate_rects[0] = rate;
    frame.presents = platform.presents;
}

}  // namespace

void draw_frame() {
    FrameKey key;
    settle_frame(key);
    model.frame.region = whole_screen();
    compose(key, frame_covers_screen(key.wide.background));
    ++model.frame.composed;
    draw_rate_text(platform.screen);
}

void show_frame() {
    Frame& frame = model.frame;
    SDL_Surface* screen = platform.screen;
    if (!screen) return;
    FrameKey& key = frame.next_key;
    settle_frame(key);
    const bool covered = frame_covers_screen(key.wide.background);
    end_slide_base();
    const bool new_frame = !frame.areas_kept || key != frame.key;
    const bool known = owe_paints(key, new_frame, covered);
    Rects& parts = lacking_rects();
    const ComposeStart start = new_frame ? slide_start(key, covered) : ComposeStart{};
    if (frame.owed_paints == 0 && !parts.empty() && !composed_in_parts(key, covered, parts, start))
        frame.owed_paints = 1;
    const SDL_Rect rate = rate_text_rect();
    if (frame.owed_paints > 0) paint_whole_frame(screen, key, covered, start, known);
    else if (parts.empty() && !rate_font()) pass_without_present();  // nothing to show
    else show_parts(screen, parts, rate);
    keep_shown_frame(key, new_frame, rate);
}

void forget_shown_frame() {
    Frame& frame = model.frame;
    frame.key = FrameKey{};
    frame.areas_kept = false;
    frame.backing_keys.clear();
    frame.slide_base.reset();
    frame.slide_base_key = KeptKey{};
    frame.slide_base_at = -1;
    frame.in_part.active = false;
    frame.region = whole_screen();
}

void measure_rate() {
    Shell& shell = model.shell;
    const Uint32 tick = now();
    ++shell.passes;
    shell.accumulator += tick - shell.last_tick;
    shell.rate = static_cast<float>(shell.passes) / (static_cast<float>(shell.accumulator) / 1000.0f);
    if (shell.accumulator >= 1000) {
        shell.accumulator = 0;
        shell.passes = 0;
    }
    // As "%f" writes it, without the formatting machinery: this runs every pass, shown or not.
    char text[64];
    const std::to_chars_result end =
        std::to_chars(text, text + sizeof text, static_cast<double>(shell.rate), std::chars_format::fixed, 6);
    shell.rate_text.assign(text, end.ec == std::errc{} ? end.ptr : text);
    shell.last_tick = tick;
}

void per_pass_work() {
    fade_tick();
    slideshow_step();
    movement_step();
    scroll_step();
    if (model.shell.rate >= kDrawingRate) show_frame();
    measure_rate();
}
