/*
 * Gives tests a clean process state and small tools to set up, drive and inspect it. The SdlTest
 * fixture starts SDL when needed and resets the global model, platform and recording around each
 * test, while fresh_start does a similar reset within one. The lookup functions turn a reference
 * to a part of the model into its index and fetch the state kept beside it. The rest makes files,
 * surfaces and events, and reads back pixels and logs.
 */
#include "support/test_support.h"

#include "hw/recording_platform.h"
#include "support/scripted_prompts.h"

#include <cstring>
#include <SDL/SDL_image.h>
#include <SDL/SDL_ttf.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <filesystem>
#include <fstream>
#include <sstream>

TempDir::TempDir() {
    // An empty TMPDIR counts as unset, or the folder would land in the root.
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/quillmate-test-XXXXXX";
    // mkdtemp writes the chosen name over the six X's, so it needs the string's own writable
    // buffer.
    char* made = mkdtemp(pattern.data());
    if (!made) throw std::runtime_error("mkdtemp failed");
    path_ = made;
}

TempDir::~TempDir() {
    std::error_code ignored;
    // The error code form reports a failed removal without throwing, which a destructor must not
    // do.
    std::filesystem::remove_all(path_, ignored);
}

void SdlTest::SetUp() {
    // The last argument 0 keeps a driver already chosen in the environment.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd)) saved_cwd_ = cwd;
    // SDL and SDL_ttf are started by the first test that needs them and stay up for later ones;
    // TearDown does not stop them.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO | SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    }
    if (!TTF_WasInit()) {
        ASSERT_EQ(TTF_Init(), 0);
    }
    SDL_Surface* screen = SDL_GetVideoSurface();
    if (!screen) screen = SDL_SetVideoMode(320, 240, 16, SDL_DOUBLEBUF);
    ASSERT_NE(screen, nullptr) << SDL_GetError();
    SDL_FillRect(screen, nullptr, 0);
    SDL_SetAlpha(screen, 0, 255);
    SDL_Event drained;
    // The event queue belongs to the process, so events left by an earlier test would otherwise
    // reach this one.
    while (SDL_PollEvent(&drained)) {
    }
    model = Model{};
    platform = Platform{};
    recording() = Recording{};
    platform.screen = screen;
    model.paths.base_dir = base.path();
    model.paths.template_path = base.path() + "/tp.png";
    // Must come after the model is reset, since that replaces the prompt table too.
    forbid_prompts();
}

void SdlTest::TearDown() {
    model = Model{};
    platform = Platform{};
    // A test may change the working directory; left there, later relative paths would go astray,
    // perhaps into a deleted folder.
    if (!saved_cwd_.empty() && chdir(saved_cwd_.c_str()) != 0) ADD_FAILURE() << "could not restore cwd";
}

LayerCache& cache_of(const Layer& layer) {
    auto& layers = model.skin.layers;
    for (std::size_t l = 0; l < layers.size(); ++l)
        if (&layers[l] == &layer) return *layer_cache(static_cast<int>(l));
    ADD_FAILURE() << "cache_of: a Layer the model does not hold";
    static LayerCache stray;
    return stray = LayerCache{};
}

// Searches the skin's menus first, then the keyboard's, which are indexed by a single number
// instead of layer and menu.
MenuCache& cache_of(const Menu& menu) {
    auto& layers = model.skin.layers;
    for (std::size_t l = 0; l < layers.size(); ++l)
        for (std::size_t m = 0; m < layers[l].menu.size(); ++m)
            if (&layers[l].menu[m] == &menu) return *menu_cache(static_cast<int>(l), static_cast<int>(m));
    for (std::size_t k = 0; k < model.keyboard.size(); ++k)
        if (&model.keyboard[k] == &menu) return menu_cache_at(model.drawing.keyboard, k);
    ADD_FAILURE() << "cache_of: a Menu the model does not hold";
    static MenuCache stray;
    return stray = MenuCache{};
}

Listing& listing_of(const Menu& menu) {
    auto& layers = model.skin.layers;
    for (std::size_t l = 0; l < layers.size(); ++l)
        for (std::size_t m = 0; m < layers[l].menu.size(); ++m)
            if (&layers[l].menu[m] == &menu) return *listing_at(static_cast<int>(l), static_cast<int>(m));
    for (std::size_t k = 0; k < model.keyboard.size(); ++k)
        if (&model.keyboard[k] == &menu) return keyboard_listing(k);
    ADD_FAILURE() << "listing_of: a Menu the model does not hold";
    static Listing stray;
    return stray = Listing{};
}

// Starts from indices where the functions around it start from a reference. On failure the test
// goes on with an empty menu, its listing and cache cleared on each such call.
MenuHandle named(int layer, int menu) {
    if (const std::optional<MenuHandle> found = menu_handle(layer, menu)) return *found;
    ADD_FAILURE() << "named: no Menu at layer " << layer << ", menu " << menu;
    static const Menu stray_menu;
    static Listing stray_listing;
    static MenuCache stray_cache;
    stray_listing = Listing{};
    return MenuHandle{layer, menu, stray_menu, stray_listing, stray_cache};
}

LayerPlace& place_of(const Layer& layer) {
    auto& layers = model.skin.layers;
    for (std::size_t l = 0; l < layers.size(); ++l)
        if (&layers[l] == &layer) return *layer_place(static_cast<int>(l));
    ADD_FAILURE() << "place_of: a Layer the model does not hold";
    static LayerPlace stray;
    return stray = LayerPlace{};
}

Place& place_of(const Floater& floater) {
    auto& floaters = model.skin.floaters;
    for (std::size_t f = 0; f < floaters.size(); ++f)
        if (&floaters[f] == &floater) return *floater_place(static_cast<int>(f));
    ADD_FAILURE() << "place_of: a Floater the model does not hold";
    static Place stray;
    return stray = Place{};
}

// GoogleTest allows one capture of each stream at a time, so step must not start its own.
Logs capture_logs(const std::function<void()>& step) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    step();
    Logs logs;
    logs.err = testing::internal::GetCapturedStderr();
    logs.out = testing::internal::GetCapturedStdout();
    return logs;
}

void write_file(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// A file that cannot be opened reads as empty, so a test that must tell the two apart has to check
// that it exists.
std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The caller owns the surface and must free it.
SDL_Surface* make_surface(int w, int h, Uint8 r, Uint8 g, Uint8 b, Uint8 a) {
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE | SDL_SRCALPHA, w, h, 32, 0x00ff0000, 0x0000ff00,
                                          0x000000ff, 0xff000000);
    // Filling stores the pixel as it is, alpha included, without blending.
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, r, g, b, a));
    return s;
}

void save_image(const std::string& path, int w, int h, Uint8 r, Uint8 g, Uint8 b) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 24, 0x000000ff, 0x0000ff00, 0x00ff0000, 0);
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, r, g, b));
    // Writes BMP data whatever extension the path has.
    SDL_SaveBMP(s, path.c_str());
    SDL_FreeSurface(s);
}

// Two null surfaces count as equal, one null does not. Rows are compared one by one over their
// pixel bytes alone, because the padding up to the pitch may differ. Colour masks are not
// compared.
bool same_pixels(SDL_Surface* a, SDL_Surface* b) {
    if (!a || !b) return a == b;
    if (a->w != b->w || a->h != b->h || a->format->BitsPerPixel != b->format->BitsPerPixel) return false;
    SDL_LockSurface(a);
    SDL_LockSurface(b);
    bool same = true;
    for (int y = 0; same && y < a->h; ++y)
        same = std::memcmp(static_cast<Uint8*>(a->pixels) + y * a->pitch, static_cast<Uint8*>(b->pixels) + y * b->pitch,
                           static_cast<std::size_t>(a->w) * a->format->BytesPerPixel) == 0;
    SDL_UnlockSurface(b);
    SDL_UnlockSurface(a);
    return same;
}

Font make_font(int size, int mode) {
    Font font;
    font.font.reset(TTF_OpenFont(kTestFont, size));
    font.foreground = SDL_Color{255, 255, 255, 0};
    font.background = SDL_Color{0, 0, 0, 0};
    font.mode = mode;
    return font;
}

SDL_Color screen_rgb(int x, int y) {
    SDL_Surface* s = platform.screen;
    SDL_LockSurface(s);
    // Works only on a 16-bit screen, as SetUp asks for. The pitch is in bytes, so half of it is a
    // row in pixels: with a pitch of 640, x 5 and y 2 give index 645.
    Uint16 pixel = static_cast<Uint16*>(s->pixels)[y * s->pitch / 2 + x];
    SDL_UnlockSurface(s);
    SDL_Color c{0, 0, 0, 0};
    // The channels were stored in fewer than 8 bits, so a drawn colour may come back slightly
    // changed.
    SDL_GetRGB(pixel, s->format, &c.r, &c.g, &c.b);
    return c;
}

SDL_Event key_event(SDLKey key, SDLMod mod) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = key;
    e.key.keysym.mod = mod;
    return e;
}

SDL_Event button_event(Uint8 button) {
    SDL_Event e{};
    e.type = SDL_JOYBUTTONDOWN;
    e.jbutton.type = SDL_JOYBUTTONDOWN;
    e.jbutton.which = 0;
    e.jbutton.button = button;
    e.jbutton.state = SDL_PRESSED;
    return e;
}

void push_key(SDLKey key, SDLMod mod) {
    SDL_Event e = key_event(key, mod);
    // SDL copies the event into its queue, so a local one will do.
    SDL_PushEvent(&e);
}

void push_key_up(SDLKey key) {
    SDL_Event e{};
    e.type = SDL_KEYUP;
    e.key.type = SDL_KEYUP;
    e.key.state = SDL_RELEASED;
    e.key.keysym.sym = key;
    SDL_PushEvent(&e);
}

void push_button(Uint8 button) {
    SDL_Event e = button_event(button);
    SDL_PushEvent(&e);
}

void push_button_up(Uint8 button) {
    SDL_Event e{};
    e.type = SDL_JOYBUTTONUP;
    e.jbutton.type = SDL_JOYBUTTONUP;
    e.jbutton.which = 0;
    e.jbutton.button = button;
    e.jbutton.state = SDL_RELEASED;
    SDL_PushEvent(&e);
}

void push_quit() {
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
}

bool lay_out(const std::string& destination) {
    const std::string script = std::string(QUILLMATE_SOURCE_DIR) + "/scripts/layout.sh";
    const pid_t pid = fork();
    if (pid == 0) {
        if (!freopen("/dev/null", "w", stdout)) _exit(127);
        // Arguments go to the script directly, without a shell command line, so spaces in
        // destination need no quoting.
        execl(script.c_str(), script.c_str(), "/bin/true", destination.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    // A failed fork, a script that cannot be run (127) and a death by signal all give false.
    return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void fresh_start(const std::string& base_dir) {
    // Kept aside because resetting platform drops the pointer, while the SDL screen itself lives
    // on.
    SDL_Surface* screen = platform.screen;
    SDL_FillRect(screen, nullptr, 0);
    // This also drops any prompt table in place, and forbid_prompts is not called again here, so
    // install scripted prompts after this call.
    model = Model{};
    platform = Platform{};
    platform.screen = screen;
    recording() = Recording{};
    recording().tick = 1000;
    model.paths.base_dir = base_dir;
    model.paths.template_path = base_dir + "/tp.png";
}

std::uint64_t screen_hash(SDL_Surface* screen) {
    std::uint64_t hash = 1469598103934665603ull;
    SDL_LockSurface(screen);
    for (int y = 0; y < screen->h; ++y) {
        const auto* row = static_cast<const Uint8*>(screen->pixels) + y * screen->pitch;
        // Mixes in each byte by xor and then multiplies, wrapping at 64 bits, so the order of
        // bytes counts. Padding after the row is left out; hashes compare only between screens of
        // the same size and pixel format.
        for (int x = 0; x < screen->w * screen->format->BytesPerPixel; ++x) hash = (hash ^ row[x]) * 1099511628211ull;
    }
    SDL_UnlockSurface(screen);
    return hash;
}
