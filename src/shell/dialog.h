#pragma once
// The dialog as a mode of the input: while it is open it takes every event, and the main loop
// waits for its answer.
#include "config/skin_records.h"

#include <SDL/SDL.h>

#include <string>

struct DialogAnswer {
    int answer = 0;  // 1 yes, 0 no
    bool finished = false;
    bool quit = false;  // a quit answered: nothing after it changes the answer
};

// One event's part in the answer: Accept (B, "c") answers yes, Cancel (X, "x") no, and both
// finish the dialog; a later answer wins. A quit answers no for good: the front-end is to end,
// and nothing it asked is to be done. Ctrl+"c" is such a quit, and makes the quit request
// (hw/quit_request.h). Every other event is ignored.
void read_dialog_answer(DialogAnswer& answer, const SDL_Event& event);

// Shows title and message over the darkened screen and waits: 1 for yes, 0 for no. Each round
// takes the pending events, then shows the dialog; it returns once an event finished it, and 0
// as soon as a quit is requested (hw/quit_request.h), also one made before it was shown.
int show_dialog(SDL_Surface* screen, const std::string& title, const std::string& message,
                const Dialog& dialog);
