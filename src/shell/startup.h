#pragma once
// The start-up sequence and the program's exit status.
#include "config/log.h"

#include <cstdio>
#include <new>
#include <optional>

// Runs start-up stages 1 to 15 and returns the exit status of the program. The screen is shown
// in a window scale times as large (whole pixels; 1 on the console).
int run_frontend(int scale = 1);
// Stages 1 to 13: nothing when the front-end is ready for its main loop, else the exit status.
std::optional<int> start_frontend(int scale = 1);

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
