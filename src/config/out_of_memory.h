#pragma once
// Memory that runs out. Each subsystem catches std::bad_alloc where it is entered and goes on
// without what it could not make (a picture left out, a listing cut short, a menu not drawn), with
// the line "*** ERROR: out of memory - WHAT"; the main loop then tells the user in a dialog. Where
// nothing can go on, the shell ends the front-end with status 1 (shell/startup.h).
#include <new>

// Writes "*** ERROR: out of memory - WHAT\n" and keeps WHAT for the main loop's dialog. WHAT lives
// as long as the program (a literal). Allocates nothing.
void note_out_of_memory(const char* what) noexcept;
// The WHAT of the last note since the last call, taken; nothing when memory sufficed. Process-wide
// state of its own, beside the log it writes to, so that a note made deep in a subsystem reaches
// the main loop; taking it resets it.
const char* take_out_of_memory_note() noexcept;

// Runs step(); when memory runs out in it, notes what and gives false. Whatever the step had made
// is let go by its owners as the exception passes them.
template <typename Step>
bool unless_out_of_memory(const char* what, Step&& step) {
    try {
        step();
        return true;
    } catch (const std::bad_alloc&) {
        note_out_of_memory(what);
        return false;
    }
}
