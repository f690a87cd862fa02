#pragma once
// The on-screen keyboard as a mode of the input: its editing state, what each event does to it,
// and the loop that waits while the user types.
#include "config/skin_records.h"
#include "hw/key_repeat.h"
#include "hw/surface.h"
#include "listing/listing.h"
#include "model.h"
#include "render/menu_cache.h"

#include <SDL/SDL.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// The editing state of one edit_text; it starts afresh with every call.
struct Editing {
    std::string text;
    std::size_t cursor = 0;  // a byte position from 0 to the text's length, where a character starts
    std::size_t layout = 0;
    bool revert = false;  // layout 0 comes back after the next typed key
    bool finished = false;
    bool cancelled = false;
    bool quit = false;  // cancelled by a quit, which still shows the pass
    KeyRepeat repeat;
    SDL_Event repeated{};  // the press that a held button repeats
    int blink = 1;
    Uint32 blink_time = 0;
};

// The keyboard's layouts as the keyboard file gives them, and what each lists (its keys and the
// selected one), both by layout index.
struct Layouts {
    const std::vector<Menu>& menus;
    std::vector<Listing>& keys;  // grown to the menus by keyboard_layouts
    std::size_t size() const { return menus.size(); }
    bool empty() const { return menus.empty(); }
};
// The layouts with a Listing for each, a new one empty in its layout's view mode.
Layouts keyboard_layouts(const std::vector<Menu>& menus, std::vector<Listing>& keys);

// The initial text (cut to the whole characters a text holds), the cursor at its end.
Editing start_editing(const std::string& initial);

// Takes one event as a pass of the keyboard does: a press runs the keyboard's part of the actions
// the bindings give it (shell/bindings.h) and holds, a quit cancels (the front-end is to end; what
// was typed is not used; Ctrl+"c" is one and makes the quit request), anything else lets go. False when the pass takes no more events: a key
// switched the layout with "OSK_LAYOUT". After a cancel no event changes anything.
bool take_keyboard_event(Editing& editing, Layouts& layouts, const SDL_Event& event, Uint32 now_tick);

// The text line as shown: the cursor mark (a blank, or "|" while the blink is 0) at the cursor.
std::string text_line(const Editing& editing);

// Builds a layout's keys and their picture (into its cache) the first time it is shown; both stay
// afterwards.
void show_layout_first_time(const Menu& layout, Listing& keys, MenuCache& cache);

// What the keyboard shows while it is open: its panel, and for a followed text the panel without a
// title, which each new title is put on, and the text the follower was told last.
struct KeyboardView {
    Surface panel;
    Surface untitled;
    std::string followed;
};
// The view as the keyboard opens on text: follow, where given, is told the text, and its answer
// (or else title) is the panel's title.
KeyboardView open_keyboard_view(SDL_Surface* screen, const Dialog& dialog, const std::string& title,
                                const std::string& text, const TextFollower& follow);
// What a pass of the keyboard shows once it took its events: follow told a text that changed
// (unless DONE or a cancel finished it) and the title it answers put on the panel; then, unless
// cancelled otherwise than by a quit, the panel, the text line and the current layout drawn and
// shown.
void show_keyboard_pass(SDL_Surface* screen, KeyboardView& view, const Editing& editing, Layouts& layouts,
                        std::vector<MenuCache>& caches, const Dialog& dialog, const TextFollower& follow);

// Lets the user edit initial on the keyboard's layouts, drawn through their caches (by layout
// index); nothing when cancelled, and nothing as soon as a quit is requested (hw/quit_request.h),
// also one made before it was opened. The title names what is typed; the strip under the panel
// shows the keyboard's buttons. follow, where given, is told the text as the keyboard opens and
// once in each pass that changed it and shows it, before the pass draws; what it answers is the
// title then.
std::optional<std::string> edit_text(SDL_Surface* screen, const std::string& initial, const Dialog& dialog,
                                     const std::vector<Menu>& layouts, std::vector<Listing>& keys,
                                     std::vector<MenuCache>& caches, const std::string& title = "",
                                     const TextFollower& follow = {});
