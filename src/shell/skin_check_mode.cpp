#include "shell/skin_check_mode.h"

#include "config/configuration.h"
#include "config/picture_file.h"
#include "config/skin_check.h"
#include "config/strings.h"
#include "model.h"
#include "shell/startup.h"

#include <SDL/SDL.h>
#include <SDL/SDL_ttf.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>

namespace {

// The preview the settings screen shows of the skin: its size, or that there is none (the screen
// shows the skin's name then). A preview that is there but does not load is a problem.
void check_preview(std::vector<SkinProblem>& problems) {
    const std::string relative = "skin/" + model.paths.skin_name + "/preview.png";
    struct stat status {};
    if (stat(join_strings(model.paths.skin_dir, "/preview.png").c_str(), &status) != 0) {
        std::printf("skin %s: no preview.png; the settings screen shows the skin's name\n", model.paths.skin_name.c_str());
        return;
    }
    PictureHeader header;
    bool refused = false;
    if (!S_ISREG(status.st_mode)) {
        problems.push_back({relative, 0, "is not a file; the settings screen shows the skin's name"});
    } else if (!check_picture(join_strings(model.paths.skin_dir, "/preview.png"), header, refused)) {
        problems.push_back({relative, 0, std::string("does not load: ") + SDL_GetError()});
    } else {
        std::printf("%s: the settings screen's preview, %lldx%lld\n", relative.c_str(), header.width, header.height);
    }
}

}  // namespace

int run_skin_check(const std::string& name) {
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

    auto problems = check_skin();
    check_preview(problems);
    for (const SkinProblem& problem : problems) std::printf("%s\n", problem_line(problem).c_str());
    if (problems.empty())
        std::printf("skin %s: no problems\n", model.paths.skin_name.c_str());
    else
        std::printf("skin %s: %zu problem%s\n", model.paths.skin_name.c_str(), problems.size(),
                    problems.size() == 1 ? "" : "s");
    return problems.empty() ? 0 : 1;
}
