#include "shell/screenshot_mode.h"

#include "hw/input.h"
#include "hw/platform.h"
#include "hw/recording_platform.h"
#include "model.h"
#include "render/png_file.h"
#include "shell/dialog.h"
#include "shell/keyboard.h"
#include "shell/main_loop.h"
#include "shell/startup.h"

#include <SDL/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <strings.h>

namespace {

// One pass of the main loop on the held clock: 60 passes a second, so every pass draws a frame.
constexpr Uint32 kPassMs = 17;
// A screen that has not come to rest after this many passes (a minute on the held clock) is
// taken as it is: a long label's marquee never rests.
constexpr int kMaxSettlePasses = 3600;

struct KeyName {
    const char* name;
    SDLKey key;
};

const KeyName kKeys[] = {
    {"c", SDLK_c},         {"x", SDLK_x},       {"s", SDLK_s},   {"f", SDLK_f},
    {"a", SDLK_a},         {"5", SDLK_5},       {"Right", SDLK_RIGHT}, {"Left", SDLK_LEFT},
    {"Up", SDLK_UP},       {"Down", SDLK_DOWN}, {"BackSpace", SDLK_BACKSPACE},
};

std::optional<SDLKey> key_named(const std::string& name) {
    for (const KeyName& k : kKeys)
        if (strcasecmp(k.name, name.c_str()) == 0) return k.key;
    return std::nullopt;
}

// The keys still to press and the picture to take; the prompts below take their keys from it.
struct Script {
    std::vector<SDLKey> keys;
    std::size_t next = 0;
    std::string out;
    bool taken = false;
    std::string error;
};

void queue_event(Uint8 type, SDLKey key = SDLK_UNKNOWN) {
    SDL_Event event{};
    event.type = type;
    if (type == SDL_KEYDOWN || type == SDL_KEYUP) {
        event.key.type = type;
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.sym = key;
    }
    push_event(event);
}

void push_press(SDLKey key) {
    queue_event(SDL_KEYDOWN, key);
    queue_event(SDL_KEYUP, key);
}

void take(Script& script) {
    script.error = save_png(platform.screen, script.out);
    script.taken = true;
    model.shell.quit = true;
}

// Hands the dialog or the keyboard the script's keys up to the one that would leave it (not that
// one: a quit event stands in for it, so nothing is answered yes or typed). When the script ends
// before, the screen it leaves is the picture.
void run_prompt(Script& script, const auto& leaves, const auto& show) {
    std::size_t end = script.next;
    while (end < script.keys.size() && !leaves(script.keys[end])) push_press(script.keys[end++]);
    const bool last = end >= script.keys.size();
    script.next = last ? end : end + 1;
    queue_event(SDL_QUIT);
    show();
    if (last) take(script);
}

void install_screenshot_prompts(Script& script) {
    model.prompts.yes_no = [&script](const std::string& title, const std::string& message) {
        run_prompt(
            script, [](SDLKey key) { return key == SDLK_c || key == SDLK_x; },
            [&] { show_dialog(platform.screen, title, message, model.skin.dialog); });
        return false;
    };
    model.prompts.text = [&script](const std::string& initial) -> std::optional<std::string> {
        // The keys all wait in the queue before the keyboard is first drawn.
        for (std::size_t i = 0; i < model.keyboard.size(); ++i)
            show_layout_first_time(model.keyboard[i], menu_cache_at(model.drawing.keyboard, i));
        run_prompt(
            script, [](SDLKey key) { return key == SDLK_x; },
            [&] { edit_text(platform.screen, initial, model.skin.dialog, model.keyboard, model.drawing.keyboard); });
        return std::nullopt;
    };
}

bool at_rest() {
    const Shell& shell = model.shell;
    return !shell.moving && !shell.scrolling && !shell.fading;
}

// Passes until nothing moves (and at least one, which takes the pending events); false when the
// loop has ended.
bool settle() {
    for (int pass = 0; pass < kMaxSettlePasses; ++pass) {
        recording().tick += kPassMs;
        if (!run_pass()) return false;
        if (pass > 0 && at_rest() && model.shell.rate >= 30.0f) return true;
    }
    return true;
}

// B on a file would launch it; the picture is of the front-end, so the press is passed over.
bool launches(SDLKey key) {
    if (key != SDLK_c) return false;
    const Menu* menu = current_menu_of(model.shell.current_layer);
    const ContentItem* item = menu ? selected_item(*menu) : nullptr;
    return item && item->kind == FT_File;
}

}  // namespace

const char* screenshot_key_names() { return "c x s f a 5 Right Left Up Down BackSpace"; }

int run_screenshot(const std::string& out, const std::vector<std::string>& keys) {
    Script script;
    script.out = out;
    for (const std::string& name : keys) {
        const std::optional<SDLKey> key = key_named(name);
        if (!key) {
            std::fprintf(stderr, "quillmate: --screenshot: \"%s\" is no key; the keys are %s\n", name.c_str(),
                         screenshot_key_names());
            return 1;
        }
        script.keys.push_back(*key);
    }

    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The picture is taken on the recording device: no present waits, and the clock stands still
    // between passes. The processor clock is set as in any start.
    PlatformDriver device = kRecordingPlatform;
    device.open_register_window = build_platform().open_register_window;
    device.close_register_window = build_platform().close_register_window;
    use_platform(device);
    if (const std::optional<int> status = start_frontend()) return *status;
    install_screenshot_prompts(script);
    recording().tick = SDL_GetTicks();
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
