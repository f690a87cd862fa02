/*
 * Times the repeats of a held press from the ticks its caller passes in.
 */
#include "hw/key_repeat.h"

void repeat_press(KeyRepeat& repeat, Uint32 now_tick) {
    repeat.held = true;
    repeat.press_time = now_tick;
}

void repeat_release(KeyRepeat& repeat) {
    repeat.delay = kRepeatStart;
    repeat.held = false;
}

bool repeat_due(KeyRepeat& repeat, Uint32 now_tick) {
    // The unsigned difference stays right when the tick counter wraps past zero.
    if (!repeat.held || now_tick - repeat.press_time <= repeat.delay) return false;
    repeat.press_time = now_tick;
    repeat.delay = repeat.delay >= kRepeatStep ? repeat.delay - kRepeatStep : 0;
    return true;
}
