#pragma once
// The one place that takes input events: SDL's queue, read in the console's button numbering.
#include <SDL/SDL.h>

// Takes the next pending event into event, translated by translate_joystick_event (an event the
// translation drops is skipped); false when none is pending. A quit event (and, on the desktop,
// Escape, which arrives as one) makes the quit request of hw/quit_request.h.
bool take_event(SDL_Event& event);
// Puts a copy of the event at the end of the queue: the key repeat's copies of a held press.
void push_event(const SDL_Event& event);
