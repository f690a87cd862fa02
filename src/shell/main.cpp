#include "hw/platform.h"
#include "shell/options.h"
#include "shell/screenshot_mode.h"
#include "shell/skin_check_mode.h"
#include "shell/startup.h"

#include <cstdio>
#include <cstdlib>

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
