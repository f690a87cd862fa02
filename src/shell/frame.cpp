#include "shell/frame.h"

#include "hw/ticks.h"
#include "hw/video.h"
#include "model.h"
#include "render/menu_render.h"
#include "render/primitives.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// Timers of the background and the marquee.
constexpr Uint32 kFadeTickMs = 25;
constexpr Uint32 kSlideMs = 15000;
// Below this pass rate no frame is drawn, which gives the passes their time back.
constexpr float kDrawingRate = 30.0f;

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

template <typename Object>
void step_object(Object& object) {
    object.position.x = step_axis(object.position.x, object.target.x, object.speed);
    object.position.y = step_axis(object.position.y, object.target.y, object.speed);
}

template <typename Object>
bool at_target(const Object& object) {
    return object.position.x == object.target.x && object.position.y == object.target.y;
}

// One scroll axis. offset is the menu's scroll offset on the axis (0 or negative), desired the
// offset that shows the selected item's row (or column), extent the length of the contents on the
// axis and window plus margin the room the menu shows of them. Returns the speed of the step.
// The skin's spacings and margins may be anything an int holds, so the axis is worked out in 64
// bits and the offset kept within an int.
int scroll_axis(int& offset, long long desired, long long extent, long long pitch, long long window,
                long long margin) {
    long long current = -static_cast<long long>(offset);
    const long long maximum = extent - (window + margin);
    const long long distance = current > desired ? current - desired : desired - current;
    int speed = 1;
    if (distance > 90)
        speed = 10;
    else if (distance > 45)
        speed = 5;
    else if (distance > pitch)
        speed = 3;
    if (distance <= 2) {
        offset = clamp_to_int(-desired);
        return 0;
    }
    if (desired >= maximum && current >= maximum) return 0;
    if (desired > maximum) desired = maximum;
    if (desired < 0) desired = 0;
    const long long before = current;
    if (current > desired)
        current -= speed;
    else if (desired > 0)
        current += speed;
    offset = clamp_to_int(-current);
    // A step that cannot move (a grid of negative spacing, or an offset at the end of an int)
    // ends the scroll rather than running on.
    return offset == clamp_to_int(-before) ? 0 : speed;
}

Menu* current_menu() { return current_menu_of(model.shell.current_layer); }

SDL_Surface* background_image(int index) {
    const auto& images = model.skin.background.image;
    if (images.empty() || index < 0) return nullptr;
    // With fewer images than the slideshow counts on, the indices run round the images there are.
    return images[static_cast<std::size_t>(index) % images.size()].get();
}

// The image of the index for drawing with a surface alpha: its opaque copy where there is one.
SDL_Surface* fading_image(int index) {
    const auto& images = model.skin.background.image;
    const auto& opaque = model.skin.background.opaque;
    if (images.empty() || index < 0) return nullptr;
    const std::size_t i = static_cast<std::size_t>(index) % images.size();
    if (i < opaque.size() && opaque[i]) return opaque[i].get();
    return images[i].get();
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
    return x < 320 && x + w > 0 && y < 240 && y + h > 0;
}

// A clip rectangle whose corner lies beyond 16 bits is kept at the end of them: off the screen,
// rather than wrapped round onto it.
void set_clip(SDL_Surface* screen, long long x, long long y, int w, int h) {
    auto corner = [](long long v) { return static_cast<Sint16>(std::clamp<long long>(v, INT16_MIN, INT16_MAX)); };
    SDL_Rect clip{corner(x), corner(y), static_cast<Uint16>(w), static_cast<Uint16>(h)};
    SDL_SetClipRect(screen, &clip);
}

void draw_background(SDL_Surface* screen) {
    const Background& background = model.skin.background;
    Shell& shell = model.shell;
    SDL_Rect source{0, 0, background.clip.w, background.clip.h};
    long long sum_x = background.offset.x;
    long long sum_y = background.offset.y;
    if (background.attached != 0 && !model.skin.layers.empty()) {
        sum_x += model.skin.layers.front().position.x;
        sum_y += model.skin.layers.front().position.y;
    }
    // Beyond 16 bits the image is off the screen; kept there, SDL's coordinates do not wrap it back.
    const int x = static_cast<int>(std::clamp<long long>(sum_x, INT16_MIN, INT16_MAX));
    const int y = static_cast<int>(std::clamp<long long>(sum_y, INT16_MIN, INT16_MAX));
    // The fade step is the skin's and may be any int: the end of the fade is compared in 64 bits.
    if (shell.fading && shell.fade_alpha < 255LL - background.behavior && !shell.scrolling && !shell.moving) {
        draw_surface(screen, background_image(shell.previous_image), x, y, 255, &source);
        draw_surface(screen, fading_image(shell.current_image), x, y, shell.fade_alpha, &source);
    } else {
        shell.fading = false;
        draw_surface(screen, background_image(shell.current_image), x, y, 255, &source);
    }
}

void draw_layer(SDL_Surface* screen, Layer& layer) {
    const int px = layer.position.x;
    const int py = layer.position.y;
    const Clip& clip = layer.clip;
    if (!overlaps_screen(static_cast<long long>(px) + clip.x, static_cast<long long>(py) + clip.y, clip.w, clip.h))
        return;

    if (layer.image) {
        SDL_Rect source;
        int x = px;
        int y = py;
        source.x = static_cast<Sint16>(clip_start(px, clip.x, clip.w, x, source.w));
        source.y = static_cast<Sint16>(clip_start(py, clip.y, clip.h, y, source.h));
        // The width and height end at the screen's right and bottom edges.
        if (x == px && px + clip.w >= 320) source.w = static_cast<Uint16>(320 - px);
        if (y == py && py + clip.h >= 240) source.h = static_cast<Uint16>(240 - py);
        draw_surface(screen, layer.image.get(), x, y, 255, &source);
    }
    if (layer.backing) {
        SDL_Rect extent{static_cast<Sint16>(px + clip.x), static_cast<Sint16>(py + clip.y), clip.w, clip.h};
        draw_surface(layer.backing.get(), screen, 0, 0, 255, &extent);
    }
    for (Menu& menu : layer.menu) {
        if (menu.rendered.empty()) continue;
        const int x = px + menu.clip.x;
        const int y = py + menu.clip.y;
        if (x > 318 || y > 238 || x <= 1 - menu.rendered.width || y <= 1 - menu.rendered.height) continue;
        set_clip(screen, x, y, menu.clip.w, menu.clip.h);
        draw_contents(screen, menu, clamp_to_int(static_cast<long long>(clip.x) + x + menu.scroll_x),
                      clamp_to_int(static_cast<long long>(clip.y) + y + menu.scroll_y));
        SDL_SetClipRect(screen, nullptr);
    }
}

void draw_floater(SDL_Surface* screen, const Floater& floater) {
    const Clip& clip = floater.clip;
    if (!overlaps_screen(static_cast<long long>(floater.position.x) + clip.x,
                         static_cast<long long>(floater.position.y) + clip.y, clip.w, clip.h))
        return;
    SDL_Rect source = clip;
    draw_surface(screen, floater.image.get(), floater.position.x, floater.position.y, 255, &source);
}

void draw_selection(SDL_Surface* screen) {
    Layer* current = layer_at(model.shell.current_layer);
    Menu* menu = current_menu();
    if (!current || !menu) return;
    Layer& layer = *current;
    const long long x = static_cast<long long>(layer.position.x) + layer.clip.x;
    const long long y = static_cast<long long>(layer.position.y) + layer.clip.y;
    set_clip(screen, x + menu->clip.x, y + menu->clip.y, menu->clip.w, menu->clip.h);
    const int count = static_cast<int>(menu->content.size());
    // The selection is drawn over the rendered contents; without them there is nothing to draw over.
    if (count > 0 && !menu->rendered.empty() && menu->selected_index >= 0 && menu->selected_index < count)
        // The backing image holds the screen from the layer's position plus its clip corner on.
        draw_selected_item(*menu, menu->selected_index, layer.position.x, layer.position.y,
                           Backing{layer.backing.get(), clamp_to_int(x), clamp_to_int(y)});
    SDL_SetClipRect(screen, nullptr);
}

void draw_rate_text(SDL_Surface* screen) {
    const Menu* bookmarks = menu_at(kBookmarkLayer, 0);
    if (!bookmarks) return;
    const Font& font = bookmarks->selected;
    if (!font.font) return;
    draw_text(screen, font.font.get(), font.foreground, font.background, 0, 0, model.shell.rate_text, nullptr, 1, 0);
}

}  // namespace

void fade_tick() {
    Shell& shell = model.shell;
    const Uint32 tick = now();
    if (tick - shell.last_fade_tick <= kFadeTickMs) return;
    shell.last_fade_tick = tick;
    shell.fade_alpha = clamp_to_int(static_cast<std::int64_t>(shell.fade_alpha) + model.skin.background.behavior);
    shell.marquee_offset = clamp_to_int(static_cast<std::int64_t>(shell.marquee_offset) + shell.marquee_direction);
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
    auto& layers = model.skin.layers;
    auto& floaters = model.skin.floaters;
    if (shell.context_slides_alone) {
        Layer* context = layer_at(kContextLayer);
        shell.moving = context && !at_target(*context);
        if (shell.moving) step_object(*context);
        else shell.context_slides_alone = false;
        return;
    }
    shell.moving = !std::all_of(layers.begin(), layers.end(), at_target<Layer>) ||
                   !std::all_of(floaters.begin(), floaters.end(), at_target<Floater>);
    if (!shell.moving) return;
    const std::size_t count = std::max(layers.size(), floaters.size());
    for (std::size_t i = 0; i < count; ++i) {
        if (i < layers.size()) step_object(layers[i]);
        if (i < floaters.size()) step_object(floaters[i]);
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
    const Behavior& b = current_behavior(*menu);
    const int selected = menu->selected_index;
    const int count = static_cast<int>(menu->content.size());
    const Clip& clip = menu->clip;
    int vertical = 0;
    int horizontal = 0;
    const Grid grid = menu_grid(*menu);
    const GridCell cell = grid_cell(grid, selected);
    const long long spacing_x = b.spacing.x;
    const long long spacing_y = b.spacing.y;
    if (b.limits.x > 0) {
        vertical = scroll_axis(menu->scroll_y, selected / b.limits.x * spacing_y, spacing_y * count / b.limits.x,
                               spacing_y, clip.h, b.iconoffset.y);
        // A grid of a fixed number of rows as well: it is filled row by row, so the selected
        // item's column is the one the rendering and the selection drawing put it in.
        if (b.limits.y > 0)
            horizontal = scroll_axis(menu->scroll_x, cell.column * spacing_x, spacing_x * grid.columns, spacing_x,
                                     clip.w, b.iconoffset.x);
    } else if (grid.rows <= 1) {
        // One row: every item is a column of its own.
        horizontal = scroll_axis(menu->scroll_x, selected * spacing_x, spacing_x * count, spacing_x, clip.w,
                                 b.iconoffset.x);
    } else {
        // Columns of `limits` y items, filled top to bottom, as many as the count needs.
        vertical = scroll_axis(menu->scroll_y, cell.row * spacing_y, spacing_y * grid.rows, spacing_y, clip.h,
                               b.iconoffset.y);
        horizontal = scroll_axis(menu->scroll_x, cell.column * spacing_x, spacing_x * grid.columns, spacing_x,
                                 clip.w, b.iconoffset.x);
    }
    if (vertical == 0 && horizontal == 0) shell.scrolling = false;
}

void draw_frame() {
    SDL_Surface* screen = model.platform.screen;
    draw_background(screen);
    auto& layers = model.skin.layers;
    auto& floaters = model.skin.floaters;
    const std::size_t count = std::max(layers.size(), floaters.size());
    for (std::size_t i = 0; i < count; ++i) {
        if (i < layers.size()) draw_layer(screen, layers[i]);
        if (i < floaters.size()) draw_floater(screen, floaters[i]);
    }
    if (!model.shell.moving) draw_selection(screen);
    draw_rate_text(screen);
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
    char text[64];
    std::snprintf(text, sizeof text, "%f", static_cast<double>(shell.rate));
    shell.rate_text = text;
    shell.last_tick = tick;
}

void per_pass_work() {
    fade_tick();
    slideshow_step();
    movement_step();
    scroll_step();
    if (model.shell.rate >= kDrawingRate) {
        draw_frame();
        flip_screen(model.platform.screen);
    }
    measure_rate();
}
