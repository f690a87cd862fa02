#include "shell/keyboard.h"

#include "config/limits.h"
#include "config/log.h"
#include "config/strings.h"
#include "config/text_characters.h"
#include "config/xml_reading.h"
#include "content/menu_contents.h"
#include "hw/input.h"
#include "hw/quit_request.h"
#include "hw/ticks.h"
#include "hw/video.h"
#include "model.h"
#include "render/menu_render.h"
#include "render/osk.h"
#include "shell/bindings.h"

#include <algorithm>
#include <cstdio>

namespace {

// The cursor's blink: shown and hidden for half a second each.
constexpr Uint32 kBlinkInterval = 500;

// Inserts piece at the cursor and moves the cursor one character right, whatever the piece's
// length (past the piece's first character, never into it). The text never grows past
// kTextMax - 1 bytes: what does not fit is left out, a whole character at a time, and when
// nothing fits the cursor stays. An empty piece inserts nothing and leaves the cursor where it is,
// so the cursor never passes the text's end.
void insert_at_cursor(Editing& editing, const std::string& piece) {
    const std::size_t room = kTextMax - 1 - std::min(editing.text.size(), kTextMax - 1);
    std::size_t fits = 0;
    while (fits < piece.size() && fits + character_length_at(piece, fits) <= room)
        fits += character_length_at(piece, fits);
    const std::string fitted = piece.substr(0, fits);
    if (fitted.empty()) return;
    editing.text = join_strings(join_strings(editing.text.substr(0, editing.cursor), fitted),
                                editing.text.substr(editing.cursor));
    editing.cursor += character_length_at(fitted, 0);
}

// The cursor steps and deletes over whole characters (config/text_characters.h), so a name is
// never left with a broken UTF-8 sequence.
void delete_before_cursor(Editing& editing) {
    if (editing.cursor == 0) return;
    const std::size_t start = character_start_before(editing.text, editing.cursor);
    editing.text = join_strings(editing.text.substr(0, start), editing.text.substr(editing.cursor));
    editing.cursor = start;
}

void cursor_left(Editing& editing) { editing.cursor = character_start_before(editing.text, editing.cursor); }

void cursor_right(Editing& editing) {
    if (editing.cursor < editing.text.size()) editing.cursor += character_length_at(editing.text, editing.cursor);
}

// A layout number from a key's data; nothing when it names no keyboard menu, so such a key
// switches nowhere instead of reading past the layouts.
std::optional<std::size_t> layout_number(const std::string& text, const Layouts& layouts) {
    const int number = atoi_value(text);
    if (number < 0 || static_cast<std::size_t>(number) >= layouts.size()) return std::nullopt;
    return static_cast<std::size_t>(number);
}

// The text is let go: nothing typed is kept.
void cancel(Editing& editing) {
    editing.finished = true;
    editing.cancelled = true;
}

// The front-end is ending: the text is let go as by a cancel, and the pass still shows the
// keyboard as it stands until the process ends.
void end_for_quit(Editing& editing) {
    cancel(editing);
    editing.quit = true;
}

enum class Press { Done, EndPass };

Press osk_done(Editing& editing, const Command&, Layouts&) {
    std::fprintf(stderr, "*** OSK_DONE\n");
    editing.finished = true;
    return Press::Done;
}

Press osk_left(Editing& editing, const Command&, Layouts&) {
    std::fprintf(stderr, "*** LEFT\n");
    cursor_left(editing);
    return Press::Done;
}

Press osk_right(Editing& editing, const Command&, Layouts&) {
    std::fprintf(stderr, "*** RIGHT\n");
    cursor_right(editing);
    return Press::Done;
}

Press osk_backspace(Editing& editing, const Command&, Layouts&) {
    std::fprintf(stderr, "*** BACKSPACE\n");
    delete_before_cursor(editing);
    return Press::Done;
}

Press osk_space(Editing& editing, const Command&, Layouts&) {
    std::fprintf(stderr, "*** SPACE\n");
    insert_at_cursor(editing, " ");
    return Press::Done;
}

// Switching with "OSK_LAYOUT" ends the handling of events for this pass.
Press osk_layout(Editing& editing, const Command& key, Layouts& layouts) {
    if (key.data.size() < 3) return Press::Done;
    const std::optional<std::size_t> target = layout_number(key.data[1], layouts);
    std::fprintf(stderr, "*** OSK_LAYOUT\n");
    if (!target) return Press::Done;
    editing.revert = atoi_value(key.data[2]) != 0;
    editing.layout = *target;
    std::fprintf(stderr, "*** LAYOUT: %d REVERT: %d\n", static_cast<int>(editing.layout), editing.revert ? 1 : 0);
    return Press::EndPass;
}

Press osk_layout_toggle(Editing& editing, const Command& key, Layouts& layouts) {
    if (key.data.size() < 3) return Press::Done;
    const std::optional<std::size_t> first = layout_number(key.data[1], layouts);
    const std::optional<std::size_t> second = layout_number(key.data[2], layouts);
    std::fprintf(stderr, "*** OSK_LAYOUT_TOGGLE\n");
    if (!first || !second) return Press::Done;
    editing.layout = editing.layout == *first ? *second : *first;
    std::fprintf(stderr, "*** LAYOUT: %d REVERT: %d\n", static_cast<int>(editing.layout), 0);
    editing.revert = false;
    return Press::Done;
}

// The "OSK_COMMAND" keys, by their first data value; any other value does nothing.
struct KeyCommand {
    const char* name;
    Press (*run)(Editing& editing, const Command& key, Layouts& layouts);
};

constexpr KeyCommand kKeyCommands[] = {
    {"DONE", osk_done},
    {"LEFT", osk_left},
    {"RIGHT", osk_right},
    {"BACKSPACE", osk_backspace},
    {"SPACE", osk_space},
    {"OSK_LAYOUT", osk_layout},
    {"OSK_LAYOUT_TOGGLE", osk_layout_toggle},
};

// Presses the selected key of the current layout.
Press press_selected_key(Editing& editing, Layouts& layouts) {
    const Menu& layout = layouts.menus[editing.layout];
    const int selected = layouts.keys[editing.layout].selected_index;
    if (selected < 0 || selected >= static_cast<int>(layout.command.size())) return Press::Done;
    const Command& key = layout.command[static_cast<std::size_t>(selected)];
    // A key without the data its kind needs does nothing.
    if (key.data.empty()) return Press::Done;
    const std::string& what = key.data[0];

    if (key.id == "OSK_KEY") {
        insert_at_cursor(editing, what);
        if (editing.revert) {
            editing.layout = 0;
            editing.revert = false;
        }
        return Press::Done;
    }
    if (key.id != "OSK_COMMAND") return Press::Done;
    for (const KeyCommand& command : kKeyCommands)
        if (what == command.name) return command.run(editing, key, layouts);
    return Press::Done;
}

// The stick's moves over the keys; a move that leaves the keys wraps around as the keyboard
// always has, and the index is kept among the keys whatever the layout's limits.
void move_selection(const Menu& layout, Listing& keys, int step, bool wrap_low_to_end) {
    const int count = static_cast<int>(layout.command.size());
    // A row as long as a skin may make it moves out of the keys; the sum is taken in 64 bits.
    long long index = static_cast<long long>(keys.selected_index) + step;
    if (wrap_low_to_end) {
        if (index < 0) index = count - 1;
    } else if (index >= count) {
        index = 0;
    }
    if (index < 0 || index >= count) index = 0;
    keys.selected_index = static_cast<int>(index);
}

Press press_key(Editing& editing, Layouts& layouts) { return press_selected_key(editing, layouts); }

Press cancel_typing(Editing& editing, Layouts&) {
    cancel(editing);
    return Press::Done;
}

// Only layouts 0 and 1 swap; with a single layout there is nothing to swap to.
Press swap_layouts(Editing& editing, Layouts& layouts) {
    const std::size_t other = editing.layout == 0 ? 1 : 0;
    if (other < layouts.size()) editing.layout = other;
    return Press::Done;
}

Press erase(Editing& editing, Layouts&) {
    delete_before_cursor(editing);
    return Press::Done;
}

Press type_space(Editing& editing, Layouts&) {
    insert_at_cursor(editing, " ");
    return Press::Done;
}

// The moves over the keys act on the layout current when they run; a row is the layout's limits x.
Press select_right(Editing& editing, Layouts& layouts) {
    move_selection(layouts.menus[editing.layout], layouts.keys[editing.layout], 1, false);
    return Press::Done;
}

Press select_left(Editing& editing, Layouts& layouts) {
    move_selection(layouts.menus[editing.layout], layouts.keys[editing.layout], -1, true);
    return Press::Done;
}

Press select_up(Editing& editing, Layouts& layouts) {
    const Menu& layout = layouts.menus[editing.layout];
    Listing& keys = layouts.keys[editing.layout];
    move_selection(layout, keys, -current_behavior(layout, keys.view_mode).limits.x, true);
    return Press::Done;
}

Press select_down(Editing& editing, Layouts& layouts) {
    const Menu& layout = layouts.menus[editing.layout];
    Listing& keys = layouts.keys[editing.layout];
    move_selection(layout, keys, current_behavior(layout, keys.view_mode).limits.x, false);
    return Press::Done;
}

Press text_cursor_right(Editing& editing, Layouts&) {
    cursor_right(editing);
    return Press::Done;
}

Press text_cursor_left(Editing& editing, Layouts&) {
    cursor_left(editing);
    return Press::Done;
}

// What each action of the bindings does in the keyboard; Switch does nothing here, and Quit is
// taken before these (take_keyboard_event).
struct KeyboardAction {
    InputAction action;
    Press (*run)(Editing& editing, Layouts& layouts);
};

constexpr KeyboardAction kKeyboardActions[] = {
    {InputAction::Accept, press_key},
    {InputAction::Cancel, cancel_typing},
    {InputAction::Options, swap_layouts},
    {InputAction::Next, text_cursor_right},
    {InputAction::Erase, erase},
    {InputAction::Space, type_space},
    {InputAction::Right, select_right},
    {InputAction::Left, select_left},
    {InputAction::Up, select_up},
    {InputAction::Down, select_down},
    {InputAction::Previous, text_cursor_left},
};

// Runs the keyboard's part of each action the event presses, in the bindings' order. EndPass:
// the pressed key switched the layout with "OSK_LAYOUT", and no further action runs.
Press run_press_tests(Editing& editing, Layouts& layouts, const SDL_Event& event) {
    Press result = Press::Done;
    for_each_pressed(event, [&](InputAction action) {
        for (const KeyboardAction& keyboard_action : kKeyboardActions)
            if (keyboard_action.action == action) result = keyboard_action.run(editing, layouts);
        return result != Press::EndPass;
    });
    return result;
}

}  // namespace

Layouts keyboard_layouts(const std::vector<Menu>& menus, std::vector<Listing>& keys) {
    grow_listings(keys, menus);
    return {menus, keys};
}

Editing start_editing(const std::string& initial) {
    Editing editing;
    std::size_t kept = 0;  // whole characters only
    while (kept < initial.size() && kept + character_length_at(initial, kept) <= kTextMax - 1)
        kept += character_length_at(initial, kept);
    editing.text = initial.substr(0, kept);
    editing.cursor = editing.text.size();
    return editing;
}

bool take_keyboard_event(Editing& editing, Layouts& layouts, const SDL_Event& event, Uint32 now_tick) {
    if (presses(event, InputAction::Quit)) {
        // Ctrl+C in the window is a quit request, as SIGINT in the terminal is, not a press of
        // the selected key: the text is let go.
        request_quit();
        end_for_quit(editing);
        return true;
    }
    if (editing.cancelled || layouts.empty()) return true;  // a cancelled text no longer changes
    if (event.type == SDL_KEYDOWN || event.type == SDL_JOYBUTTONDOWN) {
        if (run_press_tests(editing, layouts, event) == Press::EndPass) return false;
        if (editing.cancelled) return true;
        editing.repeated = event;
        repeat_press(editing.repeat, now_tick);
    } else if (event.type == SDL_QUIT) {
        end_for_quit(editing);
    } else {
        repeat_release(editing.repeat);
    }
    return true;
}

std::string text_line(const Editing& editing) {
    // Only drawn, never kept: a full text with its cursor mark is one character longer than a
    // text may be, and is drawn whole.
    return editing.text.substr(0, editing.cursor) + (editing.blink == 1 ? " " : "|") +
           editing.text.substr(editing.cursor);
}

void show_layout_first_time(const Menu& layout, Listing& keys, MenuCache& cache) {
    if (!cache.rendered.empty()) return;
    // Emptied without the clearing's log: the keys are added right after.
    keys.content.clear();
    keys.selected_index = 0;
    std::fprintf(stderr, "*** ADDING Commands from OSK layout\n");
    add_menu_commands(keys, layout);
    std::fprintf(stderr, "*** RENDERING OSK\n");
    cache.pictures = &model.pictures;
    cache.decoding = &model.drawing.decoding;
    render_menu_contents(layout, keys, cache, model.frame.contents_changes);
}

KeyboardView open_keyboard_view(SDL_Surface* screen, const Dialog& dialog, const std::string& title,
                                const std::string& text, const TextFollower& follow) {
    KeyboardView view;
    view.followed = text;
    const std::string first_title = follow ? follow(text) : std::string();
    view.panel = compose_keyboard_panel(screen, dialog, first_title.empty() ? title : first_title);
    if (follow) view.untitled = compose_keyboard_panel(screen, dialog);
    return view;
}

void show_keyboard_pass(SDL_Surface* screen, KeyboardView& view, const Editing& editing, Layouts& layouts,
                        std::vector<MenuCache>& caches, const Dialog& dialog, const TextFollower& follow) {
    // A text finished with DONE or a cancel is not followed: what typing it is for takes it next.
    // One left by a quit still shows its pass, and the title follows it there.
    if (follow && (!editing.finished || editing.quit) && editing.text != view.followed) {
        view.followed = editing.text;
        if (const std::string title = follow(view.followed); !title.empty())
            retitle_keyboard_panel(view.panel.get(), view.untitled.get(), dialog, title);
    }
    if (editing.cancelled && !editing.quit) return;
    const Menu& layout = layouts.menus[editing.layout];
    Listing& listed = layouts.keys[editing.layout];
    MenuCache& cache = menu_cache_at(caches, editing.layout);
    show_layout_first_time(layout, listed, cache);
    const int count = static_cast<int>(listed.content.size());
    if (count > 0 && (listed.selected_index < 0 || listed.selected_index >= count)) listed.selected_index = 0;
    draw_keyboard(screen, view.panel.get(), text_line(editing), editing.cursor, layout, listed, cache, model.shell.marquee);
    flip_screen(screen);
}

namespace {

std::optional<std::string> run_keyboard(SDL_Surface* screen, const std::string& initial, const Dialog& dialog,
                                        const std::vector<Menu>& menus, std::vector<Listing>& keys,
                                        std::vector<MenuCache>& caches, const std::string& title,
                                        const TextFollower& follow) {
    Layouts layouts = keyboard_layouts(menus, keys);
    if (layouts.empty()) {
        // Without a layout there is no key to type with and none to finish with.
        std::fprintf(stderr, "*** OSK: no keyboard layouts\n");
        return std::nullopt;
    }
    Editing editing = start_editing(initial);
    KeyboardView view = open_keyboard_view(screen, dialog, title, editing.text, follow);
    std::fprintf(stderr, "OSK Main Loop:\n");

    while (true) {
        const Uint32 now_tick = now();
        flush_log();  // the keyboard runs passes of its own
        SDL_Event event;
        while (take_event(event)) {
            if (!take_keyboard_event(editing, layouts, event, now_tick)) break;
        }
        // A quit request, whenever it came (a signal has no event), cancels: a half-typed name
        // is never put in place.
        if (quit_requested()) end_for_quit(editing);
        // Once finished, nothing is pushed back: a copy would reach whatever reads events next.
        if (!editing.finished && repeat_due(editing.repeat, now_tick)) push_event(editing.repeated);
        if (now_tick - editing.blink_time > kBlinkInterval) {
            editing.blink_time = now_tick;
            editing.blink = editing.blink == 1 ? 0 : 1;
        }
        show_keyboard_pass(screen, view, editing, layouts, caches, dialog, follow);
        if (editing.finished) break;
    }
    if (editing.cancelled) return std::nullopt;
    return editing.text;
}

}  // namespace

std::optional<std::string> edit_text(SDL_Surface* screen, const std::string& initial, const Dialog& dialog,
                                     const std::vector<Menu>& menus, std::vector<Listing>& keys,
                                     std::vector<MenuCache>& caches, const std::string& title,
                                     const TextFollower& follow) {
    // A name memory does not suffice for is cancelled: nothing is named by half of it.
    try {
        return run_keyboard(screen, initial, dialog, menus, keys, caches, title, follow);
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "*** ERROR: out of memory - the keyboard is not shown and is cancelled\n");
        return std::nullopt;
    }
}
