#include "shell/screenshot_mode.h"

#include "config/limits.h"
#include "config/state_file.h"
#include "hw/console_buttons.h"
#include "hw/input.h"
#include "hw/platform.h"
#include "hw/recording_platform.h"
#include "model.h"
#include "render/png_file.h"
#include "shell/bindings.h"
#include "shell/dialog.h"
#include "shell/keyboard.h"
#include "shell/main_loop.h"
#include "shell/startup.h"

#include <SDL/SDL.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {

// One pass of the main loop on the held clock: 60 passes a second, so every pass draws a frame.
constexpr Uint32 kPassMs = 17;
// A screen that has not come to rest after this many passes (a minute on the held clock) is
// taken as it is: a long label's marquee never rests.
constexpr int kMaxSettlePasses = 3600;

// The keys still to press and the picture to take; the prompts below take their keys from it.
struct Script {
    std::vector<SDLKey> keys;
    std::size_t next = 0;
    std::string out;
    bool taken = false;
    std::string error;
};

// Ends the front-end once the keyboard has shown its pass; only for a script that ends there.
void queue_quit() {
    SDL_Event event{};
    event.type = SDL_QUIT;
    push_event(event);
}

void push_press(SDLKey key) {
    SDL_Event event = key_down(key);
    push_event(event);
    event.type = event.key.type = SDL_KEYUP;
    event.key.state = SDL_RELEASED;
    push_event(event);
}

// Whether the key, pressed alone, starts the action.
bool starts(SDLKey key, InputAction action) { return presses(key_down(key), action); }

void take(Script& script) {
    script.error = save_png(platform.screen, script.out);
    script.taken = true;
    model.shell.quit = true;
}

// Hands the dialog or the keyboard the script's keys up to the one that would leave it (not that
// one: nothing is answered yes or typed), then what ends the prompt once it is drawn: end_prompt,
// or, when the script ends before, end_script, and the screen it leaves is the picture.
void run_prompt(Script& script, const auto& leaves, const auto& end_prompt, const auto& end_script,
                const auto& show) {
    std::size_t end = script.next;
    while (end < script.keys.size() && !leaves(script.keys[end])) push_press(script.keys[end++]);
    const bool last = end >= script.keys.size();
    script.next = last ? end : end + 1;
    if (last)
        end_script();
    else
        end_prompt();
    show();
    if (last) {
        take(script);
        return;
    }
    // What the prompt left unread (a release) was the prompt's: the script's next key finds
    // nothing before it.
    SDL_Event left;
    while (take_event(left)) {
    }
}

void install_screenshot_prompts(Script& script) {
    // A question is answered no, as the user would: the dialog is drawn with its answer, and the
    // script goes on. A quit would end it before it is drawn, and the front-end with it.
    model.prompts.yes_no = [&script](const std::string& title, const std::string& message) {
        const auto answer_no = [] { push_press(key_of(InputAction::Cancel)); };
        run_prompt(
            script, [](SDLKey key) { return starts(key, InputAction::Accept) || starts(key, InputAction::Cancel); },
            answer_no, answer_no, [&] { show_dialog(platform.screen, title, message, model.skin.dialog); });
        return false;
    };
    // The keyboard is left with a cancel, as the script's own key would leave it, and the script
    // goes on. Where the script ends on the keyboard it is left with a quit instead, which still
    // shows its pass (a cancel would show nothing), and the front-end ends with the picture.
    model.prompts.text = [&script](const std::string& initial, const std::string& title,
                                   const TextFollower& follow) -> std::optional<std::string> {
        // The keys all wait in the queue before the keyboard is first drawn.
        for (std::size_t i = 0; i < model.keyboard.size(); ++i)
            show_layout_first_time(model.keyboard[i], keyboard_listing(i), menu_cache_at(model.drawing.keyboard, i));
        run_prompt(
            script, [](SDLKey key) { return starts(key, InputAction::Cancel); },
            [] { push_press(key_of(InputAction::Cancel)); }, queue_quit,
            [&] {
                edit_text(platform.screen, initial, model.skin.dialog, model.keyboard, model.listings.keyboard,
                          model.drawing.keyboard, title, follow);
            });
        return std::nullopt;
    };
}

bool at_rest() {
    const Shell& shell = model.shell;
    return !shell.moving && !shell.scrolling && !shell.fading;
}

// Passes until nothing moves (and at least one, which takes the pending events); false when the
// loop has ended.
// A pass that changed the contents (a listed file's picture arriving) is no rest either.
bool settle() {
    for (int pass = 0; pass < kMaxSettlePasses; ++pass) {
        recording().tick += kPassMs;
        const unsigned changes = model.frame.contents_changes;
        if (!run_pass()) return false;
        if (pass > 0 && at_rest() && model.shell.rate >= 30.0f && changes == model.frame.contents_changes) return true;
    }
    return true;
}

// B on a file would launch it; the picture is of the front-end, so the press is passed over.
bool launches(SDLKey key) {
    if (!starts(key, InputAction::Accept)) return false;
    const Listing* listing = current_listing_of(model.shell.current_layer);
    const ContentItem* item = listing ? selected_item(*listing) : nullptr;
    return item && item->kind == FT_File;
}

}  // namespace

std::string screenshot_key_names() { return key_names(); }

int run_screenshot(const std::string& out, const std::vector<std::string>& keys) {
    Script script;
    script.out = out;
    for (const std::string& name : keys) {
        const std::optional<SDLKey> key = key_named(name);
        if (!key) {
            std::fprintf(stderr, "quillmate: --screenshot: \"%s\" is no key; the keys are %s\n", name.c_str(),
                         screenshot_key_names().c_str());
            return 1;
        }
        script.keys.push_back(*key);
    }

    // The picture's place is taken from the folder the program was started in, before anything
    // (a folder scan) changes the working directory.
    if (script.out.empty() || script.out.front() != '/') {
        char cwd[kPathMax];
        if (!getcwd(cwd, sizeof cwd)) {
            std::printf("quillmate: --screenshot: the working directory cannot be read\n");
            return 1;
        }
        script.out = std::string(cwd) + "/" + script.out;
    }
    // A preview without consequences: the state files are read but never written, and the
    // front-end starts on the top menu as a first start does, not where the last launch left.
    state_preview = StatePreview{};
    state_preview.active = true;

    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The picture is taken on the recording device: no present waits, and the clock stands still
    // between passes. The console is told and the processor clock set as in any start.
    PlatformDriver device = kRecordingPlatform;
    device.tells_console = build_platform().tells_console;
    device.open_device = build_platform().open_device;
    device.open_register_window = build_platform().open_register_window;
    device.close_register_window = build_platform().close_register_window;
    use_platform(device);
    if (const std::optional<int> status = start_frontend(1, false)) return *status;
    close_console_buttons();  // the picture comes from the keys given alone
    install_screenshot_prompts(script);
    // The held clock starts where start-up began, as though start-up took no time: the pass rate
    // drawn is then the same however long it took (on a slower machine, under an emulator).
    recording().tick = platform.start_tick;
    enter_main_loop();

    bool running = settle();
    while (running && !script.taken && script.next < script.keys.size()) {
        const SDLKey key = script.keys[script.next++];
        if (launches(key)) {
            std::fprintf(stderr, "--screenshot: B on a file launches nothing here\n");
            continue;
        }
        push_press(key);
        running = settle();
    }
    if (!script.taken) take(script);
    model.prompts = Prompts{};
    if (!script.error.empty()) {
        std::printf("quillmate: --screenshot: %s cannot be written: %s\n", out.c_str(), script.error.c_str());
        return 1;
    }
    std::printf("Screenshot written to %s\n", out.c_str());
    return 0;
}
