#include "hw/platform.h"
#include "shell/options.h"
#include "shell/screenshot_mode.h"
#include "shell/skin_check_mode.h"
#include "shell/startup.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>

namespace {

// Memory that runs out before main (the program's own statics are made with the heap, and under a
// tight address-space limit the heap may have nothing left once the libraries are loaded), or so
// short that not even the exception could be made, ends the front-end as memory that runs out in
// the main loop does: one line and status 1, not an abort. Any other end by std::terminate stays
// an abort: it is a fault of the program's own.
[[noreturn]] void end_without_memory() {
    bool out_of_memory = true;
    if (const std::exception_ptr current = std::current_exception()) {
        try {
            std::rethrow_exception(current);
        } catch (const std::bad_alloc&) {
        } catch (...) {
            out_of_memory = false;
        }
    }
    if (!out_of_memory) std::abort();
    static const char line[] = "*** ERROR: out of memory - Quillmate ends\n";
    [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, line, sizeof line - 1);
    _exit(1);
}

// Set before any other static of the program is made (the lowest priority number the program
// may use runs first).
struct TerminateOnMemory {
    TerminateOnMemory() { std::set_terminate(end_without_memory); }
};
__attribute__((init_priority(101))) const TerminateOnMemory terminate_on_memory;

}  // namespace

int main(int argc, char** argv) {
    const Options options = parse_options(argc, argv, std::getenv("QUILLMATE_SCALE"));
    for (const std::string& warning : options.warnings) std::fprintf(stderr, "quillmate: %s\n", warning.c_str());
    switch (options.mode) {
        case RunMode::Bad:
            std::fprintf(stderr, "quillmate: %s\n%s", options.error.c_str(), usage_text().c_str());
            return 1;
        case RunMode::Help:
            std::printf("%s", usage_text().c_str());
            return 0;
        case RunMode::CheckSkin:
            return run_skin_check(options.skin);
        case RunMode::Screenshot:
            return run_screenshot(options.screenshot, options.keys);
        default:
            // Only the program itself runs on the device of its build; every other entry point
            // stays on the recording one.
            use_platform(build_platform());
            return run_frontend(options.scale, options.settings);
    }
}
