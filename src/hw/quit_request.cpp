#include "hw/quit_request.h"

#include "hw/platform.h"

#include <csignal>

namespace {

void note_signal(int) { platform.quit_requested = 1; }

}  // namespace

void install_quit_signals() {
    struct sigaction action {};
    action.sa_handler = note_signal;
    sigemptyset(&action.sa_mask);
    // A utility being waited for is waited for to its end: the operation is not torn in half.
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

void request_quit() { platform.quit_requested = 1; }

bool quit_requested() { return platform.quit_requested != 0; }
