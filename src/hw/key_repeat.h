#pragma once
// The key repeat of the main loop and of the on-screen keyboard: a held press comes again after
// 500 ms, then after 400, 300, 200 and 100 ms, then in every pass, until any other event arrives.
#include <SDL/SDL.h>

inline constexpr Uint32 kRepeatStart = 500;
inline constexpr Uint32 kRepeatStep = 100;

struct KeyRepeat {
    Uint32 delay = kRepeatStart;
    bool held = false;
    Uint32 press_time = 0;
};

// A press (also a repeated one) holds from now_tick on.
void repeat_press(KeyRepeat& repeat, Uint32 now_tick);
// Any event that is no press lets go and starts the delays afresh. A question that takes the
// input ends the main loop's hold the same way (ask_yes_no, ask_text), so the press that asked it
// does not repeat behind it.
void repeat_release(KeyRepeat& repeat);
// Whether the held press is to come again at now_tick; if so, the wait starts anew, shorter.
bool repeat_due(KeyRepeat& repeat, Uint32 now_tick);
