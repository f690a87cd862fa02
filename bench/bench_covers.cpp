// Covers as thumbnails: the cost of one picture from its file to the icon it is drawn as
// (load_fitted_picture, then the icon scaling and the conversion a thumbnail takes), for box art
// of 1500x2100 beside the same at 600x840, as baseline JPEG and as PNG, at the big cards' 64
// pixels; then in a child process of its own each the peak memory of a 4096x4096 PNG and
// baseline JPEG as a 64-pixel thumbnail, and of a progressive JPEG, an interlaced PNG and a
// lossless WebP at the bound of a whole decode (1448x1448), beside the same process loading a
// 64x64 PNG. The covers are drawn by ImageMagick
// from a plasma, as a photograph's detail costs a decoder.
#include "config/picture_file.h"
#include "render/primitives.h"
#include "bench_support.h"

#include <SDL/SDL.h>
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

std::string folder;

bool convert(std::vector<std::string> arguments) {
    std::vector<char*> argv;
    std::string program = "/usr/bin/convert";
    argv.push_back(program.data());
    for (std::string& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// One thumbnail as a listing makes it.
bool thumbnail(const std::string& path, int size) {
    bool refused = false;
    Surface loaded = load_fitted_picture(path, fitted_size(size), refused);
    if (!loaded) return false;
    Surface scaled = scale_icon_quietly(loaded.get(), size);
    Surface converted(SDL_DisplayFormatAlpha(scaled ? scaled.get() : loaded.get()));
    return static_cast<bool>(converted);
}

void BM_Cover(benchmark::State& state, const std::string& name) {
    const std::string path = folder + "/" + name;
    bool shown = false;
    for (auto _ : state) shown = thumbnail(path, 64);
    state.counters["shown"] = shown ? 1 : 0;
}

ChildRun thumbnail_in_child(const std::string& path) {
    return run_in_child([&] {
        SDL_Init(SDL_INIT_VIDEO | SDL_INIT_NOPARACHUTE);
        SDL_SetVideoMode(320, 240, 16, SDL_SWSURFACE);
        return thumbnail(path, 64);
    });
}

void BM_BigThumbnail(benchmark::State& state, const std::string& name) {
    report_child_runs(state, thumbnail_in_child(folder + "/small.png"),
                      [&] { return thumbnail_in_child(folder + "/" + name); }, "thumbnail", "shown");
}

}  // namespace

int main(int argc, char** argv) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/quillmate-bench-covers-XXXXXX";
    if (!mkdtemp(pattern.data())) return 1;
    folder = pattern;
    const std::string plasma = folder + "/plasma.ppm";
    const bool drawn =
        convert({"-size", "1500x2100", "-seed", "7", "plasma:fractal", plasma}) &&
        convert({plasma, "-quality", "85", folder + "/big.jpg"}) && convert({plasma, "PNG24:" + folder + "/big.png"}) &&
        convert({plasma, "-resize", "600x840!", "-quality", "85", folder + "/small.jpg"}) &&
        convert({plasma, "-resize", "600x840!", "PNG24:" + folder + "/small_cover.png"}) &&
        convert({plasma, "-resize", "4096x4096!", "-quality", "85", folder + "/square.jpg"}) &&
        convert({plasma, "-resize", "4096x4096!", "PNG24:" + folder + "/square.png"}) &&
        convert({plasma, "-resize", "1448x1448!", "-interlace", "JPEG", "-quality", "85", folder + "/progressive.jpg"}) &&
        convert({plasma, "-resize", "1448x1448!", "-interlace", "PNG", "PNG24:" + folder + "/interlaced.png"}) &&
        convert({plasma, "-resize", "1448x1448!", "-define", "webp:lossless=true", folder + "/lossless.webp"}) &&
        convert({"-size", "64x64", "xc:gray", "PNG32:" + folder + "/small.png"});
    if (!drawn) {
        std::fprintf(stderr, "bench_covers: ImageMagick's convert could not draw the covers\n");
        return 1;
    }
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    SDL_Init(SDL_INIT_VIDEO | SDL_INIT_NOPARACHUTE);
    SDL_SetVideoMode(320, 240, 16, SDL_SWSURFACE);
    for (const char* name : {"small.jpg", "big.jpg", "small_cover.png", "big.png"})
        benchmark::RegisterBenchmark(("BM_Cover/" + std::string(name)).c_str(), BM_Cover, std::string(name))
            ->Unit(benchmark::kMillisecond);
    for (const char* name : {"square.png", "square.jpg", "progressive.jpg", "interlaced.png", "lossless.webp"})
        benchmark::RegisterBenchmark(("BM_BigThumbnail/" + std::string(name)).c_str(), BM_BigThumbnail, std::string(name))
            ->UseManualTime()
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    SDL_Quit();
    std::filesystem::remove_all(folder);
    return 0;
}
