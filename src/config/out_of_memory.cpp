#include "config/out_of_memory.h"

#include <cstdio>

namespace {

// The last note not yet taken by the main loop.
const char* unseen_note = nullptr;

}  // namespace

void note_out_of_memory(const char* what) noexcept {
    std::fprintf(stderr, "*** ERROR: out of memory - %s\n", what);
    unseen_note = what;
}

const char* take_out_of_memory_note() noexcept {
    const char* what = unseen_note;
    unseen_note = nullptr;
    return what;
}
