#include "hw/joystick.h"
#include "shell/letter_jump.h"
#include "shell/main_loop.h"
#include "shell/shell_fixture.h"

#include "render/menu_render.h"
#include "render/primitives.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include <string>
#include <vector>

namespace {

using LetterJumpTest = ShellTest;

// Every entry is a plain FT_File, ".." included, so only the name can decide its initial.
ContentItem entry(const std::string& name) {
    ContentItem item;
    item.kind = FT_File;
    item.set_filename(name);
    return item;
}

TEST_F(LetterJumpTest, TheTargetIsTheFirstEntryOfTheNearestInitialAtOrAfterTheLetter) {
    std::vector<ContentItem> content;
    // The names are in order without regard to case, so a target can be read off as a position:
    // ".." is 0 and "zebra" is 6.
    for (const char* name : {"..", "2048", "apple", "Avocado", "cherry", "Date", "zebra"}) content.push_back(entry(name));
    struct Case {
        char letter;
        int target;
    };
    const Case cases[] = {
        {'#', 0},  // ".." and digits are "#"
        {'A', 2},  // case does not count
        {'B', 4},  // no B: the first C
        {'D', 5},
        {'E', 6},  // up to Z
        {'Z', 6},
    };
    for (const Case& c : cases) {
        // jump_target takes a position in kJumpLetters, not a character: '#' is 0, 'A' is 1 and
        // 'Z' is 26.
        const int letter = static_cast<int>(std::string(kJumpLetters).find(c.letter));
        EXPECT_EQ(jump_target(content, letter), c.target) << c.letter;
    }
    // Without "zebra" the last entry is "Date" at 5, so Z has nothing at or after it and falls
    // back to that.
    content.pop_back();
    EXPECT_EQ(jump_target(content, 26), 5) << "every initial before Z: the last entry";
    EXPECT_EQ(jump_target({}, 3), -1);
    EXPECT_EQ(jump_letter_of(""), 0);
    EXPECT_EQ(jump_letter_of("_x"), 0);
    EXPECT_EQ(jump_letter_of("q"), 17);
}

TEST_F(LetterJumpTest, LatinLettersWithDiacriticsGoUnderTheirLetterAndOtherScriptsUnderHash) {
    const std::pair<const char*, char> cases[] = {
        {"\xC3\x89" "clair", 'E'},          // "Éclair"
        {"\xC3\xA4rger", 'A'},              // "ärger"
        {"\xC3\x84rger", 'A'},              // "Ärger"
        {"\xC5\xBB" "ubr", 'Z'},            // "Żubr", Latin Extended-A
        {"\xC3\x9F", 'S'},                  // "ß"
        {"\xC9" "clair", 'E'},               // "Éclair" in Latin-1: still shown and sorted as É
        {"\xCE\xA9mega", '#'},              // Greek
        {"\xD0\xAF" "блоко", '#'},          // Cyrillic
        {"\xE6\x97\xA5\xE6\x9C\xAC", '#'},  // "日本"
        {"\xF0\x9F\x98\x80", '#'},        // an emoji
        {"\xC3\x97", '#'},                  // the multiplication sign among Latin-1's letters
    };
    for (const auto& [name, initial] : cases)
        EXPECT_EQ(kJumpLetters[jump_letter_of(name)], initial) << name;
}

// An entry with a label (a game list's name) is under its label's initial, not its file's: the
// grid lights the letter the jump goes to.
TEST_F(LetterJumpTest, ALabelledEntryIsUnderItsLabelsInitial) {
    ContentItem mario = entry("smb.gpe");
    mario.texts = mario.texts.relabelled("Mario");
    const std::vector<ContentItem> content = {entry("apple"), mario};
    const int m = 13, s = 19;
    EXPECT_EQ(jump_letters_present(content), (1u << 1) | (1u << m));
    EXPECT_EQ(jump_target(content, m), 1);
    EXPECT_EQ(jump_target(content, s), 1) << "no S: the last entry";
}

// The moves pass over initials without entries in the way they go, running round.
TEST_F(LetterJumpTest, InitialsWithoutEntriesArePassedOver) {
    model.config.sort = ListingOrder::Name;
    model.shell.current_layer = kBookmarkLayer;
    Menu& m = menu(kBookmarkLayer);
    for (const char* name : {"2048", "apple", "\xC3\x89" "clair", "mango", "zebra"})
        listing_of(m).content.push_back(entry(name));
    EXPECT_EQ(jump_letters_present(listing_of(m).content),
              (1u << 0) | (1u << 1) | (1u << 5) | (1u << 13) | (1u << 26));
    listing_of(m).selected_index = 1;
    handle_press(key_event(SDLK_RETURN));
    ASSERT_EQ(model.shell.letter_jump.letter, 1);
    struct Step {
        SDLKey key;
        char letter;
        int selected;
    };
    const Step steps[] = {
        {SDLK_RIGHT, 'E', 2}, {SDLK_RIGHT, 'M', 3}, {SDLK_RIGHT, 'Z', 4},
        {SDLK_RIGHT, '#', 0},  // running round
        {SDLK_LEFT, 'Z', 4},
        {SDLK_UP, 'M', 3},     // Z - 9 is Q, which has none: on back to M
        {SDLK_DOWN, 'Z', 4},   // M + 9 is V: on to Z
        {SDLK_f, 'E', 2},      // Z + 3 runs round to B: on to E
        {SDLK_a, 'A', 1},      // E - 3 is B: on back to A
    };
    for (const Step& step : steps) {
        handle_press(key_event(step.key));
        EXPECT_EQ(kJumpLetters[model.shell.letter_jump.letter], step.letter) << SDL_GetKeyName(step.key);
        EXPECT_EQ(listing_of(m).selected_index, step.selected) << SDL_GetKeyName(step.key);
    }
    // The listing rendered again while the grid is open: the grid and the moves know its new initial.
    std::vector<ContentItem>& content = listing_of(m).content;
    content.insert(content.begin() + 2, entry("banana"));
    render_menu_contents(m, listing_of(m), cache_of(m), model.frame.contents_changes);
    EXPECT_EQ(open_jump_letters(), (1u << 0) | (1u << 1) | (1u << 2) | (1u << 5) | (1u << 13) | (1u << 26));
    handle_press(key_event(SDLK_RIGHT));
    EXPECT_EQ(kJumpLetters[model.shell.letter_jump.letter], 'B');
    EXPECT_EQ(listing_of(m).selected_index, 2);
}

// 100,000 sorted names: some digits, then each initial, in runs of uneven length.
std::vector<ContentItem> hundred_thousand() {
    std::vector<ContentItem> content;
    content.push_back(entry(".."));
    int n = 1;
    for (int letter = 0; letter < kJumpLetterCount; ++letter) {
        const int run = letter == kJumpLetterCount - 1 ? 100000 - n : 1000 + letter * 97;
        const std::string stem = letter == 0 ? std::string("1") : std::string(1, static_cast<char>('a' + letter - 1));
        for (int i = 0; i < run; ++i, ++n) content.push_back(entry(stem + std::to_string(100000 + i)));
    }
    return content;
}

// The presses from one initial to another: START, then round 27 at most one each of a row (9),
// L or R (3) and Left or Right (1).
std::vector<SDLKey> presses_between(int from, int to) {
    // The remainder of a negative number is negative in C++, hence the second wrap: from 26 to 0
    // gives -26, then 1. Distances over 13 go the other way round, so 0 to 26 is one step back.
    int d = ((to - from) % 27 + 27) % 27;
    if (d > 13) d -= 27;
    std::vector<SDLKey> keys = {SDLK_RETURN};
    for (auto [size, forward, back] : {std::tuple{9, SDLK_DOWN, SDLK_UP}, std::tuple{3, SDLK_f, SDLK_a},
                                       std::tuple{1, SDLK_RIGHT, SDLK_LEFT}}) {
        // Rounding to the nearest multiple, away from zero, keeps what is left small: at most 4
        // after the rows and 1 after the threes, so no key is needed twice. A distance of 5
        // becomes 9 - 3 - 1: Down, L, Left.
        int times = (d + (d >= 0 ? size / 2 : -(size / 2))) / size;
        d -= times * size;
        if (times > 0) keys.push_back(forward);
        if (times < 0) keys.push_back(back);
    }
    return keys;
}

TEST_F(LetterJumpTest, AnyInitialOfAHundredThousandEntriesIsReachedFromAnyInFourPresses) {
    model.config.sort = ListingOrder::Name;
    model.shell.current_layer = kFileManagerLayer;
    Menu& m = menu(kFileManagerLayer);
    listing_of(m).content = hundred_thousand();
    ASSERT_EQ(listing_of(m).content.size(), 100000u);
    std::vector<int> first(kJumpLetterCount, -1);
    for (int letter = 0; letter < kJumpLetterCount; ++letter)
        first[letter] = jump_target(listing_of(m).content, letter);
    std::size_t most = 0;
    for (int from = 0; from < kJumpLetterCount; ++from) {
        for (int to = 0; to < kJumpLetterCount; ++to) {
            listing_of(m).selected_index = first[from] + 5;  // anywhere in the initial's run
            const int at = jump_letter_of(
                listing_of(m).content[static_cast<std::size_t>(listing_of(m).selected_index)].filename());
            const std::vector<SDLKey> keys = presses_between(at, to);
            most = std::max(most, keys.size());
            for (SDLKey k : keys) handle_press(key_event(k));
            ASSERT_TRUE(model.shell.letter_jump.open);
            EXPECT_EQ(model.shell.letter_jump.letter, to) << "from " << kJumpLetters[at] << " to " << kJumpLetters[to];
            EXPECT_EQ(listing_of(m).selected_index, first[to])
                << "from " << kJumpLetters[from] << " to " << kJumpLetters[to];
            handle_press(key_event(SDLK_c));  // B keeps it and closes
            ASSERT_FALSE(model.shell.letter_jump.open);
            EXPECT_EQ(listing_of(m).selected_index, first[to]);
        }
    }
    EXPECT_LE(most, 4u);
}

TEST_F(LetterJumpTest, XPutsTheSelectionBackAndTheJumpIsOnlyForListingsSortedByName) {
    model.config.sort = ListingOrder::Name;
    model.shell.current_layer = kBookmarkLayer;
    Menu& m = menu(kBookmarkLayer);
    for (const char* name : {"alpha", "beta", "gamma", "kilo"}) listing_of(m).content.push_back(entry(name));
    listing_of(m).selected_index = 1;
    SDL_Event start{};
    start.type = SDL_JOYBUTTONDOWN;
    start.jbutton.button = kButtonStart;
    handle_press(start);
    ASSERT_TRUE(model.shell.letter_jump.open);
    EXPECT_EQ(model.shell.letter_jump.letter, 2) << "opens on the selected entry's initial, B";
    handle_press(key_event(SDLK_RIGHT));  // C to F have none: G
    EXPECT_EQ(model.shell.letter_jump.letter, 7);
    EXPECT_EQ(listing_of(m).selected_index, 2);
    handle_press(key_event(SDLK_DOWN));  // P and every initial after it have none: round to A
    EXPECT_EQ(model.shell.letter_jump.letter, 1);
    EXPECT_EQ(listing_of(m).selected_index, 0);
    handle_press(key_event(SDLK_x));
    EXPECT_FALSE(model.shell.letter_jump.open);
    EXPECT_EQ(listing_of(m).selected_index, 1) << "the selection it opened on";
    handle_press(key_event(SDLK_RIGHT));
    EXPECT_EQ(listing_of(m).selected_index, 2) << "closed, the stick moves the selection again";

    // Unsorted listings, and menus that are not listings, have no jump.
    struct Case {
        const char* what;
        ListingOrder sort;
        int layer;
    };
    for (const Case& c : {Case{"unsorted", ListingOrder::None, kBookmarkLayer},
                          Case{"the top menu", ListingOrder::Name, kTopLayer},
                          Case{"the context menu", ListingOrder::Name, kContextLayer}}) {
        model.config.sort = c.sort;
        model.shell.current_layer = c.layer;
        fill(listed(c.layer), 3);
        handle_press(key_event(SDLK_RETURN));
        EXPECT_FALSE(model.shell.letter_jump.open) << c.what;
    }
}

TEST_F(LetterJumpTest, TheGridShowsInTheFrameWhileChoosing) {
    model.config.sort = ListingOrder::Name;
    model.shell.current_layer = kBookmarkLayer;
    Menu& m = menu(kBookmarkLayer);
    // A pure red highlight makes the chosen box countable on the screen. The zero count before
    // opening shows that nothing else drawn here has that colour.
    m.selected.background = SDL_Color{255, 0, 0, 0};
    for (const char* name : {"alpha", "beta"}) listing_of(m).content.push_back(entry(name));
    SDL_Surface* screen = platform.screen;
    auto red_pixels = [&] {
        int red = 0;
        // SDL requires the lock around direct pixel access on surfaces that need it, so the reads
        // stay between lock and unlock.
        SDL_LockSurface(screen);
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 320; ++x) {
                Uint8 r, g, b;
                SDL_GetRGB(get_pixel(screen, x, y), screen->format, &r, &g, &b);
                // Limits instead of exact values leave room for the rounding of the screen's pixel
                // format.
                if (r > 200 && g < 50 && b < 50) ++red;
            }
        SDL_UnlockSurface(screen);
        return red;
    };
    run_pass();
    run_pass();
    EXPECT_EQ(red_pixels(), 0);
    push_key(SDLK_RETURN);
    push_key_up(SDLK_RETURN);
    run_pass();
    EXPECT_TRUE(model.shell.letter_jump.open);
    EXPECT_GT(red_pixels(), 100) << "the chosen initial's box";
    push_key(SDLK_c);
    push_key_up(SDLK_c);
    // This skin has no background: the screen keeps what no layer covers.
    SDL_FillRect(screen, nullptr, 0);
    // The fill above already removes the red, so a zero count alone would prove nothing. The
    // higher composed count shows that a new frame was made after it, without the grid.
    const unsigned composed = model.frame.composed;
    run_pass();
    EXPECT_GT(model.frame.composed, composed);
    EXPECT_EQ(red_pixels(), 0) << "closed, the grid is gone";
}

// Ctrl+"c" quits in every mode of the main loop: with the letter jump open too, where it also
// closes the jump as B would.
TEST_F(LetterJumpTest, CtrlCQuitsWhileTheJumpIsOpen) {
    model.config.sort = ListingOrder::Name;
    model.shell.current_layer = kBookmarkLayer;
    for (const char* name : {"alpha", "beta"}) listing_of(menu(kBookmarkLayer)).content.push_back(entry(name));
    run_pass();
    push_key(SDLK_RETURN);
    push_key_up(SDLK_RETURN);
    run_pass();
    ASSERT_TRUE(model.shell.letter_jump.open);
    // The same key without Ctrl only closes the jump, so the modifier on the key press is what
    // makes this a quit.
    push_key(SDLK_c, KMOD_LCTRL);
    push_key_up(SDLK_c);
    run_pass();
    EXPECT_TRUE(model.shell.quit);
    EXPECT_FALSE(model.shell.letter_jump.open);
}

}  // namespace
