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
#include "launch/exec.h"
#include "launch/settings_changes.h"
#include "hw/console.h"
#include "hw/cpu_clock.h"
#include "hw/quit_request.h"
#include "hw/platform.h"
#include "hw/video.h"
#include "model.h"
#include "shell/main_loop.h"
#include "shell/prompts.h"

#include <SDL/SDL.h>
#include <SDL/SDL_ttf.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

// Stage 2: the working directory is the base directory. One longer than the buffer cannot be
// named in any path the front-end composes, so start-up stops there.
bool read_base_directory() {
    char cwd[kPathMax];
    // getcwd also fails when the path and its terminating null do not fit, which is why the
    // message names one byte less than the buffer.
    if (!getcwd(cwd, sizeof cwd)) {
        std::printf("*** ERROR: the working directory cannot be read or is longer than %zu bytes\n",
                    kPathMax - 1);
        return false;
    }
    model.paths.base_dir = cwd;
    return true;
}

namespace {

// What start-up could not read, written now with the full path and shown on the first screen with
// the path in the base directory: the file, the line, the error and what stands in for it.
void note_problem(const FileProblem& problem, const std::string& instead) {
    std::printf("*** ERROR: %s; %s\n", problem_text(problem).c_str(), instead.c_str());
    std::string path = problem.path;
    const std::string base = model.paths.base_dir + "/";
    if (path.compare(0, base.size(), base) == 0) path.erase(0, base.size());
    if (problem.line > 0) path += ":" + std::to_string(problem.line);
    model.startup_problems.push_back(path + ":\n" + problem.message + "\n" + instead + ".");
}

// The skin built into the program in place of one that cannot be loaded, with its keyboard; false
// (with the line written) only if the program's own copy lacks what the front-end needs.
bool use_builtin_skin(const FileProblem& problem) {
    note_problem(problem, "the built-in skin is used");
    model.skin = Skin{};
    model.keyboard.clear();
    model.pictures = PictureCache{};
    load_builtin_skin(model.skin, model.pictures);
    load_builtin_keyboard(model.keyboard, model.pictures);
    const std::string missing = check_skin_structure(model.skin);
    if (!missing.empty()) std::printf("%s\n", missing.c_str());
    return missing.empty();
}

// Stage 8: joystick 0 when there is one.
void open_joystick() {
    if (SDL_NumJoysticks() <= 0) return;
    platform.joystick = SDL_JoystickOpen(0);
    if (!platform.joystick) std::fprintf(stderr, "Couldn't open joystick 0: %s\n", SDL_GetError());
}

}  // namespace

// Stage 9: a configuration that cannot be read gives way to the bundled one, its folders in the
// base directory.
// Then the settings screen's choices win over it (state/settings.txt): its skin is known before
// the file is read, so that the configuration's $SKIN$ paths are made with it.
void read_configuration() {
    read_settings_before_configuration();
    FileProblem problem;
    if (!load_configuration(model.config, model.paths, &problem)) {
        note_problem(problem, "the bundled configuration is used");
        model.config = Config{};
        load_builtin_configuration(model.config, model.paths);
    }
    apply_settings_to_configuration();
}

namespace {

// Stages 10 and 11: the skin and its keyboard, or the built-in skin when the skin does not load,
// lacks what the front-end needs or holds more than a skin may (config/limits.h). A keyboard file
// that cannot be read leaves the skin without a keyboard, as it always has.
bool read_skin_files() {
    FileProblem problem;
    if (!load_skin(model.paths, model.skin, model.pictures, &problem)) {
        flush_log();
        return use_builtin_skin(problem);
    }
    flush_log();
    if (!load_keyboard(model.paths, model.keyboard, model.pictures, &problem)) {
        if (!model.pictures.tally.refusal.empty()) return use_builtin_skin(problem);
        std::printf("*** ERROR: %s\n", problem_text(problem).c_str());
    }
    if (std::string missing = check_skin_structure(model.skin); !missing.empty()) {
        std::printf("%s\n", missing.c_str());
        const std::string prefix = "*** ERROR: ";
        if (missing.compare(0, prefix.size(), prefix) == 0) missing.erase(0, prefix.size());
        return use_builtin_skin(FileProblem{join_strings(model.paths.skin_dir, "/skin_quillmate.xml"), 0, missing});
    }
    return true;
}

}  // namespace

// The clock's setting wins over the skin's clock.
bool read_skin() {
    if (!read_skin_files()) return false;
    apply_settings_to_skin();
    return true;
}

std::optional<int> start_frontend(int scale, bool resume) {
    buffer_log();
    install_quit_signals();

    if (!read_base_directory()) return 1;
    // Without a configuration this is no installation: nothing is set or opened, and the user is told.
    if (struct stat status {}; lstat("conf_quillmate.xml", &status) != 0 && errno == ENOENT) {
        std::fprintf(stderr, "no conf_quillmate.xml in %s: start quillmate in its installation folder\n",
                     model.paths.base_dir.c_str());
        return 1;
    }
    tell_console();
    set_cpu_speed(200);
    find_utilities();
    model.paths.template_path = join_strings(model.paths.base_dir, "/tp.png");
    platform.start_tick = SDL_GetTicks();
    model.shell.last_tick = platform.start_tick;

    const char* chosen_driver = std::getenv("SDL_VIDEODRIVER");
    if (const std::string missing = missing_display(std::getenv("DISPLAY"), chosen_driver); !missing.empty()) {
        std::fprintf(stderr, "%s\n", missing.c_str());
        return 1;
    }
    if (const std::string missing = open_console_devices(chosen_driver, std::getenv("SDL_FBDEV")); !missing.empty()) {
        std::fprintf(stderr, "%s\n", missing.c_str());
        return 1;
    }
    hold_to_window_driver(std::getenv("DISPLAY"), chosen_driver);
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
    read_configuration();
    flush_log();
    if (!read_skin()) return 1;
    // The skin's pictures that did not fit their budget, named once both files are read.
    if (const std::string over = skin_budget_line(model.pictures); !over.empty()) std::fprintf(stderr, "%s\n", over.c_str());
    flush_log();
    if (const std::string warning = check_keyboard_layouts(model.keyboard); !warning.empty()) std::printf("%s\n", warning.c_str());

    install_prompts();
    model.settings.scale = scale;
    // The base directory is the working directory of the front-end started again; a scan may
    // have left this one elsewhere.
    model.settings.restart = [](const std::vector<std::string>& arguments) {
        if (chdir(model.paths.base_dir.c_str()) == 0) exec_program(arguments[0], arguments);
    };
    build_startup_menus();
    if (resume) resume_where_left();
    set_cpu_speed(model.skin.cpuspeed);
    flush_log();
    return std::nullopt;
}

void show_startup_problems() {
    if (model.startup_problems.empty() || platform.presents == 0) return;
    std::string message = "Not everything could be read:\n";
    for (const std::string& problem : model.startup_problems) message += problem + "\n";
    model.startup_problems.clear();
    ask_yes_no("ERROR", message + "B=OK");
}

int run_frontend(int scale, bool settings) {
    return run_or_end_out_of_memory([scale, settings] {
        // Started again from the settings screen, it comes back there over the top menu it was
        // opened from, not where the last launch left.
        if (const std::optional<int> status = start_frontend(scale, !settings)) return *status;
        if (settings) open_settings();
        enter_main_loop();
        while (run_pass()) show_startup_problems();
        return 0;
    });
}
