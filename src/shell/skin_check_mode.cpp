/*
 * Checks one skin from the command line: it settles the base directory and the skin's paths,
 * brings up SDL with a 320x240 screen on the dummy drivers, then prints what check_skin returns.
 * The order matters, as the skin's directory is built from the base directory and the drivers must
 * be named before SDL_Init reads them.
 */
#include "shell/skin_check_mode.h"

#include "config/configuration.h"
#include "config/skin_check.h"
#include "config/strings.h"
#include "model.h"
#include "shell/startup.h"

#include <SDL/SDL.h>
#include <SDL/SDL_ttf.h>

#include <cstdio>
#include <cstdlib>

int run_skin_check(const std::string& name) {
    // Line buffering sends each line out as it ends, even into a pipe or a file.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (!read_base_directory()) return 1;
    model.paths.skin_name = name.empty() ? configured_skin_name() : name;
    if (model.paths.skin_name.empty()) {
        std::printf("conf_quillmate.xml names no skin; name the one to check: quillmate --check-skin NAME\n");
        return 1;
    }
    model.paths.skin_dir = join_strings(join_strings(model.paths.base_dir, "/skin/"), model.paths.skin_name);

    // Images are converted to the screen's format as the front-end converts them, so a screen is
    // needed, but never a window.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    // The last argument replaces a value already in the environment, so the user's own choice of
    // driver does not count here.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (SDL_Init(SDL_INIT_VIDEO) < 0 || TTF_Init() == -1) {
        std::fprintf(stderr, "Couldn't initialize SDL: %s\n", SDL_GetError());
        return 1;
    }
    std::atexit(SDL_Quit);
    if (!SDL_SetVideoMode(320, 240, 16, 0)) {
        std::fprintf(stderr, "Couldn't set 320x240x16 video mode: %s\n", SDL_GetError());
        return 1;
    }

    const auto problems = check_skin();
    for (const SkinProblem& problem : problems) std::printf("%s\n", problem_line(problem).c_str());
    if (problems.empty())
        std::printf("skin %s: no problems\n", model.paths.skin_name.c_str());
    else
        std::printf("skin %s: %zu problem%s\n", model.paths.skin_name.c_str(), problems.size(),
                    problems.size() == 1 ? "" : "s");
    return problems.empty() ? 0 : 1;
}
