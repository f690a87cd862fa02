#pragma once
// The on-screen keyboard.
#include "config/skin_records.h"

#include <SDL/SDL.h>

#include <optional>
#include <string>
#include <vector>

// Lets the user edit initial on the keyboard's layouts; nothing when cancelled.
std::optional<std::string> edit_text(SDL_Surface* screen, const std::string& initial,
                                     const Dialog& dialog, std::vector<Menu>& layouts);

// The keyboard's key repeat: a held press comes again after 500 ms, then after 400, 300, 200 and
// 100 ms, then in every pass, until any other event arrives.
inline constexpr Uint32 kRepeatStart = 500;
inline constexpr Uint32 kRepeatStep = 100;
struct KeyboardRepeat {
    Uint32 delay = kRepeatStart;
    bool held = false;
    Uint32 press_time = 0;
};
// A press (also a repeated one) holds the key from now_tick on.
void repeat_press(KeyboardRepeat& repeat, Uint32 now_tick);
// Any event that is no press lets go of it and starts the delays afresh.
void repeat_release(KeyboardRepeat& repeat);
// Whether the held press is to be pushed again at now_tick; if so, the wait starts anew, shorter.
bool repeat_due(KeyboardRepeat& repeat, Uint32 now_tick);
