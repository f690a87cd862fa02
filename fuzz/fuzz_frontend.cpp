// Runs the front-end on arbitrary skins. One temporary installation is laid out once: the bundled
// dusk skin's pictures and the DejaVu fonts under skin/fuzz, the template, and a fixed
// configuration whose commands are "FMGR" and "VIEW" and whose group's Bookmark lists a folder of
// a few files and a subfolder. Each input is then written as that skin's files and run:
//
//   input := [ keyboard-file "<!--skin-->" ] skin-file [ "<!--keys-->" key-script ]
//
// Without the skin marker the bundled keyboard file is used. Without the keys marker the last
// kScriptMax bytes of the input (still part of the skin file) are the key script. When the skin
// has what the front-end needs, the start-up menus are built and the main loop runs a bounded
// number of passes on a held clock, one action of the script at a time; then the keyboard and a
// dialog are shown once on their own.
//
// Nothing may block or leave the installation. A dialog or the keyboard waits for an answer in a
// loop of its own; the prompt table set here runs the real dialog and keyboard with an "x" (no
// for a dialog, cancel for the keyboard) queued behind whatever events are pending, so each
// question ends once those are taken. Files are never activated (that would start a program), nor
// folders and "FMGR" commands that lead out of the installation.
#include "config/configuration.h"
#include "config/keyboard_file.h"
#include "config/skin.h"
#include "config/strings.h"
#include "fuzz_support.h"
#include "model.h"
#include "shell/dialog.h"
#include "shell/keyboard.h"
#include "shell/main_loop.h"

#include <SDL/SDL.h>
#include <SDL/SDL_ttf.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::string_view kSkinMarker = "<!--skin-->";
constexpr std::string_view kKeysMarker = "<!--keys-->";
constexpr std::size_t kScriptMax = 48;
// Bounds of one input's run of the main loop.
constexpr int kPassMax = 120;
constexpr int kSettlePasses = 30;
constexpr Uint32 kPassMs = 20;  // 50 passes a second: every pass draws a frame

struct FuzzGround {
    std::string base;
    std::string keyboard;  // the bundled keyboard file
    SDL_Surface* screen = nullptr;
    FuzzArguments arguments;
};

FuzzGround& ground() {
    static FuzzGround the_ground;
    return the_ground;
}

void fail(const std::string& why) {
    std::fprintf(stderr, "fuzz_frontend: %s\n", why.c_str());
    std::exit(1);
}

void remove_base() { remove_fuzz_folder(ground().base); }

void write_text(const std::string& path, std::string_view text) {
    if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
        if (!text.empty()) std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
    }
}

std::string read_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void copy_into(const std::filesystem::path& from, const std::filesystem::path& to) {
    std::error_code error;
    std::filesystem::copy(from, to,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing,
                          error);
    if (error) fail("cannot copy " + from.string() + ": " + error.message());
}

std::string xml_text(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '&') out += "&amp;";
        else if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else out += c;
    }
    return out;
}

// The installation: skin/fuzz as the dusk skin with its fonts, the template, a folder to list and
// the configuration naming it.
void lay_out(const std::string& base) {
    const std::filesystem::path source = QUILLMATE_SOURCE_DIR;
    const std::filesystem::path skin = base + "/skin/fuzz";
    std::filesystem::create_directories(skin / "fonts");
    for (const char* part : {"images", "icons", "keys"}) copy_into(source / "data/skin/dusk" / part, skin / part);
    for (const char* font : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSansMono.ttf"})
        copy_into(std::filesystem::path("/usr/share/fonts/truetype/dejavu") / font, skin / "fonts" / font);
    copy_into(source / "data/tp.png", base + "/tp.png");
    ground().keyboard = read_text((source / "data/skin/dusk/osk_quillmate.xml").string());
    if (ground().keyboard.empty()) fail("the bundled keyboard file is missing");

    const std::string files = base + "/files";
    std::filesystem::create_directories(files + "/sub");
    std::filesystem::create_directories(files + "/empty");
    write_text(files + "/readme.txt", "read me\n");
    write_text(files + "/game.gpe", "#!/bin/false\n");
    write_text(files + "/sub/inner.txt", "inside\n");
    copy_into(source / "data/skin/dusk/icons/games.png", files + "/picture.png");

    const std::string at = xml_text(files);
    const std::string conf =
        "<?xml version=\"1.0\"?>\n<quillmate>\n  <skin>fuzz</skin>\n"
        "  <command><id>FMGR</id><label>Files</label><thumbnail>$SKIN$/icons/files.png</thumbnail>"
        "<data>" + at + "</data></command>\n"
        "  <command><id>VIEW</id><label>View</label><thumbnail>$SKIN$/icons/viewlist.png</thumbnail>"
        "<data>0</data><data>0</data></command>\n"
        "  <group><title>Things</title><type>things</type><preferred>Files</preferred>"
        "<thumbnail>$SKIN$/icons/games.png</thumbnail>\n"
        "    <command><id>VIEW</id><label>View</label><data>2</data><data>0</data></command>\n"
        "    <bookmark><name>Files</name><extensions>txt png gpe</extensions><path>" + at + "</path>"
        "<thumbnail>$SKIN$/icons/programs.png</thumbnail><defaultthumbnail>$SKIN$/icons/game.png</defaultthumbnail>\n"
        "      <command><id>FM_DELT</id><label>Delete</label></command>\n"
        "      <action><extensions>gpe</extensions><type>3</type><execpath>" + at + "</execpath>"
        "<executable>/bin/false</executable></action></bookmark>\n"
        "    <bookmark><name>Inner</name><extensions>txt</extensions><path>" + at + "/sub</path></bookmark>\n"
        "  </group>\n"
        "  <group><title>Empty</title><type>none</type><preferred>none</preferred></group>\n"
        "</quillmate>\n";
    write_text(base + "/conf_quillmate.xml", conf);
}

void drain_events() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
    }
}

void push_key(SDLKey key, bool down = true) {
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.type = event.type;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = key;
    SDL_PushEvent(&event);
}

// The questions of the main loop go to the real dialog and keyboard, each answered by an "x"
// queued behind the events already pending.
void answer_no() {
    push_key(SDLK_x);
    push_key(SDLK_x, false);
}

void install_fuzz_prompts() {
    model.prompts.yes_no = [](const std::string& title, const std::string& message) {
        answer_no();
        return show_dialog(platform.screen, title, message, model.skin.dialog) == 1;
    };
    model.prompts.text = [](const std::string& initial, const std::string& title, const TextFollower& follow) {
        answer_no();
        return edit_text(platform.screen, initial, model.skin.dialog, model.keyboard, model.listings.keyboard,
                         model.drawing.keyboard, title, follow);
    };
}

void push_quit() {
    SDL_Event event{};
    event.type = SDL_QUIT;
    SDL_PushEvent(&event);
}

void reset_model() {
    FuzzGround& g = ground();
    reset_fuzz_model(g.screen, g.base);
    recording().tick = 1000;
    model.shell.last_tick = 1000;
    install_fuzz_prompts();
}

// Whether a folder path stays inside the installation, as the file manager would take it.
bool inside_base(const std::string& written) {
    const std::string path = expand_path_macros(written);
    if (path.find("..") != std::string::npos) return false;
    if (path.empty() || path[0] != '/') return true;  // taken from the base directory
    const std::string& base = ground().base;
    return path.compare(0, base.size(), base) == 0 && (path.size() == base.size() || path[base.size()] == '/');
}

const Command* command_of(const ContentItem& item) {
    const std::vector<Command>* list = nullptr;
    if (item.kind == FT_Command) {
        list = &model.config.commands;
    } else if (item.kind == FT_MenuCommand) {
        if (const Menu* menu = current_menu_of(model.shell.current_layer)) list = &menu->command;
    }
    if (!list || item.index < 0 || item.index >= static_cast<int>(list->size())) return nullptr;
    return &(*list)[static_cast<std::size_t>(item.index)];
}

// What an activation of the current selection may do here. Context commands name their own menu
// as data, so none leads out; their file operations ask first and are answered no.
bool safe_to_activate() {
    const Listing* listing = current_listing_of(model.shell.current_layer);
    const ContentItem* item = listing ? selected_item(*listing) : nullptr;
    if (!item) return true;
    if (item->kind == FT_File) return false;
    if (item->kind == FT_Folder) return inside_base(item->fullpath());
    if (const Command* command = command_of(*item); command && command->id == "FMGR")
        return !command->data.empty() && inside_base(command->data[0]);
    return true;
}

struct Run {
    int passes = 0;
    bool over = false;

    void pass() {
        if (over || passes >= kPassMax) {
            over = true;
            return;
        }
        ++passes;
        recording().tick += kPassMs;
        if (!run_pass()) over = true;
    }

    void press(SDLKey key) {
        push_key(key);
        pass();
    }

    // A release first, so that no held press is pushed again in front of the activation, and one
    // behind it, so that the activation is not repeated on whatever it brought into view.
    void activate() {
        push_key(SDLK_c, false);
        pass();
        if (over || !safe_to_activate()) return;
        push_key(SDLK_c);
        push_key(SDLK_c, false);
        pass();
    }

    void settle() {
        for (int i = 0; i < kSettlePasses && !over && (model.shell.moving || model.shell.scrolling); ++i) pass();
    }

    void wait(Uint32 ms) {
        recording().tick += ms;
        pass();
    }
};

void run_action(Run& run, unsigned char action) {
    switch (action) {
        case 'R': run.press(SDLK_RIGHT); break;
        case 'L': run.press(SDLK_LEFT); break;
        case 'U': run.press(SDLK_UP); break;
        case 'D': run.press(SDLK_DOWN); break;
        case 'f': run.press(SDLK_f); break;
        case 'a': run.press(SDLK_a); break;
        case 's': run.press(SDLK_s); break;
        case 'x': run.press(SDLK_x); break;
        case 'b': run.press(SDLK_BACKSPACE); break;
        case 'c': run.activate(); break;
        case 'r': push_key(SDLK_RIGHT, false); run.pass(); break;  // lets go of the held press
        case 'w': run.wait(600); break;                            // long enough for a repeat
        case 'm': run.settle(); break;                             // until nothing moves
        case 'l': run.wait(16000); break;                          // the slideshow's next image
        case '.': run.pass(); break;
        default: {
            static constexpr char kActions[] = "RLUDfasxbcrwml.";
            run_action(run, static_cast<unsigned char>(kActions[action % (sizeof kActions - 1)]));
            break;
        }
    }
}

// The keyboard on its own, ended by a quit (which keeps the text): each key of the script but
// the long waits and the settling, which mean nothing to it.
void exercise_keyboard(std::string_view script) {
    drain_events();
    for (unsigned char action : script) {
        switch (action % 9) {
            case 0: push_key(SDLK_RIGHT); break;
            case 1: push_key(SDLK_LEFT); break;
            case 2: push_key(SDLK_UP); break;
            case 3: push_key(SDLK_DOWN); break;
            case 4: push_key(SDLK_f); break;
            case 5: push_key(SDLK_a); break;
            case 6: push_key(SDLK_s); break;
            case 7: push_key(SDLK_c); break;
            default: push_key(SDLK_5); break;
        }
    }
    push_quit();
    edit_text(platform.screen, "fuzz", model.skin.dialog, model.keyboard, model.listings.keyboard,
              model.drawing.keyboard);
    drain_events();
    push_key(SDLK_x);
    show_dialog(platform.screen, "CONFIRM", "Two lines\n and a third\n B=YES X=NO", model.skin.dialog);
    drain_events();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    FuzzGround& g = ground();
    take_fuzz_arguments(g.arguments, argc, argv);

    g.screen = start_fuzz_sdl("fuzz_frontend", SDL_DOUBLEBUF);

    g.base = make_fuzz_folder("fuzz_frontend", "quillmate-fuzz-frontend-");
    std::atexit(remove_base);
    lay_out(g.base);
    if (chdir(g.base.c_str()) != 0) fail("cannot enter " + g.base);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FuzzGround& g = ground();
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::string_view keyboard = g.keyboard;
    std::string_view skin = input;
    std::string_view script;
    if (const std::size_t at = skin.find(kSkinMarker); at != std::string_view::npos) {
        keyboard = skin.substr(0, at);
        skin.remove_prefix(at + kSkinMarker.size());
    }
    if (const std::size_t at = skin.rfind(kKeysMarker); at != std::string_view::npos) {
        script = skin.substr(at + kKeysMarker.size());
        skin = skin.substr(0, at);
    } else {
        script = input.substr(input.size() - std::min(input.size(), kScriptMax));
    }
    if (script.size() > kScriptMax) script = script.substr(0, kScriptMax);

    drain_events();
    reset_model();
    // Every scan leaves the working directory in the folder it listed last.
    if (chdir(g.base.c_str()) != 0) return 0;
    write_text(g.base + "/skin/fuzz/skin_quillmate.xml", skin);
    write_text(g.base + "/skin/fuzz/osk_quillmate.xml", keyboard);

    load_configuration(model.config, model.paths);
    if (!load_skin(model.paths, model.skin, model.pictures)) return 0;
    load_keyboard(model.paths, model.keyboard, model.pictures);
    if (!check_skin_structure(model.skin).empty()) return 0;

    build_startup_menus();
    Run run;
    run.pass();
    for (unsigned char action : script) {
        if (run.over) break;
        run_action(run, action);
    }
    run.settle();
    exercise_keyboard(script);
    return 0;
}
