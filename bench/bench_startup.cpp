// Start-up from the configuration file to the end of the keyboard file, on the bundled installation.
#include "config/configuration.h"
#include "config/keyboard_file.h"
#include "config/skin.h"
#include "content/file_manager.h"
#include "content/group_opening.h"
#include "content/resume_state.h"
#include "shell/main_loop.h"
#include "bench_support.h"
#include "model.h"

#include <SDL/SDL.h>
#include <SDL/SDL_ttf.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// The installation, laid out once.
std::string installation;

void BM_StartupFiles(benchmark::State& state) {
    SDL_Surface* screen = platform.screen;
    std::size_t layers = 0;
    std::size_t layouts = 0;
    {
        Quiet quiet(true);
        for (auto _ : state) {
            model = Model{};
            platform = Platform{};
            platform.screen = screen;
            use_bench_device();
            model.paths.base_dir = installation;
            model.paths.template_path = installation + "/tp.png";
            load_configuration(model.config, model.paths);
            if (!load_skin(model.paths, model.skin)) {
                state.SkipWithError("the bundled skin file does not load");
                break;
            }
            load_keyboard(model.paths, model.keyboard);
            benchmark::DoNotOptimize(model.skin.layers.data());
        }
        layers = model.skin.layers.size();
        layouts = model.keyboard.size();
    }
    state.counters["layers"] = static_cast<double>(layers);
    state.counters["layouts"] = static_cast<double>(layouts);
}
BENCHMARK(BM_StartupFiles)->Unit(benchmark::kMillisecond);

// The whole start-up from the files to the first pass's menus: 0 with no saved state (the top
// menu), 1 resuming the Games listing with its third game selected, 2 resuming the file manager
// on the games folder.
void fresh_model(SDL_Surface* screen) {
    // A listing leaves the working directory in the folder it scanned last.
    if (chdir(installation.c_str()) != 0) std::perror("chdir");
    model = Model{};
    platform = Platform{};
    platform.screen = screen;
    use_bench_device();
    model.paths.base_dir = installation;
    model.paths.template_path = installation + "/tp.png";
}

void BM_StartupToMenus(benchmark::State& state) {
    SDL_Surface* screen = platform.screen;
    const std::string file = installation + "/" + kResumeFile;
    Quiet quiet(true);
    std::filesystem::remove(file);
    if (state.range(0) > 0) {
        fresh_model(screen);
        load_configuration(model.config, model.paths);
        load_skin(model.paths, model.skin);
        load_keyboard(model.paths, model.keyboard);
        build_startup_menus();
        if (state.range(0) == 1) {
            ContentItem games;
            games.kind = FT_Group;
            games.index = 0;
            activate_group(games);
            if (Menu* listing = menu_at(kBookmarkLayer, 0)) listing->selected_index = 2;
        } else {
            open_file_manager(installation + "/games");
        }
        save_resume_state();
    }
    int layer = 0;
    for (auto _ : state) {
        fresh_model(screen);
        load_configuration(model.config, model.paths);
        if (!load_skin(model.paths, model.skin)) {
            state.SkipWithError("the bundled skin file does not load");
            break;
        }
        load_keyboard(model.paths, model.keyboard);
        build_startup_menus();
        resume_where_left();
        layer = model.shell.current_layer;
    }
    std::filesystem::remove(file);
    state.counters["layer"] = layer;
}
BENCHMARK(BM_StartupToMenus)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return run_benchmarks_on_installation(argc, argv, installation); }
