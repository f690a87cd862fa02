#include "shell/dialog.h"

#include "config/log.h"
#include "hw/input.h"
#include "hw/quit_request.h"
#include "hw/video.h"
#include "render/dialog.h"
#include "render/primitives.h"
#include "shell/bindings.h"

#include <cstdio>

void read_dialog_answer(DialogAnswer& answer, const SDL_Event& event) {
    if (answer.quit) return;
    // Ctrl+C in the window is a quit request, as SIGINT in the terminal is, and never the yes its
    // "c" would be.
    const bool ctrl_c = presses(event, InputAction::Quit);
    if (ctrl_c) request_quit();
    if (event.type == SDL_QUIT || ctrl_c) {
        answer = DialogAnswer{0, true, true};
        return;
    }
    const bool yes = presses(event, InputAction::Accept);
    const bool no = presses(event, InputAction::Cancel);
    if (yes) answer.answer = 1;
    if (no) answer.answer = 0;
    if (yes || no) answer.finished = true;
}

namespace {

int run_dialog(SDL_Surface* screen, const std::string& title, const std::string& message, const Dialog& dialog) {
    const Surface picture = compose_dialog(screen, title, message, dialog);
    if (!picture) return 0;
    std::fprintf(stderr, "*** DIALOG MAIN LOOP:");
    flush_log();  // the dialog waits for the user: what led to it is in the log by then
    DialogAnswer answer;
    for (;;) {
        SDL_Event event;
        while (take_event(event)) read_dialog_answer(answer, event);
        // A quit request, whenever it came (a signal has no event), answers no at once.
        if (quit_requested()) return 0;
        draw_surface(screen, picture.get(), 0, 0, 255, nullptr);
        flip_screen(screen);
        if (answer.finished) return answer.answer;
    }
}

}  // namespace

int show_dialog(SDL_Surface* screen, const std::string& title, const std::string& message,
                const Dialog& dialog) {
    // A question memory does not suffice for is answered no: nothing it asks about is done.
    try {
        return run_dialog(screen, title, message, dialog);
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "*** ERROR: out of memory - the dialog is not shown and is answered no\n");
        return 0;
    }
}
