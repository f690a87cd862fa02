// Folder scanning over large folders, each beside a bare opendir/readdir/stat walk of the same
// folder: the ratio of the two is what the scan adds (filtering, items, thumbnail search, images).
#include "content/folder_scan.h"
#include "bench_support.h"
#include "model.h"

#include <SDL/SDL.h>
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// A 16x16 RGBA picture in PNG form.
const unsigned char kSmallPng[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00,
    0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x10, 0x08, 0x06, 0x00, 0x00, 0x00, 0x1f, 0xf3, 0xff, 0x61, 0x00,
    0x00, 0x00, 0x19, 0x49, 0x44, 0x41, 0x54, 0x78, 0xda, 0x63, 0x38, 0x91, 0x62, 0xf4, 0x9f, 0x12, 0xcc,
    0x30, 0x6a, 0xc0, 0xa8, 0x01, 0xa3, 0x06, 0x0c, 0x17, 0x03, 0x00, 0xfa, 0x84, 0x5d, 0x1f, 0x4d, 0xfb,
    0x67, 0x10, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82,
};

// The temporary base directory with its skin icons and the three folders.
std::string root;

void write_bytes(const std::string& path, const void* data, std::size_t size) {
    std::ofstream out(path, std::ios::binary);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// The folder's name holds its kind and file count, so "plain" with 1000 gives root/plain1000.
// Set-up and both benchmarks build the path here, which is how a benchmark finds its folder from
// its arguments alone.
std::string folder_of(const char* kind, int files) { return root + "/" + kind + std::to_string(files); }

// Puts exactly the given number of files in the folder, since BM_ScanFolders compares its listing
// with that number. Only the "png" kind holds real pictures; the others get three bytes of text.
bool make_folder(const char* kind, int files) {
    const std::string folder = folder_of(kind, files);
    std::filesystem::create_directories(folder);
    const bool pictures = std::string(kind) == "png";
    char name[32];
    for (int i = 0; i < files; ++i) {
        // The name starts with its own slash because it is appended straight to the folder: file 7
        // becomes /p00007.png or /f00007.gpe. Five digits make 11 characters, well inside the
        // buffer.
        std::snprintf(name, sizeof name, pictures ? "/p%05d.png" : "/f%05d.gpe", i);
        if (pictures) write_bytes(folder + name, kSmallPng, sizeof kSmallPng);
        else write_bytes(folder + name, "rom", 3);
    }
    return true;
}

// Makes one folder for each pair of arguments registered below; a new pair needs its folder added
// here. The icons lie under the path that main sets as skin_dir.
bool lay_out() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/quillmate-bench-scan-XXXXXX";
    // mkdtemp writes the final name over the X's in place. Root is set only once that worked, so
    // an empty root tells main there is nothing to remove.
    if (!mkdtemp(pattern.data())) return false;
    root = pattern;
    const std::string icons = root + "/skin/bench/icons";
    std::filesystem::create_directories(icons);
    write_bytes(icons + "/default.png", kSmallPng, sizeof kSmallPng);
    write_bytes(icons + "/folder.png", kSmallPng, sizeof kSmallPng);
    return make_folder("plain", 1000) && make_folder("plain", 10000) && make_folder("png", 1000);
}

const char* kind_of(const benchmark::State& state) { return state.range(0) == 0 ? "plain" : "png"; }

void BM_ScanFolders(benchmark::State& state) {
    const std::string folder = folder_of(kind_of(state), static_cast<int>(state.range(1)));
    const std::string filter = state.range(0) == 0 ? "gpe" : "png";
    Menu menu;
    menu.behavior.emplace_back();
    Listing listing;
    std::size_t listed = 0;
    {
        Quiet quiet;
        for (auto _ : state) {
            // Both lists are emptied so that each pass starts from the same single folder. This
            // happens inside the timed loop, so freeing the previous pass's items counts towards
            // the scan.
            listing.content.clear();
            model.folders.clear();
            model.folders.push_back(folder_entry(folder));
            scan_folders(menu, listing, filter);
            listed = listing.content.size();
            benchmark::DoNotOptimize(listing.content.data());
        }
    }
    // A scan that filtered wrongly would look fast, so a last pass with another count is reported
    // as an error instead of a time.
    if (listed != static_cast<std::size_t>(state.range(1))) state.SkipWithError("the scan listed the wrong files");
    state.counters["files"] = static_cast<double>(listed);
    // The inverted rate gives seconds per file: 1000 files in a 5 ms pass come out as 5
    // microseconds.
    state.counters["per_file"] =
        benchmark::Counter(static_cast<double>(listed), benchmark::Counter::kIsIterationInvariantRate |
                                                            benchmark::Counter::kInvert);
}

void BM_BareReaddirStat(benchmark::State& state) {
    const std::string folder = folder_of(kind_of(state), static_cast<int>(state.range(1)));
    std::size_t regular = 0;
    for (auto _ : state) {
        regular = 0;
        DIR* dir = opendir(folder.c_str());
        if (!dir) {
            state.SkipWithError("the folder does not open");
            break;
        }
        while (const dirent* entry = readdir(dir)) {
            struct stat status {};
            const std::string path = folder + "/" + entry->d_name;
            // The entries "." and ".." are also passed to stat but are not regular files, so 1000
            // files cost 1002 calls and still count as 1000.
            if (stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode)) ++regular;
        }
        closedir(dir);
        benchmark::DoNotOptimize(regular);
    }
    state.counters["files"] = static_cast<double>(regular);
    state.counters["per_file"] =
        benchmark::Counter(static_cast<double>(regular), benchmark::Counter::kIsIterationInvariantRate |
                                                             benchmark::Counter::kInvert);
}

// Arguments: kind (0 plain files, 1 small PNGs), number of files.
BENCHMARK(BM_ScanFolders)->Args({0, 1000})->Args({0, 10000})->Args({1, 1000})->Unit(benchmark::kMillisecond);
// The same arguments as the scan's, so each of its rows has a bare walk to be divided by.
BENCHMARK(BM_BareReaddirStat)->Args({0, 1000})->Args({0, 10000})->Args({1, 1000})->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // The drivers must be chosen before SDL_Init reads them; the final 0 keeps a value already set
    // in the environment.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (SDL_Init(SDL_INIT_VIDEO) < 0) {
        std::fprintf(stderr, "SDL does not start: %s\n", SDL_GetError());
        return 1;
    }
    platform.screen = SDL_SetVideoMode(320, 240, 16, SDL_DOUBLEBUF);
    // From here a failure sets the status and falls through, so the clean-up and SDL_Quit below
    // still run.
    int status = 0;
    if (!platform.screen) {
        std::fprintf(stderr, "no video mode: %s\n", SDL_GetError());
        status = 1;
    } else if (!lay_out()) {
        std::fprintf(stderr, "the folders to scan could not be made\n");
        status = 1;
    } else {
        model.paths.base_dir = root;
        model.paths.skin_name = "bench";
        model.paths.skin_dir = root + "/skin/bench";
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    }
    model = Model{};  // surfaces go before SDL does
    if (!root.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
    SDL_Quit();
    return status;
}
