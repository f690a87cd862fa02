#include "shell/main_loop.h"

#include "config/log.h"
#include "config/out_of_memory.h"
#include "config/strings.h"
#include "content/file_manager.h"
#include "content/group_opening.h"
#include "content/listing_search.h"
#include "content/menu_contents.h"
#include "hw/input.h"
#include "hw/joystick.h"
#include "hw/key_repeat.h"
#include "hw/quit_request.h"
#include "hw/ticks.h"
#include "launch/command_dispatch.h"
#include "launch/program_launch.h"
#include "hw/platform.h"
#include "model.h"
#include "render/menu_render.h"
#include "shell/bindings.h"
#include "shell/frame.h"
#include "shell/letter_jump.h"
#include "shell/settings_screen.h"

#include <algorithm>
#include <climits>
#include <cstdio>

namespace {

const Menu* context_menu() { return menu_at(kContextLayer, 0); }
Listing* context_listing() { return listing_at(kContextLayer, 0); }

// The wrap rules of the moves leave an empty menu at -1 or 1; its index stays 0 instead, and an
// index left behind by a shorter list comes back into the list.
void settle_selection(Listing& listing) {
    const int count = static_cast<int>(listing.content.size());
    if (count == 0)
        listing.selected_index = 0;
    else
        listing.selected_index = std::clamp(listing.selected_index, 0, count - 1);
}

// The steps come from the skin and may be as large as an int holds: the moves add in 64 bits.
void move_forward(int step) {
    Listing* menu = current_listing();
    if (!menu) return;
    const int count = static_cast<int>(menu->content.size());
    const long long next = static_cast<long long>(menu->selected_index) + step;
    menu->selected_index = next >= count ? 0 : static_cast<int>(next);
    settle_selection(*menu);
    model.shell.scrolling = true;
}

void move_back(int step) {
    Listing* menu = current_listing();
    if (!menu) return;
    const int count = static_cast<int>(menu->content.size());
    const long long next = static_cast<long long>(menu->selected_index) - step;
    menu->selected_index = next < 0 ? count - 1 : static_cast<int>(next);
    settle_selection(*menu);
    model.shell.scrolling = true;
}

// The steps of the selection moves in the current menu. Rows of `limits` x items step by a row
// for Up and Down as given. A menu whose columns fill top to bottom (limits x 0 or less) is moved
// as it is drawn: with one row Up and Down have nowhere to go; with several, Up and Down go to the
// item above or below and Left and Right to the neighbouring column.
struct Steps {
    int horizontal = 1;
    int vertical = 0;
};

Steps move_steps() {
    const Menu* menu = current_menu();
    if (!menu) return {};
    const Listing& listing = *current_listing();
    const Behavior& b = current_behavior(*menu, listing.view_mode);
    if (b.limits.x > 0) return {1, b.limits.x};
    const Grid grid = menu_grid(*menu, listing);
    if (grid.rows <= 1) return {1, 0};
    return {grid.rows, 1};
}

// One screenful of the current menu: the rows its window shows, times the items of a row; for
// columns filled top to bottom, the columns its window shows times their items. Never less than
// one item, never a division by 0, and at most the largest int.
int page_step() {
    const Menu* menu = current_menu();
    if (!menu) return 1;
    const Listing& listing = *current_listing();
    const Behavior& b = current_behavior(*menu, listing.view_mode);
    auto times = [](int lines, int per_line) {
        return static_cast<int>(std::min<long long>(static_cast<long long>(lines) * per_line, INT_MAX));
    };
    if (b.limits.x > 0) {
        const int rows = b.spacing.y > 0 ? menu->clip.h / b.spacing.y : 1;
        return times(std::max(rows, 1), b.limits.x);
    }
    const int columns = b.spacing.x > 0 ? menu->clip.w / b.spacing.x : 1;
    return times(std::max(columns, 1), std::max(menu_grid(*menu, listing).rows, 1));
}

template <typename Object, typename Where>
void aim_at_start(const Object& object, Where* place) {
    place->target = object.startposition;
}

// The context layer slides in or out. When nothing else is under way it slides alone: the other
// layers and floaters keep their places even where their targets lie elsewhere, as the start-up
// ones do until the first slide of the whole screen.
void slide_context_layer() {
    Shell& shell = model.shell;
    if (!shell.moving) shell.context_slides_alone = true;
    shell.moving = true;
}

void go_back() {
    Shell& shell = model.shell;
    // Back from a filtered listing brings the whole of it back first.
    if (const LayerPlace* place = layer_place(shell.current_layer);
        place && end_search(shell.current_layer, place->current_menu))
        return;
    const auto& layers = model.skin.layers;
    const auto& floaters = model.skin.floaters;
    switch (shell.current_layer) {
        case kGroupLayer:
        case kBookmarkLayer:
            for (std::size_t l = 0; l < layers.size(); ++l) aim_at_start(layers[l], layer_place(static_cast<int>(l)));
            for (std::size_t f = 0; f < floaters.size(); ++f)
                aim_at_start(floaters[f], floater_place(static_cast<int>(f)));
            shell.scrolling = true;
            shell.moving = true;
            shell.context_slides_alone = false;
            shell.current_layer = kTopLayer;
            break;
        case kFileManagerLayer:
            for (int l : {kTopLayer, kFileManagerLayer})
                if (const Layer* layer = layer_at(l)) aim_at_start(*layer, layer_place(l));
            for (std::size_t f : kFloatersHomeFromFileManager)
                if (f < floaters.size()) aim_at_start(floaters[f], floater_place(static_cast<int>(f)));
            shell.moving = true;
            shell.context_slides_alone = false;
            shell.scrolling = true;
            shell.current_layer = kTopLayer;
            break;
        case kContextLayer:
            close_context_menu();
            break;
        default:
            break;
    }
    shell.rebuild_context = true;
}

// Where the context menu stands open: at its endposition, unless its window there would cover the
// window of the menu it acts on (where that layer is going) while the same window mirrored across
// the screen would not; then mirrored, so that the entry an operation acts on stays in sight.
Vector context_place(const Layer& context, int from) {
    Vector end = context.endposition;
    const Layer* layer = layer_at(from);
    const Menu* acted = current_menu_of(from);
    if (!layer || !acted || context.menu.empty()) return end;
    const long long screen_w = platform.screen ? platform.screen->w : 320;
    const Vector& at = layer_place(from)->target;
    const long long ax = static_cast<long long>(at.x) + acted->clip.x, ay = static_cast<long long>(at.y) + acted->clip.y;
    const Clip& own = context.menu[0].clip;
    auto covers = [&](long long x) {
        const long long y = static_cast<long long>(end.y) + own.y;
        return x < ax + acted->clip.w && ax < x + own.w && y < ay + acted->clip.h && ay < y + own.h;
    };
    const long long left = static_cast<long long>(end.x) + own.x;
    const long long mirrored = screen_w - (left + own.w);
    if (!covers(left) || covers(mirrored)) return end;
    end.x = static_cast<int>(std::clamp<long long>(end.x + (mirrored - left), INT_MIN, INT_MAX));
    return end;
}

// The buttons and desktop keys of the main loop, as the current layer uses them.
void show_controls() {
    const int layer = model.shell.current_layer == kContextLayer ? model.shell.return_layer : model.shell.current_layer;
    const char* switched = layer == kFileManagerLayer                             ? "the other pane"
                           : layer == kGroupLayer || layer == kBookmarkLayer ? "bookmarks / files"
                                                                               : "(nothing here)";
    ask_yes_no("CONTROLS", controls_text(switched));
}

void open_context_menu() {
    Shell& shell = model.shell;
    const Menu* menu = context_source_of(shell.current_layer);
    const Layer* layer = layer_at(kContextLayer);
    if (!menu || menu->context.empty() || !layer) return;
    // Its commands are named for the entry selected now ("Add to favourites").
    rebuild_context_menu();
    shell.rebuild_context = false;
    shell.return_layer = shell.current_layer;
    LayerPlace& place = *layer_place(kContextLayer);
    const Vector end = context_place(*layer, shell.current_layer);
    // A context menu at rest out of sight rises straight where it opens.
    if (place.position.x == place.target.x && place.position.y == place.target.y)
        place.position.x = static_cast<int>(std::clamp<long long>(
            static_cast<long long>(layer->startposition.x) + end.x - layer->endposition.x, INT_MIN, INT_MAX));
    place.target = end;
    shell.context_aside = static_cast<int>(std::clamp<long long>(static_cast<long long>(end.x) - layer->endposition.x,
                                                                 INT_MIN, INT_MAX));
    if (Listing* context = context_listing()) {
        context->scroll_x = 0;
        context->scroll_y = 0;
        context->selected_index = 0;
    }
    slide_context_layer();
    shell.current_layer = kContextLayer;
}

void switch_menu() {
    Shell& shell = model.shell;
    switch (shell.current_layer) {
        case kBookmarkLayer:
            shell.current_layer = kGroupLayer;
            break;
        case kGroupLayer:
            shell.current_layer = kBookmarkLayer;
            break;
        case kFileManagerLayer:
            if (const Layer* layer = layer_at(kFileManagerLayer); layer && !layer->menu.empty()) {
                LayerPlace& place = *layer_place(kFileManagerLayer);
                place.current_menu = (place.current_menu + 1) % static_cast<int>(layer->menu.size());
            }
            break;
        default:
            break;
    }
    shell.rebuild_context = true;
}

// The activated item as the handlers get it: a copy without its image, so that a handler that
// clears the menu the item came from does not pull it from under itself.
ContentItem handed_item(const ContentItem& item) {
    ContentItem copy;
    copy.kind = item.kind;
    copy.index = item.index;
    copy.texts = item.texts;
    return copy;
}

void quit_at_next_pass() { model.shell.quit = true; }
void step_right() { move_forward(move_steps().horizontal); }
void step_left() { move_back(move_steps().horizontal); }
void step_up() { move_back(move_steps().vertical); }
void step_down() { move_forward(move_steps().vertical); }
void page_forward() { move_forward(page_step()); }
void page_back() { move_back(page_step()); }
void jump_by_letter() {
    if (letter_jump_available()) open_letter_jump();
}

// What each action of the bindings does in the main loop; Erase and Space do nothing here.
struct LoopAction {
    InputAction action;
    void (*run)();
};

constexpr LoopAction kLoopActions[] = {
    {InputAction::Quit, quit_at_next_pass},
    {InputAction::Accept, activate_selected_item},
    {InputAction::Cancel, go_back},
    {InputAction::Options, open_context_menu},
    {InputAction::Next, page_forward},
    {InputAction::Right, step_right},
    {InputAction::Left, step_left},
    {InputAction::Up, step_up},
    {InputAction::Down, step_down},
    {InputAction::Previous, page_back},
    {InputAction::Switch, switch_menu},
    {InputAction::Jump, jump_by_letter},
    {InputAction::Controls, show_controls},
};

void run_loop_action(InputAction action) {
    for (const LoopAction& loop_action : kLoopActions)
        if (loop_action.action == action) loop_action.run();
}

// Hands the item to the handler of its kind.
void activate(const ContentItem& item);

// What is left undone when memory runs out in the handler of an item of the kind.
const char* undone_activation(int kind) {
    switch (kind) {
        case FT_File: return "the program is not started";
        case FT_Folder: return "the folder is not opened";
        case FT_Command:
        case FT_MenuCommand:
        case FT_ContextCommand: return "the command is not carried out";
        case FT_Group: return "the group is not opened";
        case FT_Bookmark: return "the bookmark is not opened";
        default: return "the message is not shown";
    }
}

// The pass's drawing work; a frame that memory does not suffice for is left out, said once until
// a frame is drawn again.
void draw_pass() {
    Shell& shell = model.shell;
    try {
        per_pass_work();
        shell.frame_short_of_memory = false;
    } catch (const std::bad_alloc&) {
        forget_shown_frame();
        if (!shell.frame_short_of_memory) std::fprintf(stderr, "*** ERROR: out of memory - the frame is not drawn\n");
        shell.frame_short_of_memory = true;
    }
}

// What memory did not suffice for in the pass, told in a dialog once the pass's work is done.
// The dialog itself says nothing more when memory does not suffice for it either.
void tell_memory_ran_out() {
    const char* what = take_out_of_memory_note();
    if (!what) return;
    try {
        show_item_error((std::string("Out of memory: ") + what).c_str());
    } catch (const std::bad_alloc&) {
    }
    take_out_of_memory_note();
}

}  // namespace

void build_startup_menus() {
    detect_joystick_kind();
    Menu* top = menu_at(kTopLayer, 0);
    Listing* top_list = listing_at(kTopLayer, 0);
    if (top) {
        clear_menu(*top_list);
        const auto& commands = model.config.commands;
        for (std::size_t i = 0; i < commands.size(); ++i) {
            ContentItem item = make_command_item(commands[i]);
            item.kind = FT_Command;
            item.index = static_cast<int>(i);
            top_list->content.push_back(std::move(item));
        }
        const auto& groups = model.config.groups;
        for (std::size_t i = 0; i < groups.size(); ++i) {
            ContentItem item = make_group_item(groups[i]);
            item.kind = FT_Group;
            item.index = static_cast<int>(i);
            top_list->content.push_back(std::move(item));
        }
    }
    for (auto [l, m] : {std::pair{kTopLayer, 0}, {kGroupLayer, 0}, {kBookmarkLayer, 0}, {kContextLayer, 0},
                        {kFileManagerLayer, 0}, {kFileManagerLayer, 1}})
        if (Listing* listing = listing_at(l, m)) listing->selected_index = 0;
    if (top) render_menu_contents(*top, *top_list, *menu_cache(kTopLayer, 0), model.frame.contents_changes);

    // The context menu starts empty, its own context commands left out (context_source_of).
    if (const Menu* context = context_menu()) {
        Listing& listing = *context_listing();
        clear_menu(listing);
        if (const Menu* source = context_source_of(model.shell.current_layer))
            add_context_commands(listing, *source, current_listing());
        render_menu_contents(*context, listing, *menu_cache(kContextLayer, 0), model.frame.contents_changes);
    }
}

void enter_main_loop() {
    Shell& shell = model.shell;
    shell.quit = false;
    std::fprintf(stderr, "Entering Main Loop:\n");
    shell.passes = 0;
    shell.accumulator = 0;
    shell.rate = 0.0f;
}

void run_main_loop() {
    enter_main_loop();
    while (run_pass()) {
    }
}

bool run_pass() {
    Shell& shell = model.shell;
    // A quit request from outside ends the loop as the quit flag does, also one made before the
    // loop began or while a dialog or the keyboard had the input.
    if (quit_requested()) shell.quit = true;
    if (shell.quit) return false;

    SDL_Event event;
    // Nothing pending after a quit request is acted on: a press queued behind it activates nothing.
    while (!quit_requested() && take_event(event)) {
        ++model.frame.inputs;
        shell.last_event = event;
        switch (event.type) {
            case SDL_KEYDOWN:
            case SDL_JOYBUTTONDOWN:
                unless_out_of_memory("the key's action is not done", [&] { handle_press(event); });
                break;
            case SDL_QUIT:
                shell.quit = true;
                break;
            default:
                repeat_release(shell.repeat);
                break;
        }
    }

    if (shell.show_controls) {
        shell.show_controls = false;
        show_controls();
    }
    if (shell.rebuild_context) {
        unless_out_of_memory("the context menu is not rebuilt", rebuild_context_menu);
        shell.rebuild_context = false;
    }

    if (repeat_due(shell.repeat, now())) push_event(shell.last_event);

    draw_pass();
    tell_memory_ran_out();
    flush_log();
    return true;
}

void handle_press(const SDL_Event& event) {
    Shell& shell = model.shell;
    // Held before the actions run: a question that one of them asks takes the input and ends
    // the hold, so the press that asked it does not repeat behind it.
    repeat_press(shell.repeat, now());

    // While the settings screen or the letter jump is open it takes every press; a quit still quits.
    if (presses(event, InputAction::Quit)) quit_at_next_pass();
    if (settings_screen_press(event) || letter_jump_press(event)) {
        if (shell.repeat.held) shell.repeat.press_time = now();
        return;
    }
    for_each_pressed(event, [](InputAction action) {
        run_loop_action(action);
        return true;
    });
    // The wait for the repeat starts once the actions are done.
    if (shell.repeat.held) shell.repeat.press_time = now();
}

void activate_selected_item() {
    Listing* menu = current_listing();
    if (!menu) return;
    const int count = static_cast<int>(menu->content.size());
    if (menu->selected_index < 0 || menu->selected_index >= count) return;
    const ContentItem& selected = menu->content[static_cast<std::size_t>(menu->selected_index)];
    unless_out_of_memory(undone_activation(selected.kind), [&] { activate(handed_item(selected)); });
}

namespace {

void activate(const ContentItem& item) {
    switch (item.kind) {
        case FT_File: launch_file(item, file_extension(item.filename())); break;
        case FT_Folder: activate_folder(item); break;
        case FT_Command:
        case FT_MenuCommand: activate_command(item); break;
        case FT_ContextCommand: activate_context_command(item); break;
        case FT_Group: activate_group(item); break;
        case FT_Bookmark: activate_bookmark(item); break;
        case FT_GroupCommand: show_item_error("Group Commands Don't belong here!"); break;
        case FT_StrayMenuCommand: show_item_error("Menu Commands Don't belong here!"); break;
        case FT_ContentCommand: show_item_error("Content Commands Don't belong here!"); break;
        default: show_item_error("Unknown Menu Item Type"); break;
    }
}

}  // namespace

void rebuild_context_menu() {
    // With the context menu itself current there is no source: it stays as it is.
    const Menu* source = context_source_of(model.shell.current_layer);
    const Menu* context = context_menu();
    if (!source || source->context.empty() || !context) {
        std::fprintf(stderr, "*** Context Menu has no commands - SKIPPING\n");
        return;
    }
    std::fprintf(stderr, "*** REBUILDING Context Menu\n");
    // The commands are the skin's and stay when the listing is cleared.
    Listing& listing = *context_listing();
    clear_menu(listing);
    add_context_commands(listing, *source, current_listing());
    render_menu_contents(*context, listing, *menu_cache(kContextLayer, 0), model.frame.contents_changes);
}

void show_item_error(const char* message) { ask_yes_no("ERROR", message); }
