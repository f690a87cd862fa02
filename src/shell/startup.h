#pragma once
// The start-up sequence and the program's exit status.
#include "config/log.h"

#include <cstdio>
#include <new>
#include <optional>

// Runs start-up stages 1 to 15 and returns the exit status of the program. The screen is shown
// in a window scale times as large (whole pixels; 1 on the console).
// With settings, it starts on the settings screen over the top menu (never where the last launch
// left), as the settings screen starts it again on another skin.
int run_frontend(int scale = 1, bool settings = false);
// Stages 1 to 13: nothing when the front-end is ready for its main loop, else the exit status.
// Without resume it starts on the top menu whatever the configuration says (--screenshot's).
std::optional<int> start_frontend(int scale = 1, bool resume = true);

// Stage 9: conf_quillmate.xml of the working directory, or the bundled configuration when it cannot
// be read (model.startup_problems says so).
void read_configuration();
// Stages 10 and 11: the skin and its keyboard, or the built-in skin when the skin does not load,
// lacks what the front-end needs or holds more than a skin may (model.startup_problems says so).
// False only when no skin the front-end can run with stands.
bool read_skin();
// What start-up could not read (model.startup_problems), in one dialog over the first frame shown;
// nothing before a frame was shown or when all was read.
void show_startup_problems();

// Stage 2: the working directory as the base directory; false (with the message written) when it
// cannot be read.
bool read_base_directory();

// Runs run() (start-up, the main loop) and gives its exit status. Memory that runs out where no
// subsystem could go on without it ends the front-end here, with one line and status 1.
template <typename Run>
int run_or_end_out_of_memory(Run&& run) {
    try {
        return run();
    } catch (const std::bad_alloc&) {
        std::fputs("*** ERROR: out of memory - Quillmate ends\n", stderr);
        flush_log();
        return 1;
    }
}
