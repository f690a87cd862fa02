#pragma once
// The dialog as a mode of the input: while it is open it takes every event, and the main loop
// waits for its answer.
#include "config/skin_records.h"

#include <SDL/SDL.h>

#include <string>

struct DialogAnswer {
    int answer = 0;  // 1 yes, 0 no
    bool finished = false;
};

// One event's part in the answer: B or "c" answers yes, X or "x" no, and both finish the dialog;
// a quit finishes it as it stands. Every other event is ignored, and a later answer wins.
void read_dialog_answer(DialogAnswer& answer, const SDL_Event& event);

// Shows title and message over the darkened screen and waits: 1 for yes, 0 for no. Each round
// takes the pending events, then shows the dialog; it returns once an event finished it.
int show_dialog(SDL_Surface* screen, const std::string& title, const std::string& message,
                const Dialog& dialog);
