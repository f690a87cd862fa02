// Start-up from the configuration file to the end of the keyboard file, on the bundled installation.
#include "config/configuration.h"
#include "config/keyboard_file.h"
#include "config/skin.h"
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

}  // namespace

int main(int argc, char** argv) { return run_benchmarks_on_installation(argc, argv, installation); }
