// Feeds arbitrary documents to the three XML loaders: every input is written as the configuration
// file, the skin file and the keyboard file of one temporary installation, and all three are read.
// It is read as a folder's gamelist.xml too, and its entries' names labelled without their tags.
#include "config/configuration.h"
#include "config/keyboard_file.h"
#include "config/skin.h"
#include "content/game_list.h"
#include "fuzz_support.h"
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
    FuzzArguments arguments;
};

FuzzGround& ground() {
    static FuzzGround the_ground;
    return the_ground;
}

void remove_base() { remove_fuzz_folder(ground().base); }

void reset_model() { reset_fuzz_model(ground().screen, ground().base); }

// The skin and keyboard files are always those of the fuzz skin, whatever skin the configuration named.
void use_fuzz_skin() {
    model.paths.skin_name = "fuzz";
    model.paths.skin_dir = ground().base + "/skin/fuzz";
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    FuzzGround& g = ground();

    take_fuzz_arguments(g.arguments, argc, argv);
    g.screen = start_fuzz_sdl("fuzz_loaders", 0);

    g.base = make_fuzz_folder("fuzz_loaders", "quillmate-fuzz-loaders-");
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
    write_fuzz_file(base + "/conf_quillmate.xml", data, size);
    write_fuzz_file(base + "/skin/fuzz/skin_quillmate.xml", data, size);
    write_fuzz_file(base + "/skin/fuzz/osk_quillmate.xml", data, size);

    load_configuration(model.config, model.paths);
    use_fuzz_skin();
    load_skin(model.paths, model.skin, model.pictures);
    load_keyboard(model.paths, model.keyboard, model.pictures);
    check_skin_structure(model.skin);

    const std::string text(reinterpret_cast<const char*>(data), size);
    if (const std::optional<GameList> games = parse_game_list(base, text, "gamelist.xml")) {
        std::vector<std::string_view> names;
        for (const GameEntry& entry : games->entries) {
            names.push_back(entry.text(GameText::Path));
            games->find(entry.text(GameText::Path));
        }
        untagged_labels(names);
    }
    return 0;
}
