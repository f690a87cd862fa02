// Start-up on the bundled installation: the three files alone, and everything up to the first
// drawn frame (the front-end's own work beyond opening SDL, the screen and SDL_ttf, which happen
// once before the benchmarks). Then the peak memory of start-up to the first frame, each in a child
// process of its own, for the bundled skin and for two skins that name the same pictures many times:
// a background that names one 1024x1024 picture 20 times, and the bundled skin with 2,000 more
// layers (copies of its five in turn). And the start-up to the first pass's menus with each kind
// of saved state.
#include "config/configuration.h"
#include "config/keyboard_file.h"
#include "config/skin.h"
#include "content/file_manager.h"
#include "content/group_opening.h"
#include "content/resume_state.h"
#include "shell/main_loop.h"
#include "bench_support.h"
#include "model.h"
#include "shell/frame.h"

#include <SDL/SDL.h>
#include <SDL/SDL_ttf.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The installation, laid out once.
std::string installation;

void fresh_model() {
    SDL_Surface* screen = platform.screen;
    model = Model{};
    platform = Platform{};
    platform.screen = screen;
    use_bench_device();
}

bool load_files(const std::string& base) {
    model.paths.base_dir = base;
    model.paths.template_path = base + "/tp.png";
    load_configuration(model.config, model.paths);
    if (!load_skin(model.paths, model.skin, model.pictures)) return false;
    load_keyboard(model.paths, model.keyboard, model.pictures);
    return true;
}

// Start-up's stages after the screen is open, through the first frame it draws.
bool start_to_first_frame(const std::string& base) {
    if (!load_files(base) || !check_skin_structure(model.skin).empty()) return false;
    build_startup_menus();
    model.shell.last_tick = SDL_GetTicks();
    draw_frame();
    return true;
}

void BM_StartupFiles(benchmark::State& state) {
    std::size_t layers = 0;
    std::size_t layouts = 0;
    {
        Quiet quiet(true);
        for (auto _ : state) {
            fresh_model();
            if (!load_files(installation)) {
                state.SkipWithError("the bundled skin file does not load");
                break;
            }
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
void fresh_installation() {
    // A listing leaves the working directory in the folder it scanned last.
    if (chdir(installation.c_str()) != 0) std::perror("chdir");
    fresh_model();
}

void BM_StartupToMenus(benchmark::State& state) {
    const std::string file = installation + "/" + kResumeFile;
    Quiet quiet(true);
    std::filesystem::remove(file);
    if (state.range(0) > 0) {
        fresh_installation();
        load_files(installation);
        build_startup_menus();
        if (state.range(0) == 1) {
            ContentItem games;
            games.kind = FT_Group;
            games.index = 0;
            activate_group(games);
            if (Listing* listing = listing_at(kBookmarkLayer, 0)) listing->selected_index = 2;
        } else {
            open_file_manager(installation + "/games");
        }
        save_resume_state();
    }
    int layer = 0;
    for (auto _ : state) {
        fresh_installation();
        if (!load_files(installation)) {
            state.SkipWithError("the bundled skin file does not load");
            break;
        }
        build_startup_menus();
        resume_where_left();
        layer = model.shell.current_layer;
    }
    std::filesystem::remove(file);
    state.counters["layer"] = layer;
}
BENCHMARK(BM_StartupToMenus)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_StartupFirstFrame(benchmark::State& state) {
    Quiet quiet(true);
    for (auto _ : state) {
        fresh_model();
        if (!start_to_first_frame(installation)) {
            state.SkipWithError("the bundled installation does not start");
            break;
        }
    }
}
BENCHMARK(BM_StartupFirstFrame)->Unit(benchmark::kMillisecond);

// Start-up to the first frame in a child process (nothing when base is empty).
ChildRun start_in_child(const std::string& base) {
    return run_in_child([&] {
        if (base.empty()) return false;
        fresh_model();
        return start_to_first_frame(base);
    });
}

void BM_StartupPeak(benchmark::State& state, const std::string& base) {
    report_child_runs(state, start_in_child(""), [&] { return start_in_child(base); }, "start", "started");
}

std::string read_text(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void write_text(const std::filesystem::path& path, const std::string& text) { std::ofstream(path) << text; }

// A copy of the installation whose skin file is edit(the bundled one).
template <typename Edit>
std::string installation_with_skin(const std::string& name, Edit edit) {
    namespace fs = std::filesystem;
    const fs::path copy = fs::path(installation).parent_path() / name;
    fs::copy(installation, copy, fs::copy_options::recursive);
    const fs::path skin = copy / "skin" / "dusk";
    write_text(skin / "skin_quillmate.xml", edit(read_text(skin / "skin_quillmate.xml"), skin));
    // The configuration names the base directory by its absolute path.
    std::string conf = read_text(copy / "conf_quillmate.xml");
    for (std::size_t at; (at = conf.find(installation)) != std::string::npos;)
        conf.replace(at, installation.size(), copy.string());
    write_text(copy / "conf_quillmate.xml", conf);
    return copy.string();
}

// A background of one 1024x1024 picture (with some detail, so that it is no trivial decode) named
// 20 times.
std::string background_of_one_picture(std::string skin, const std::filesystem::path& dir) {
    SDL_Surface* big = SDL_CreateRGBSurface(SDL_SWSURFACE, 1024, 1024, 24, 0xff, 0xff00, 0xff0000, 0);
    SDL_LockSurface(big);
    for (int y = 0; y < 1024; ++y) {
        Uint8* row = static_cast<Uint8*>(big->pixels) + y * big->pitch;
        for (int x = 0; x < 1024 * 3; ++x) row[x] = static_cast<Uint8>(x * 7 + y * 3 + (x * y >> 5));
    }
    SDL_UnlockSurface(big);
    SDL_SaveBMP(big, (dir / "images" / "big.bmp").c_str());
    SDL_FreeSurface(big);
    const std::size_t open = skin.find("<background>");
    const std::size_t close = skin.find("</background>", open);
    std::string images;
    for (int i = 0; i < 20; ++i) images += "<image>$SKIN$/images/big.bmp</image>\n";
    std::string body = skin.substr(open, close - open);
    // The bundled images go; the other fields stay.
    for (std::size_t at; (at = body.find("<image>")) != std::string::npos;)
        body.erase(at, body.find("</image>", at) + 8 - at);
    skin.replace(open, close - open, body + images);
    return skin;
}

// The bundled skin with 2,000 more layers, copies of its five in turn.
std::string many_layers(std::string skin, const std::filesystem::path&) {
    std::vector<std::string> layers;
    for (std::size_t at = 0; (at = skin.find("<layer>", at)) != std::string::npos;) {
        const std::size_t end = skin.find("</layer>", at) + 8;
        layers.push_back(skin.substr(at, end - at));
        at = end;
    }
    std::string more;
    for (int i = 0; i < 2000 && !layers.empty(); ++i) more += layers[static_cast<std::size_t>(i) % layers.size()] + "\n";
    skin.insert(skin.rfind("</quillmate>"), more);
    return skin;
}

void register_peaks() {
    const std::string background = installation_with_skin("background20", background_of_one_picture);
    const std::string layers = installation_with_skin("layers2005", many_layers);
    for (const auto& [name, base] : {std::pair<std::string, std::string>{"bundled", installation},
                                     {"background20x1024", background}, {"layers2005", layers}}) {
        benchmark::RegisterBenchmark(("BM_StartupPeak/" + name).c_str(), BM_StartupPeak, base)
            ->UseManualTime()
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    }
}

}  // namespace

int main(int argc, char** argv) {
    return run_benchmarks_on_installation(argc, argv, installation, register_peaks);
}
