#pragma once
// The one place that takes input events: SDL's queue, read in the console's button numbering.
#include <SDL/SDL.h>

// Takes the next pending event into event, translated by translate_joystick_event (an event the
// translation drops is skipped); false when none is pending. A quit event (and, on the desktop,
// Escape, which arrives as one) makes the quit request of hw/quit_request.h. The device is asked
// for its events at the first take after the queue was found empty, so a loop that takes every
// pending event asks it once; the events put in the queue meanwhile are taken all the same.
bool take_event(SDL_Event& event);
// The next event of SDL's queue, without asking the device for more (SDL_PeepEvents).
int next_queued_event(SDL_Event* event);
// Puts a copy of the event at the end of the queue: the key repeat's copies of a held press.
void push_event(const SDL_Event& event);
