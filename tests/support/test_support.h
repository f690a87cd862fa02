#pragma once
// Shared ground of the in-process tests: SDL on its dummy drivers with a real 320x240x16 screen,
// a fresh model per test, temporary folders, real fonts and small images made by the test.
#include "config/skin_records.h"
#include "hw/platform.h"
#include "hw/recording_platform.h"
#include "model.h"

#include <SDL/SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

inline constexpr const char* kTestFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// A folder under the system's temporary directory, removed with everything in it at the end.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    // path() + "/" + relative
    std::string operator/(const std::string& relative) const { return path_ + "/" + relative; }

private:
    std::string path_;
};

// Starts SDL (dummy video and audio), SDL_ttf and the 320x240x16 screen once per process, and
// gives each test a fresh model whose base directory is a temporary folder and whose prompt table
// fails the test on any question (scripted_prompts.h), on a fresh recording device (its clock
// held at 0, its presents not paced). The
// working directory is restored after each test.
class SdlTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    SDL_Surface* screen() const { return platform.screen; }
    TempDir base;

private:
    std::string saved_cwd_;
};

// The model's drawing caches of a layer of the skin and of a Menu of the skin (a layer's menu or a
// keyboard layout), found by where the record stands in the model. Fails the test for a record
// the model does not hold.
LayerCache& cache_of(const Layer& layer);
MenuCache& cache_of(const Menu& menu);
// The same for what a Menu of the skin lists and where a Layer or a Floater of the skin stands.
Listing& listing_of(const Menu& menu);
LayerPlace& place_of(const Layer& layer);
Place& place_of(const Floater& floater);
// The Menu at the indexes, as a command hands it to the operation it names. Fails the test where
// they name none.
MenuHandle named(int layer, int menu);

// A Menu that is not the skin's, with its Listing beside it: handed to what takes a Menu and its
// Listing as both.
struct ListedMenu : Menu, Listing {
    ListedMenu() = default;
    ListedMenu(const Menu& menu) : Menu(menu), Listing(empty_listing(menu)) {}
};
inline Listing& listing_of(ListedMenu& menu) { return menu; }
inline const Listing& listing_of(const ListedMenu& menu) { return menu; }

// What a step wrote on stderr and on stdout.
struct Logs {
    std::string err;
    std::string out;
};
Logs capture_logs(const std::function<void()>& step);

// Writes text to a file, making its folders.
void write_file(const std::string& path, const std::string& text);
std::string read_file(const std::string& path);
// A 32-bit surface with alpha, filled with one colour.
SDL_Surface* make_surface(int w, int h, Uint8 r, Uint8 g, Uint8 b, Uint8 a = 255);
// Saves a surface of w x h in one colour as an image file that IMG_Load reads (BMP data; the
// loader looks at the content, not the name).
void save_image(const std::string& path, int w, int h, Uint8 r = 200, Uint8 g = 100, Uint8 b = 50);
// Whether two surfaces hold the same pixels: the same size and pixel size, row by row (two
// absent surfaces are the same, one absent and one not are not).
bool same_pixels(SDL_Surface* a, SDL_Surface* b);
// A Font with DejaVu Sans at the size, white on black, in the mode.
Font make_font(int size = 12, int mode = 2);
// The colour of the screen pixel (x, y) as red, green, blue.
SDL_Color screen_rgb(int x, int y);
// A key-down event and a joystick button-down event of joystick 0, as SDL's queue gives them.
SDL_Event key_event(SDLKey key, SDLMod mod = KMOD_NONE);
SDL_Event button_event(Uint8 button);
// Pushes a key-down event into SDL's queue.
void push_key(SDLKey key, SDLMod mod = KMOD_NONE);
void push_key_up(SDLKey key);
// Pushes a joystick button-down event of joystick 0.
void push_button(Uint8 button);
void push_button_up(Uint8 button);
void push_quit();

// Lays out the bundled installation with scripts/layout.sh in destination; any program stands in
// for the binary. False when the script failed.
bool lay_out(const std::string& destination);

// A fresh model, platform and recording (its clock at 1000 ms) for a start of the installation in
// base_dir, on the screen the test opened, cleared.
void fresh_start(const std::string& base_dir);
// The screen's pixels as a hash, to tell two screens apart.
std::uint64_t screen_hash(SDL_Surface* screen);
