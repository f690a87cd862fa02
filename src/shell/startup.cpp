#include "shell/startup.h"

#include "config/configuration.h"
#include "config/keyboard_file.h"
#include "config/limits.h"
#include "config/log.h"
#include "config/picture_cache.h"
#include "config/skin.h"
#include "config/strings.h"
#include "content/resume_state.h"
#include "content/utility.h"
#include "hw/cpu_clock.h"
#include "hw/quit_request.h"
#include "hw/platform.h"
#include "hw/video.h"
#include "model.h"
#include "shell/main_loop.h"
#include "shell/prompts.h"

#include <SDL/SDL.h>
#include <SDL/SDL_ttf.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

// Stage 2: the working directory is the base directory. One longer than the buffer cannot be
// named in any path the front-end composes, so start-up stops there.
bool read_base_directory() {
    char cwd[kPathMax];
    if (!getcwd(cwd, sizeof cwd)) {
        std::printf("*** ERROR: the working directory cannot be read or is longer than %zu bytes\n",
                    kPathMax - 1);
        return false;
    }
    model.paths.base_dir = cwd;
    return true;
}

namespace {

// Stage 8: joystick 0 when there is one.
void open_joystick() {
    if (SDL_NumJoysticks() <= 0) return;
    platform.joystick = SDL_JoystickOpen(0);
    if (!platform.joystick) std::fprintf(stderr, "Couldn't open joystick 0: %s\n", SDL_GetError());
}

}  // namespace

std::optional<int> start_frontend(int scale) {
    buffer_log();
    install_quit_signals();

    set_cpu_speed(200);
    if (!read_base_directory()) return 1;
    find_utilities();
    model.paths.template_path = join_strings(model.paths.base_dir, "/tp.png");
    platform.start_tick = SDL_GetTicks();
    model.shell.last_tick = platform.start_tick;

    const char* chosen_driver = std::getenv("SDL_VIDEODRIVER");
    if (const std::string missing = missing_display(std::getenv("DISPLAY"), chosen_driver); !missing.empty()) {
        std::fprintf(stderr, "%s\n", missing.c_str());
        return 1;
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO | SDL_INIT_JOYSTICK) < 0) {
        std::fprintf(stderr, "Couldn't initialize SDL: %s\n", SDL_GetError());
        return 1;
    }
    char driver[32] = "";
    SDL_VideoDriverName(driver, sizeof driver);
    if (const std::string fallback = unasked_windowless_driver(driver, chosen_driver); !fallback.empty()) {
        std::fprintf(stderr, "%s\n", fallback.c_str());
        SDL_Quit();  // the text-art driver gives the terminal back
        return 1;
    }
    if (TTF_Init() == -1) return 0;
    std::atexit(SDL_Quit);

    if (!open_screen(scale)) {
        std::fprintf(stderr, "Couldn't set %dx%dx16 video mode: %s\n", 320 * scale, 240 * scale, SDL_GetError());
        return 2;
    }
    SDL_WM_SetCaption("Quillmate", "Quillmate");
    SDL_ShowCursor(SDL_DISABLE);
    open_joystick();

    flush_log();  // each stage's lines are in the log before the next stage runs
    load_configuration(model.config, model.paths);
    flush_log();
    if (!load_skin(model.paths, model.skin, model.pictures)) return 1;
    flush_log();
    load_keyboard(model.paths, model.keyboard, model.pictures);
    // The skin's pictures that did not fit their budget, named once both files are read.
    if (const std::string over = skin_budget_line(model.pictures); !over.empty()) std::fprintf(stderr, "%s\n", over.c_str());
    flush_log();
    const std::string missing = check_skin_structure(model.skin);
    if (!missing.empty()) {
        std::printf("%s\n", missing.c_str());
        return 1;
    }
    if (const std::string warning = check_keyboard_layouts(model.keyboard); !warning.empty()) std::printf("%s\n", warning.c_str());

    install_prompts();
    build_startup_menus();
    resume_where_left();
    set_cpu_speed(model.skin.cpuspeed);
    flush_log();
    return std::nullopt;
}

int run_frontend(int scale) {
    return run_or_end_out_of_memory([scale] {
        if (const std::optional<int> status = start_frontend(scale)) return *status;
        run_main_loop();
        return 0;
    });
}
