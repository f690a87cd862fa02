#pragma once
// The one table of bindings: which key and which console button start each action. Every mode
// that takes presses (the main loop, the dialog, the on-screen keyboard) reads it, and so does
// --screenshot, which names the keys; each mode has its own table of what an action does there,
// and an action a mode does not list does nothing in it (but is still a press: it starts the key
// repeat). Adding a binding is one row here and one row in the table of each mode that acts on it.
#include "hw/joystick.h"

#include <SDL/SDL.h>

#include <optional>
#include <string>

// Named for what the press means across the modes; the modes' tables say what each does there.
enum class InputAction {
    Quit,      // Ctrl+"c": the main loop ends at its next pass
    Accept,    // B: activate the item, press the selected key, answer yes
    Cancel,    // X: back, cancel the typing, answer no
    Options,   // Y: open the context menu, swap the first two keyboard layouts
    Next,      // R: a page forward, the text cursor right
    Erase,     // A: the character before the text cursor
    Space,     // the stick click: type a space
    Right,     // the stick's four directions
    Left,
    Up,
    Down,
    Previous,  // L: a page back, the text cursor left
    Switch,    // SELECT: between the group and bookmark layers, or the file manager's panes
    Jump,      // START: the letter jump of a listing sorted by name, opened and closed
    Controls,  // F1 on a desktop (no button): the buttons and keys of the current mode
};

inline constexpr int kNoButton = -1;

struct Binding {
    InputAction action;
    const char* key_name;  // the key's name on --screenshot's command line (xdotool's name for it)
    SDLKey key;
    SDLMod held;  // KMOD_NONE: whatever modifiers are down; else one of these must be
    int button;   // in the console's numbering (hw/joystick.h); kNoButton: the key alone
};

// The order is the order in which a mode runs the actions of one press. Only a press that two
// rows share starts two actions: Ctrl+"c" quits and then accepts, and in the keyboard "a" erases
// and then moves the cursor left, so the text loses the character before the cursor and the cursor
// goes one further. Every other press matches one row, whatever the order.
inline constexpr Binding kBindings[] = {
    {InputAction::Quit, "c", SDLK_c, static_cast<SDLMod>(KMOD_CTRL), kNoButton},
    {InputAction::Accept, "c", SDLK_c, KMOD_NONE, kButtonB},
    {InputAction::Cancel, "x", SDLK_x, KMOD_NONE, kButtonX},
    {InputAction::Options, "s", SDLK_s, KMOD_NONE, kButtonY},
    {InputAction::Next, "f", SDLK_f, KMOD_NONE, kButtonR},
    {InputAction::Erase, "a", SDLK_a, KMOD_NONE, kButtonA},
    {InputAction::Space, "5", SDLK_5, KMOD_NONE, kButtonStickClick},
    {InputAction::Right, "Right", SDLK_RIGHT, KMOD_NONE, kButtonRight},
    {InputAction::Left, "Left", SDLK_LEFT, KMOD_NONE, kButtonLeft},
    {InputAction::Up, "Up", SDLK_UP, KMOD_NONE, kButtonUp},
    {InputAction::Down, "Down", SDLK_DOWN, KMOD_NONE, kButtonDown},
    {InputAction::Previous, "a", SDLK_a, KMOD_NONE, kButtonL},
    {InputAction::Switch, "BackSpace", SDLK_BACKSPACE, KMOD_NONE, kButtonSelect},
    {InputAction::Jump, "Return", SDLK_RETURN, KMOD_NONE, kButtonStart},
    {InputAction::Controls, "F1", SDLK_F1, KMOD_NONE, kNoButton},
};

// Whether the event presses the binding: a key-down event by its key (and the modifiers the row
// asks for), a button-down event by its button; neither kind by the other kind's fields.
bool presses(const SDL_Event& event, const Binding& binding);
// The dialog text of the main loop's controls: each button with its desktop key and what it does
// there; switched says what SELECT switches between in the current layer.
std::string controls_text(const std::string& switched);
// Whether the event presses any binding of the action.
bool presses(const SDL_Event& event, InputAction action);

// Runs act(action) for each binding the event presses, in the table's order, until act returns
// false (a press that ends the handling of its pass).
template <typename Act>
void for_each_pressed(const SDL_Event& event, Act act) {
    for (const Binding& binding : kBindings)
        if (presses(event, binding) && !act(binding.action)) return;
}

// The key of the action's first binding.
SDLKey key_of(InputAction action);
// A key-down event of the key, with no modifier down.
SDL_Event key_down(SDLKey key);
// The key a binding names, in any letter case; none for a name no binding has.
std::optional<SDLKey> key_named(const std::string& name);
// The names of the bound keys, each once, in the table's order, separated by spaces.
std::string key_names();
