#pragma once
// What the fuzz targets share: libFuzzer's arguments made absolute (every target works inside a
// temporary installation of its own) with the front-end's log kept out of the fuzzer's output,
// SDL on its dummy drivers with the 320x240x16 screen, and files written byte for byte.
#include "hw/platform.h"
#include "hw/recording_platform.h"
#include "model.h"

#include <SDL/SDL.h>
#include <SDL/SDL_ttf.h>
#include <signal.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

// The arguments libFuzzer goes on with; they live as long as the run.
struct FuzzArguments {
    std::vector<std::string> args;
    std::vector<char*> argv;
};

[[noreturn]] inline void fuzz_fail(const char* who, const std::string& why) {
    std::fprintf(stderr, "%s: %s\n", who, why.c_str());
    std::exit(1);
}

// Every path the fuzzer was given (corpus folders, dictionaries, where crashes are written) made
// absolute, crashes written where the fuzzer started, and the front-end's log lines, which would
// slow the run down and bury its reports, closed off (-close_fd_mask=3) unless asked otherwise.
inline void take_fuzz_arguments(FuzzArguments& kept, int* argc, char*** argv) {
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
        kept.args.push_back(arg);
    }
    if (!has_prefix) kept.args.push_back("-artifact_prefix=" + started_in.string() + "/");
    if (!has_mask) kept.args.push_back("-close_fd_mask=3");
    kept.argv.push_back((*argv)[0]);  // libFuzzer insists on its own argv[0]
    for (std::size_t i = 1; i < kept.args.size(); ++i) kept.argv.push_back(kept.args[i].data());
    kept.argv.push_back(nullptr);
    *argc = static_cast<int>(kept.argv.size()) - 1;
    *argv = kept.argv.data();
}

// SDL and SDL_ttf on the dummy drivers, and the screen in the given flags.
inline SDL_Surface* start_fuzz_sdl(const char* who, Uint32 flags) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (SDL_Init(SDL_INIT_VIDEO) != 0 || TTF_Init() != 0) fuzz_fail(who, std::string("SDL could not start: ") + SDL_GetError());
    SDL_Surface* screen = SDL_SetVideoMode(320, 240, 16, flags);
    if (!screen) fuzz_fail(who, std::string("no video mode: ") + SDL_GetError());
    return screen;
}

// A fresh folder under the temporary directory, named after the prefix and this process. libFuzzer
// ends a run that is interrupted, times out or crashes without exit handlers, so the folders of
// the prefix whose process is gone are removed first.
inline std::string make_fuzz_folder(const char* who, const std::string& prefix) {
    const char* tmp = std::getenv("TMPDIR");
    const std::string temporary = tmp && *tmp ? tmp : "/tmp";
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(temporary, error)) {
        const std::string name = entry.path().filename().string();
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        char* end = nullptr;
        const long pid = std::strtol(name.c_str() + prefix.size(), &end, 10);
        if (pid > 0 && *end == '-' && kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
            std::filesystem::remove_all(entry.path(), error);
    }
    std::string pattern = temporary + "/" + prefix + std::to_string(getpid()) + "-XXXXXX";
    if (!mkdtemp(pattern.data())) fuzz_fail(who, "mkdtemp failed");
    return pattern;
}

// A fresh model for an input, on a fresh recording device: the screen, the installation in base.
inline void reset_fuzz_model(SDL_Surface* screen, const std::string& base) {
    model = Model{};
    platform = Platform{};
    recording() = Recording{};
    platform.screen = screen;
    model.paths.base_dir = base;
    model.paths.template_path = base + "/tp.png";
}

inline void remove_fuzz_folder(const std::string& path) {
    std::error_code ignored;
    if (!path.empty()) std::filesystem::remove_all(path, ignored);
}

using FuzzBytes = std::vector<std::uint8_t>;

// Reads an input front to back; past its end every read gives 0.
struct FuzzCursor {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
    bool done() const { return at >= size; }
    unsigned byte() { return at < size ? data[at++] : 0; }
    unsigned big16() { return (byte() << 8) | byte(); }
    std::uint32_t big32() { return (static_cast<std::uint32_t>(big16()) << 16) | big16(); }
    FuzzBytes rest() { return FuzzBytes(data + std::min(at, size), data + size); }
};

inline void put_big32(FuzzBytes& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

inline void put_little16(FuzzBytes& out, unsigned v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

// A PNG of the IHDR's size and kind whose rows are the given bytes, compressed and wrapped in
// chunks with their checksums, so that a decoder reads them whatever the sizes say. A palette
// picture gets a palette of 256 colours.
inline FuzzBytes make_png(std::uint32_t width, std::uint32_t height, std::uint8_t depth, std::uint8_t colour,
                          std::uint8_t interlace, const FuzzBytes& rows) {
    auto chunk = [](FuzzBytes& out, const char* type, const FuzzBytes& data) {
        put_big32(out, static_cast<std::uint32_t>(data.size()));
        FuzzBytes body(type, type + 4);
        body.insert(body.end(), data.begin(), data.end());
        out.insert(out.end(), body.begin(), body.end());
        put_big32(out, static_cast<std::uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
    };
    FuzzBytes ihdr;
    put_big32(ihdr, width);
    put_big32(ihdr, height);
    ihdr.insert(ihdr.end(), {depth, colour, 0, 0, interlace});
    uLongf packed_size = compressBound(static_cast<uLong>(rows.size()));
    FuzzBytes packed(packed_size);
    compress2(packed.data(), &packed_size, rows.data(), static_cast<uLong>(rows.size()), 1);
    packed.resize(packed_size);

    FuzzBytes png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    chunk(png, "IHDR", ihdr);
    if (colour == 3) {
        FuzzBytes palette;
        for (int i = 0; i < 256; ++i)
            palette.insert(palette.end(), {std::uint8_t(i), std::uint8_t(255 - i), std::uint8_t(i * 7)});
        chunk(png, "PLTE", palette);
    }
    chunk(png, "IDAT", packed);
    chunk(png, "IEND", {});
    return png;
}

inline void write_fuzz_file(const std::string& path, const void* data, std::size_t size) {
    if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
        if (size) std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
}
