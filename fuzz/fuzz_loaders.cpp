// Feeds arbitrary documents to the three XML loaders: every input is written as the configuration
// file, the skin file and the keyboard file of one temporary installation, and all three are read.
#include "config/configuration.h"
#include "config/keyboard_file.h"
#include "config/skin.h"
#include "model.h"

#include <SDL/SDL.h>
#include <SDL/SDL_ttf.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// What every input starts from: made once in LLVMFuzzerInitialize, kept for the whole run.
struct FuzzGround {
    std::string base;
    SDL_Surface* screen = nullptr;
    std::vector<std::string> args;  // the fuzzer's arguments, with paths made absolute and ours added
    std::vector<char*> argv;
};

FuzzGround& ground() {
    static FuzzGround the_ground;
    return the_ground;
}

void remove_base() {
    std::error_code ignored;
    if (!ground().base.empty()) std::filesystem::remove_all(ground().base, ignored);
}

void write_bytes(const std::string& path, const std::uint8_t* data, std::size_t size) {
    if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
        if (size) std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
}

void reset_model() {
    FuzzGround& g = ground();
    model = Model{};
    model.platform.screen = g.screen;
    model.platform.pace_flips = false;
    model.paths.base_dir = g.base;
    model.paths.template_path = g.base + "/tp.png";
}

// The skin and keyboard files are always those of the fuzz skin, whatever skin the configuration named.
void use_fuzz_skin() {
    model.paths.skin_name = "fuzz";
    model.paths.skin_dir = ground().base + "/skin/fuzz";
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    FuzzGround& g = ground();

    // The run works inside its temporary installation, so every path the fuzzer was given (the
    // corpus folders, dictionaries, where crashes are written) is made absolute first.
    const std::filesystem::path started_in = std::filesystem::current_path();
    auto absolute = [&](const std::string& path) {
        return std::filesystem::path(path).is_absolute() ? path : (started_in / path).string();
    };
    const char* path_flags[] = {"-artifact_prefix=", "-exact_artifact_path=", "-dict=", "-seed_inputs="};
    bool has_prefix = false;
    bool has_mask = false;
    for (int i = 0; i < *argc; ++i) {
        std::string arg = (*argv)[i];
        if (i > 0 && !arg.empty() && arg[0] != '-') arg = absolute(arg);
        for (const char* flag : path_flags) {
            const std::size_t length = std::strlen(flag);
            if (arg.compare(0, length, flag) == 0) {
                std::string value = arg.substr(length);
                // A prefix is a folder only when it ends in a slash; keep that slash.
                arg = flag + absolute(value);
                if (!value.empty() && value.back() == '/' && arg.back() != '/') arg += '/';
                has_prefix = has_prefix || std::strcmp(flag, "-artifact_prefix=") == 0;
            }
        }
        has_mask = has_mask || arg.compare(0, 15, "-close_fd_mask=") == 0;
        g.args.push_back(arg);
    }
    if (!has_prefix) g.args.push_back("-artifact_prefix=" + started_in.string() + "/");
    // Every loader logs each record it reads; the fuzzer keeps its own output and reports, but
    // the loaders' lines would slow it down and bury them.
    if (!has_mask) g.args.push_back("-close_fd_mask=3");
    g.argv.push_back((*argv)[0]);  // libFuzzer insists on its own argv[0]
    for (std::size_t i = 1; i < g.args.size(); ++i) g.argv.push_back(g.args[i].data());
    g.argv.push_back(nullptr);
    *argc = static_cast<int>(g.argv.size()) - 1;
    *argv = g.argv.data();

    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (SDL_Init(SDL_INIT_VIDEO) != 0 || TTF_Init() != 0) {
        std::fprintf(stderr, "fuzz_loaders: SDL could not start: %s\n", SDL_GetError());
        std::exit(1);
    }
    g.screen = SDL_SetVideoMode(320, 240, 16, 0);
    if (!g.screen) {
        std::fprintf(stderr, "fuzz_loaders: no video mode: %s\n", SDL_GetError());
        std::exit(1);
    }

    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/quillmate-fuzz-XXXXXX";
    if (!mkdtemp(pattern.data())) {
        std::perror("fuzz_loaders: mkdtemp");
        std::exit(1);
    }
    g.base = pattern;
    std::atexit(remove_base);
    std::error_code error;
    std::filesystem::create_directories(g.base + "/skin/fuzz", error);
    if (error || chdir(g.base.c_str()) != 0) {
        std::fprintf(stderr, "fuzz_loaders: cannot prepare %s\n", g.base.c_str());
        std::exit(1);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& base = ground().base;
    reset_model();
    use_fuzz_skin();
    write_bytes(base + "/conf_quillmate.xml", data, size);
    write_bytes(base + "/skin/fuzz/skin_quillmate.xml", data, size);
    write_bytes(base + "/skin/fuzz/osk_quillmate.xml", data, size);

    load_configuration();
    use_fuzz_skin();
    load_skin();
    load_keyboard();
    check_skin_structure();
    return 0;
}
