// The on-screen keyboard: its presses fed as events straight to the editing state, and its loop
// driven with pushed events. In the loop the clock is held, so no press repeats and every run is
// the same; the edited text and where the cursor stands are read from the returned text, in which
// a marker key has been typed at the cursor.
#include "content/menu_contents.h"
#include "hw/joystick.h"
#include "hw/quit_request.h"
#include "render/menu_render.h"
#include "render/osk.h"
#include "render/primitives.h"
#include "shell/keyboard.h"
#include "support/test_support.h"

#include <climits>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace {

// The label is taken from the data before the data is moved into the command; the other way round
// it would be read from an emptied vector. Without data the id serves as the label.
Command key(const std::string& id, std::vector<std::string> data) {
    Command command;
    command.id = id;
    command.label = data.empty() ? id : data[0];
    command.data = std::move(data);
    return command;
}

// The one string is both the label and the text typed, so a key made with "" has an empty label
// too.
Command type_key(const std::string& text) { return key("OSK_KEY", {text}); }
// The first string names the command and the rest are its arguments: {"OSK_LAYOUT", "1", "0"} asks
// for layout 1 with revert 0.
Command command_key(std::vector<std::string> data) { return key("OSK_COMMAND", std::move(data)); }

// A layout whose keys keep_layout lists and renders, as after its first showing.
Menu built_layout(std::vector<Command> keys, int per_row = 4) {
    Menu layout;
    Behavior behavior;
    // The number of keys in a row, which is how far Up and Down move: with 10, Down leads from key
    // 5 to key 15.
    behavior.limits.x = per_row;
    // The size of a key's cell. With the clip starting at (20, 80), key 0 covers x 20 to 59 and y
    // 80 to 99; the pixel tests below count on these numbers.
    behavior.spacing = {40, 20};
    layout.behavior.push_back(std::move(behavior));
    layout.normal = make_font();
    layout.selected = make_font();
    layout.clip = Clip{20, 80, 280, 140};
    layout.command = std::move(keys);
    return layout;
}

// Keeps a built layout as the keyboard's next one, its keys rendered into its cache as after its
// first showing.
void keep_layout(Menu layout) {
    // From here on only the stored menu is used, as the parameter has been moved from. The
    // reference taken next holds until another layout is pushed, which does not happen in this
    // function.
    model.keyboard.push_back(std::move(layout));
    const Menu& kept = model.keyboard.back();
    // The log of the building is caught and dropped. Googletest allows one capture of stderr at a
    // time, so a test calls keep_layout before it starts its own.
    testing::internal::CaptureStderr();
    // The keys go into the listing first, because the rendering draws what the listing holds.
    add_menu_commands(listing_of(kept), kept);
    render_menu_contents(kept, listing_of(kept), cache_of(kept), model.frame.contents_changes);
    testing::internal::GetCapturedStderr();
}

// A layout as the keyboard file gives it: its keys not yet in its content list, nothing rendered.
Menu fresh_layout(std::vector<Command> keys) {
    Menu layout;
    MenuCache layout_cache;
    layout.behavior.emplace_back();
    // The same cells and clip as in built_layout, so a pixel position means the same key in both
    // kinds of layout.
    layout.behavior.back().spacing = {40, 20};
    layout.normal = make_font();
    layout.selected = make_font();
    layout.clip = Clip{20, 80, 280, 140};
    layout.command = std::move(keys);
    return layout;
}

// Keys of the text layout, by position.
enum TextKey { kX, kAB, kDone, kLeft, kRight, kBackspace, kSpace, kMarker, kEmpty, kNoData, kUnknown, kOtherId, kBare };

// The order here must match TextKey entry for entry, since tests name a key by its position. A key
// added in only one of the two shifts every key after it, and the tests then press the wrong ones.
Menu text_layout() {
    return built_layout({
        type_key("x"),
        type_key("ab"),
        command_key({"DONE"}),
        command_key({"LEFT"}),
        command_key({"RIGHT"}),
        command_key({"BACKSPACE"}),
        command_key({"SPACE"}),
        type_key("^"),
        type_key(""),
        key("OSK_KEY", {}),
        command_key({"NOPE"}),
        key("OTHER", {"q"}),
        key("OSK_COMMAND", {}),
    });
}

// Keys of each of the three switching layouts; key 0 types the layout's own number.
enum SwitchKey { kOwnNumber, kFinish, kShift, kLock, kToggle12, kLayoutTooHigh, kToggleTooHigh, kLayoutShort };

// The order must match SwitchKey. The layouts differ only in the text of key 0, so a position such
// as kFinish is good in whichever layout is shown, and the typed digits tell which layout took
// each press.
Menu switching_layout(int number) {
    return built_layout({
        type_key(std::to_string(number)),
        command_key({"DONE"}),
        command_key({"OSK_LAYOUT", "1", "1"}),
        command_key({"OSK_LAYOUT", "1", "0"}),
        command_key({"OSK_LAYOUT_TOGGLE", "1", "2"}),
        command_key({"OSK_LAYOUT", "9", "0"}),
        command_key({"OSK_LAYOUT_TOGGLE", "0", "7"}),
        command_key({"OSK_LAYOUT", "1"}),
    });
}

// Pushes the events that press keys, following each layout's selection as the keyboard will.
class Driver {
public:
    // Copies the selections as they stand now, so a Driver is made after the layouts are in
    // model.keyboard. Made earlier it would have no entry for them, and press would index past the
    // end.
    Driver() {
        for (const Menu& layout : model.keyboard) selection_.push_back(listing_of(layout).selected_index);
    }
    // Walks right to key k of the current layout and presses B; then_layout is the layout the
    // press is expected to show.
    void press(int k, int then_layout = -1) {
        // Counted from the commands and not from the listing's content, which is still empty for a
        // layout that has not been shown yet.
        const int count = static_cast<int>(model.keyboard[static_cast<std::size_t>(layout_)].command.size());
        int& selected = selection_[static_cast<std::size_t>(layout_)];
        // Walks right only and relies on the selection wrapping from the last key to the first.
        // From kMarker (7) to kDone (2) among 13 keys that is 8 presses. The loop ends only if k
        // is a position in this layout.
        while (selected != k) {
            push_key(SDLK_RIGHT);
            selected = (selected + 1) % count;
        }
        // The press is only queued; the keyboard reads it when edit runs. That is why the Driver
        // has to work out the selection and the layout ahead of time.
        push_button(kButtonB);
        // A wrong then_layout makes the later walks start from another layout's selection, so they
        // end on other keys than the ones named.
        if (then_layout >= 0) layout_ = then_layout;
    }
    // Leaves the selection alone, as these buttons act wherever it stands; only the layout may
    // change, as with Y.
    void button(Uint8 b, int then_layout = -1) {
        push_button(b);
        if (then_layout >= 0) layout_ = then_layout;
    }
    void key(SDLKey k, int then_layout = -1) {
        push_key(k);
        if (then_layout >= 0) layout_ = then_layout;
    }

private:
    // One entry for each layout, because a layout keeps its selection while another is shown.
    // After kShift (2) and a return to layout 0, the walk to key 0 among 8 keys takes 6 presses.
    std::vector<int> selection_;
    int layout_ = 0;
};

class KeyboardTest : public SdlTest {
protected:
    void SetUp() override {
        SdlTest::SetUp();
        recording().tick = 1000;
    }
    std::optional<std::string> edit(const std::string& initial, const std::string& title = "") {
        return edit_text(screen(), initial, model.skin.dialog, model.keyboard, model.listings.keyboard,
                         model.drawing.keyboard, title);
    }
};

// The steps only fill the queue, before the keyboard opens. An expected nullopt stands for a
// cancel, which is not the same as finishing with an empty text.
struct TextCase {
    const char* name;
    std::string initial;
    std::function<void(Driver&)> steps;
    std::optional<std::string> expected;
};

// Types the marker at the cursor and finishes.
void mark_and_finish(Driver& d) {
    d.press(kMarker);
    d.press(kDone);
}

TEST_F(KeyboardTest, EditsTheTextAtTheCursor) {
    // The longest text the keyboard holds. The last rows test this limit: 3000 characters are cut
    // to 2047, a full text takes nothing more, and with 2046 only the "a" of "ab" still fits.
    const std::string full(2047, 'y');
    // The cursor starts behind the initial text. With "xy", two L presses bring it to 0, "ab"
    // makes "abxy" with the cursor at 1, and the marker gives "a^bxy". Key a on "hello" deletes
    // the "o" and steps once more to 3, hence "hel^l", while button A stays at 4, hence "hell^".
    const std::vector<TextCase> cases = {
        {"a key types at the end", "name me", [](Driver& d) { d.press(kX); mark_and_finish(d); }, "name mex^"},
        {"a longer text moves the cursor by one", "xy",
         [](Driver& d) { d.button(kButtonL); d.button(kButtonL); d.press(kAB); mark_and_finish(d); }, "a^bxy"},
        {"key a deletes and moves left", "hello", [](Driver& d) { push_key(SDLK_a); mark_and_finish(d); }, "hel^l"},
        {"button A only deletes", "hello", [](Driver& d) { d.button(kButtonA); mark_and_finish(d); }, "hell^"},
        {"BACKSPACE deletes before the cursor", "hello",
         [](Driver& d) { d.button(kButtonL); d.press(kBackspace); mark_and_finish(d); }, "hel^o"},
        {"BACKSPACE at 0", "ab",
         [](Driver& d) { d.button(kButtonL); d.button(kButtonL); d.press(kBackspace); mark_and_finish(d); }, "^ab"},
        {"button A at 0", "ab",
         [](Driver& d) { d.button(kButtonL); d.button(kButtonL); d.button(kButtonA); mark_and_finish(d); }, "^ab"},
        {"LEFT at 0", "ab",
         [](Driver& d) { d.press(kLeft); d.press(kLeft); d.press(kLeft); mark_and_finish(d); }, "^ab"},
        {"button L at 0", "ab",
         [](Driver& d) { d.button(kButtonL); d.button(kButtonL); d.button(kButtonL); mark_and_finish(d); }, "^ab"},
        {"RIGHT at the end", "ab", [](Driver& d) { d.press(kRight); mark_and_finish(d); }, "ab^"},
        {"button R at the end", "ab", [](Driver& d) { d.button(kButtonR); mark_and_finish(d); }, "ab^"},
        {"RIGHT and R move right", "abc",
         [](Driver& d) {
             // From 3 back to 0; then the RIGHT key leads to 1 and f, which acts as button R, to
             // 2, so the marker lands before the "c".
             for (int i = 0; i < 3; ++i) d.button(kButtonL);
             d.press(kRight);
             push_key(SDLK_f);
             mark_and_finish(d);
         },
         "ab^c"},
        {"SPACE types a blank", "ab", [](Driver& d) { d.press(kSpace); mark_and_finish(d); }, "ab ^"},
        {"the stick click types a blank", "ab",
         [](Driver& d) { d.button(kButtonL); d.button(kButtonStickClick); mark_and_finish(d); }, "a ^b"},
        {"key 5 types a blank", "ab", [](Driver& d) { push_key(SDLK_5); mark_and_finish(d); }, "ab ^"},
        {"keys that do nothing", "ab",
         [](Driver& d) {
             // A typing key without data, a command name the keyboard does not know, an id it does
             // not know and a command key without data: each must leave both the text and the
             // cursor as they were.
             for (int k : {kNoData, kUnknown, kOtherId, kBare}) d.press(k);
             mark_and_finish(d);
         },
         "ab^"},
        {"an empty key text leaves the cursor in the text", "ab",
         [](Driver& d) { d.press(kEmpty); d.press(kEmpty); mark_and_finish(d); }, "ab^"},
        // The front-end is ending: a half-typed name is never put in place.
        {"a quit cancels", "ab", [](Driver& d) { d.press(kX); push_quit(); }, std::nullopt},
        {"a quit cancels also before DONE", "ab", [](Driver& d) { d.press(kX); push_quit(); d.press(kDone); },
         std::nullopt},
        {"X cancels", "ab", [](Driver& d) { d.press(kX); push_key(SDLK_x); }, std::nullopt},
        {"button X cancels", "ab", [](Driver& d) { d.button(kButtonX); }, std::nullopt},
        {"B on DONE and X in one pass", "ab", [](Driver& d) { d.press(kDone); d.button(kButtonX); }, std::nullopt},
        {"X and then DONE in one pass", "ab", [](Driver& d) { push_key(SDLK_x); d.press(kDone); }, std::nullopt},
        {"a full text takes no more", full, [](Driver& d) { d.press(kX); d.press(kSpace); d.press(kDone); }, full},
        {"what does not fit is left out", std::string(2046, 'y'),
         [](Driver& d) { d.press(kAB); d.press(kDone); }, std::string(2046, 'y') + "a"},
        {"a longer initial text is cut", std::string(3000, 'y'), [](Driver& d) { d.press(kDone); }, full},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.name);
        platform.quit_requested = 0;  // a quit case's request stands, as in the front-end
        model.keyboard.clear();
        keep_layout(text_layout());
        // Made after the layout is kept and before the steps, so that it starts from the selection
        // the keyboard will find.
        Driver driver;
        c.steps(driver);
        testing::internal::CaptureStderr();
        const std::optional<std::string> result = edit(c.initial);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(result, c.expected);
        SDL_Event left;
        // The events behind a DONE or an X must be used up too; left over, they would be read by
        // the next case as its first presses.
        EXPECT_EQ(SDL_PollEvent(&left), 0) << "events were left in the queue";
    }
}

// From "ab", LEFT and RIGHT bring the cursor back to the end, BACKSPACE removes the "b" and SPACE
// adds a blank, which gives "a ". The expected lines follow each other directly, so the Driver's
// walks between the keys must log nothing.
TEST_F(KeyboardTest, CommandKeysWriteTheirLogLines) {
    keep_layout(text_layout());
    Driver d;
    d.press(kLeft);
    d.press(kRight);
    d.press(kBackspace);
    d.press(kSpace);
    d.press(kDone);
    testing::internal::CaptureStderr();
    EXPECT_EQ(edit("ab"), "a ");
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("OSK Main Loop:\n*** LEFT\n*** RIGHT\n*** BACKSPACE\n*** SPACE\n*** OSK_DONE\n"), std::string::npos)
        << log;
}

// The expected text reads as the list of layouts that took a press of kOwnNumber, in order: "10"
// means layout 1 and then layout 0.
struct SwitchCase {
    const char* name;
    std::function<void(Driver&)> steps;
    std::string expected;
    const char* log_line;  // a line the switches must have written, or nullptr
};

TEST_F(KeyboardTest, SwitchesLayouts) {
    const std::vector<SwitchCase> cases = {
        {"a shift comes back after one typed key",
         [](Driver& d) {
             // The last "1" of the shift's data arms the revert, so the digit typed in layout 1 is
             // also what brings layout 0 back.
             d.press(kShift, 1);
             d.press(kOwnNumber, 0);
             d.press(kOwnNumber);
         },
         "10", "*** OSK_LAYOUT\n*** LAYOUT: 1 REVERT: 1\n"},
        {"a switch without revert stays",
         [](Driver& d) {
             // With revert 0 typing does not lead back, so both digits come from layout 1.
             d.press(kLock, 1);
             d.press(kOwnNumber);
             d.press(kOwnNumber);
         },
         "11", "*** LAYOUT: 1 REVERT: 0\n"},
        {"a toggle of 1 and 2 goes 0, 1, 2, 1",
         [](Driver& d) {
             // From layout 0, which is neither of the pair, the toggle goes to the first one
             // named; after that it swaps the two.
             d.press(kToggle12, 1);
             d.press(kOwnNumber);
             d.press(kToggle12, 2);
             d.press(kOwnNumber);
             d.press(kToggle12, 1);
             d.press(kOwnNumber);
         },
         "121", "*** OSK_LAYOUT_TOGGLE\n*** LAYOUT: 2 REVERT: 0\n"},
        {"a toggle disarms the shift",
         [](Driver& d) {
             // Were the revert still armed, the first "2" would lead away from layout 2 and the
             // second could not be typed there.
             d.press(kShift, 1);
             d.press(kToggle12, 2);
             d.press(kOwnNumber);
             d.press(kOwnNumber);
         },
         "22", nullptr},
        {"a switch types nothing in the layout it shows",
         [](Driver& d) {
             // The press that switches must not act again on the selected key of the layout it
             // shows; otherwise a digit would turn up in the text.
             d.press(kShift, 1);
             d.press(kToggle12, 2);
             d.press(kToggle12, 1);
         },
         "", nullptr},
        {"layouts that do not exist are not switched to",
         [](Driver& d) {
             // Layouts 9 and 7 are beyond the three kept, and the last key lacks its revert value.
             // Layout 0 stays after each of them, so three zeros are typed.
             d.press(kLayoutTooHigh);
             d.press(kOwnNumber);
             d.press(kToggleTooHigh);
             d.press(kOwnNumber);
             d.press(kLayoutShort);
             d.press(kOwnNumber);
         },
         "000", nullptr},
        {"Y swaps layouts 0 and 1 and leads from 2 to 0",
         [](Driver& d) {
             // The first Y goes from 0 to 1, and key s does the same as Y and goes back. The
             // toggles then lead over 1 to 2, from where Y returns to 0 and not to 1.
             d.button(kButtonY, 1);
             d.press(kOwnNumber);
             d.key(SDLK_s, 0);
             d.press(kOwnNumber);
             d.press(kToggle12, 1);
             d.press(kToggle12, 2);
             d.button(kButtonY, 0);
             d.press(kOwnNumber);
         },
         "100", nullptr},
    };
    for (const SwitchCase& c : cases) {
        SCOPED_TRACE(c.name);
        model.keyboard.clear();
        for (int n = 0; n < 3; ++n) keep_layout(switching_layout(n));
        Driver driver;
        c.steps(driver);
        // Finishes from whichever layout the steps ended in, so the rows need no DONE of their
        // own.
        driver.press(kFinish);
        testing::internal::CaptureStderr();
        const std::optional<std::string> result = edit("");
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(result, c.expected) << log;
        if (c.log_line) {
            EXPECT_NE(log.find(c.log_line), std::string::npos) << log;
        }
    }
}

// There is no layout 1 to swap to, so Y has to leave layout 0 in place and the next digit is still
// a 0.
TEST_F(KeyboardTest, YWithOneLayoutStaysOnIt) {
    keep_layout(switching_layout(0));
    Driver d;
    d.button(kButtonY);
    d.press(kOwnNumber);
    d.press(kFinish);
    EXPECT_EQ(edit(""), "0");
}

TEST_F(KeyboardTest, NoLayoutsIsACancel) {
    // Nothing is queued here: without layouts the call returns on its own.
    EXPECT_EQ(edit("name me"), std::nullopt);
}

struct MoveCase {
    int from;
    std::function<void()> push;
    int to;
};

// The 35 keys lie in rows of 10, the last one holding keys 30 to 34. Down from 24 reaches 34, but
// from 28 it would reach 38 and goes to key 0, not to the same column of the first row. Up from 3
// would reach -7 and goes to the last key, 34.
TEST_F(KeyboardTest, TheStickMovesOverTheKeysAndWraps) {
    std::vector<Command> keys;
    for (int i = 0; i < 35; ++i) keys.push_back(type_key(std::to_string(i)));
    keep_layout(built_layout(keys, 10));
    const std::vector<MoveCase> cases = {
        {28, [] { push_key(SDLK_DOWN); }, 0},           {3, [] { push_key(SDLK_UP); }, 34},
        {5, [] { push_button(kButtonDown); }, 15},      {15, [] { push_button(kButtonUp); }, 5},
        {24, [] { push_key(SDLK_DOWN); }, 34},          {34, [] { push_key(SDLK_RIGHT); }, 0},
        {0, [] { push_button(kButtonLeft); }, 34},      {7, [] { push_button(kButtonRight); }, 8},
        {0, [] { push_key(SDLK_UP); }, 34},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.from << " to " << c.to);
        // Set in the listing directly, since the keyboard opens with the selection it finds there.
        listing_of(model.keyboard[0]).selected_index = c.from;
        c.push();
        // Queued behind the move, so the move is taken first; leaving does not change the
        // selection.
        push_quit();
        testing::internal::CaptureStderr();
        edit("");
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(listing_of(model.keyboard[0]).selected_index, c.to);
    }
}

TEST_F(KeyboardTest, LayoutsAreBuiltWhenFirstShownAndKept) {
    // Pushed without keep_layout, so that building the keys is left to the first call of edit.
    model.keyboard.push_back(fresh_layout({type_key("x"), type_key("y"), command_key({"DONE"})}));

    // One capture spans the three calls, so the log can show that only one of them built the
    // layout.
    testing::internal::CaptureStderr();
    push_quit();
    edit("");
    push_key(SDLK_RIGHT);
    push_key(SDLK_RIGHT);
    push_quit();
    edit("");
    push_quit();
    edit("");
    const std::string log = testing::internal::GetCapturedStderr();

    const Menu& layout = model.keyboard[0];
    ASSERT_EQ(listing_of(layout).content.size(), 3u);
    EXPECT_EQ(listing_of(layout).content[1].filename(), "y");
    EXPECT_FALSE(cache_of(layout).rendered.empty());
    EXPECT_EQ(listing_of(layout).selected_index, 2) << "the selection is kept from one call to the next";
    const std::size_t adding = log.find("*** ADDING Commands from OSK layout\n");
    // Must stop the test when nothing is found: npos + 1 is 0, and the next search would start
    // again from the beginning of the log.
    ASSERT_NE(adding, std::string::npos) << log;
    EXPECT_EQ(log.find("*** ADDING Commands from OSK layout\n", adding + 1), std::string::npos) << "built once";
    EXPECT_NE(log.find("*** RENDERING OSK\n", adding), std::string::npos) << log;
}

// No release is queued after the B presses, so the button counts as held; with time standing still
// that must not type a second "x".
TEST_F(KeyboardTest, AHeldPressWithAStillClockIsTypedOnceAndNothingIsLeftBehind) {
    keep_layout(text_layout());
    Driver d;
    d.press(kX);
    d.press(kDone);
    EXPECT_EQ(edit(""), "x");
    SDL_Event left;
    EXPECT_EQ(SDL_PollEvent(&left), 0);
}

TEST_F(KeyboardTest, DrawsTheKeyboardOverTheDarkenedScreen) {
    keep_layout(text_layout());
    SDL_FillRect(screen(), nullptr, SDL_MapRGB(screen()->format, 255, 255, 255));
    push_quit();
    testing::internal::CaptureStderr();
    edit("name me");
    testing::internal::GetCapturedStderr();
    const SDL_Color outside = screen_rgb(4, 60);
    const SDL_Color band = screen_rgb(4, 34);
    EXPECT_NEAR(outside.r, 128, 12) << "the screen is drawn at half its brightness";
    EXPECT_NEAR(band.r, 64, 12) << "the text band is darkened once more";
}

// The keys lie over the keyboard's panel, not over a layer: the normal label under the selected
// key is erased with the panel, even while the main screen's current layer has a backing image.
TEST_F(KeyboardTest, TheSelectedKeyIsErasedWithThePanel) {
    keep_layout(text_layout());  // key 0, "x", selected: its cell starts at (20, 80)
    model.skin.layers.resize(1);
    model.shell.current_layer = 0;
    // Green over the whole screen, so erasing the key with the layer's backing instead of the
    // panel would show up as green in its cell.
    cache_of(model.skin.layers[0]).backing.reset(make_surface(320, 240, 0, 255, 0));
    model.skin.layers[0].clip = Clip{0, 0, 320, 240};
    // A red patch in the selected key's cell, right of its short label, and white elsewhere.
    SDL_FillRect(screen(), nullptr, SDL_MapRGB(screen()->format, 255, 255, 255));
    // Covers x 44 to 59 and y 80 to 91, the right end of the cell that starts at (20, 80) and is
    // 40 wide.
    SDL_Rect patch{44, 80, 16, 12};
    SDL_FillRect(screen(), &patch, SDL_MapRGB(screen()->format, 255, 0, 0));
    push_quit();
    testing::internal::CaptureStderr();
    edit("");
    testing::internal::GetCapturedStderr();
    struct Point {
        int x, y;
        int r, g, b;  // the panel there: the screen at half its brightness
    };
    // The first and last points lie in the red patch and the middle one in the white beside it, so
    // a fill with a single colour cannot satisfy them together.
    const Point points[] = {{50, 84, 128, 0, 0}, {36, 84, 128, 128, 128}, {58, 90, 128, 0, 0}};
    for (const Point& p : points) {
        const SDL_Color c = screen_rgb(p.x, p.y);
        EXPECT_NEAR(c.r, p.r, 12) << p.x << "," << p.y;
        EXPECT_NEAR(c.g, p.g, 12) << p.x << "," << p.y << ": not the layer's backing";
        EXPECT_NEAR(c.b, p.b, 12) << p.x << "," << p.y;
    }
}

}  // namespace

namespace {

// Drawn pixels of the text line around the screen's middle (the screen starts black).
int lit_pixels_of_text_line() {
    // The darkening leaves a black screen black, so in these 80 by 16 pixels only the drawn text
    // can pass the threshold.
    int lit = 0;
    for (int y = 30; y < 46; ++y)
        for (int x = 120; x < 200; ++x) lit += screen_rgb(x, y).r > 40 ? 1 : 0;
    return lit;
}

// The skin's dialog with a title font: yellow on dark blue.
Dialog& titled_dialog() {
    Dialog& dialog = model.skin.dialog;
    dialog.label = make_font(12, 2);
    dialog.label.background = SDL_Color{0, 0, 90, 0};
    dialog.label.foreground = SDL_Color{255, 255, 0, 0};
    return dialog;
}

// Over the panel a strip names what is typed, under it a strip shows the keyboard's buttons: the
// screen's own top and bottom rows (its hints, the rate text) no longer show through.
TEST_F(KeyboardTest, TheTitleAndTheButtonsCoverTheScreensOwnTopAndBottom) {
    keep_layout(text_layout());
    titled_dialog().message = model.skin.dialog.label;
    auto strip = [](int y0) {
        int ground = 0, ink = 0, screen_white = 0;
        for (int y = y0; y < y0 + 16; ++y)
            for (int x = 0; x < 320; ++x) {
                const SDL_Color c = screen_rgb(x, y);
                ground += c.r < 10 && c.b > 80 && c.b < 100;
                ink += c.r > 150 && c.g > 150 && c.b < 60;
                screen_white += c.r > 100 && c.b > 100;
            }
        return std::tuple{ground, ink, screen_white};
    };
    for (const std::string title : {"", "Rename documents"}) {
        SCOPED_TRACE(title);
        SDL_FillRect(screen(), nullptr, SDL_MapRGB(screen()->format, 255, 255, 255));
        push_quit();
        testing::internal::CaptureStderr();
        edit("documents", title);
        testing::internal::GetCapturedStderr();
        const auto [top_ground, top_ink, top_white] = strip(0);
        const auto [bottom_ground, bottom_ink, bottom_white] = strip(224);
        EXPECT_EQ(top_white + bottom_white, 0) << "nothing of the screen shows there";
        EXPECT_GT(top_ground, 0);
        EXPECT_EQ(top_ink > 0, !title.empty()) << "the title";
        EXPECT_GT(bottom_ground, 0);
        EXPECT_GT(bottom_ink, 10) << "the buttons";
    }
}

// A followed text is told to its follower as the keyboard opens and after each pass that changed
// it, and the title strip shows what the follower answers, as a panel composed with that title.
TEST_F(KeyboardTest, AFollowedTextRetitlesThePanelAfterEachChange) {
    keep_layout(text_layout());
    const Dialog& dialog = titled_dialog();
    SDL_FillRect(screen(), nullptr, SDL_MapRGB(screen()->format, 255, 255, 255));
    const Surface expected = compose_keyboard_panel(screen(), dialog, "answer 3");
    const Surface first = compose_keyboard_panel(screen(), dialog, "answer 1");
    std::vector<std::string> told;
    // Each answer presses the next key: x (the selection starts on it), then A (delete), then DONE.
    const TextFollower follow = [&](const std::string& text) {
        told.push_back(text);
        if (told.size() == 1) push_button(kButtonB);
        if (told.size() == 2) push_button(kButtonA);
        if (told.size() == 3) {
            push_key(SDLK_RIGHT);
            push_key(SDLK_RIGHT);
            push_button(kButtonB);
        }
        return "answer " + std::to_string(told.size());
    };
    testing::internal::CaptureStderr();
    const std::optional<std::string> typed = edit_text(screen(), "ab", dialog, model.keyboard, model.listings.keyboard,
                                                       model.drawing.keyboard, "Typing", follow);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(typed, "ab");
    EXPECT_EQ(told, (std::vector<std::string>{"ab", "abx", "ab"})) << "not told again when finished";
    int differ = 0, from_first = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 320; ++x) {
            differ += get_pixel(screen(), x, y) != get_pixel(expected.get(), x, y);
            from_first += get_pixel(expected.get(), x, y) != get_pixel(first.get(), x, y);
        }
    EXPECT_EQ(differ, 0) << "the title strip is the panel's with the last answer";
    EXPECT_GT(from_first, 0) << "the two titles look different";
}

// A key and a cancel in one pass: nothing shows and nothing is told; a key and a quit: the pass
// still shows, with the title of what was typed (the quit last, as it ends the front-end).
TEST_F(KeyboardTest, APassEndedByAQuitStillFollowsTheTextAndACancelDoesNot) {
    keep_layout(text_layout());
    for (const bool quit : {false, true}) {
        SCOPED_TRACE(quit ? "quit" : "cancel");
        std::vector<std::string> told;
        const TextFollower follow = [&](const std::string& text) {
            told.push_back(text);
            return text;
        };
        push_button(kButtonB);
        if (quit)
            push_quit();
        else
            push_key(SDLK_x);
        testing::internal::CaptureStderr();
        EXPECT_EQ(edit_text(screen(), "ab", model.skin.dialog, model.keyboard, model.listings.keyboard,
                            model.drawing.keyboard, "", follow),
                  std::nullopt);
        testing::internal::GetCapturedStderr();
        const std::vector<std::string> expected = quit ? std::vector<std::string>{"ab", "abx"} : std::vector<std::string>{"ab"};
        EXPECT_EQ(told, expected);
    }
}

TEST_F(KeyboardTest, TheCursorBlinksBetweenABlankAndABar) {
    keep_layout(text_layout());
    // The blink starts as a blank at time 0 and turns into the bar once more than 500 ms passed:
    // a blink a second, not a flicker.
    int lit[2] = {0, 0};
    const Uint32 ticks[2] = {500, 501};
    for (int i = 0; i < 2; ++i) {
        recording().tick = ticks[i];
        SDL_FillRect(screen(), nullptr, 0);
        push_quit();
        testing::internal::CaptureStderr();
        edit("ab");
        testing::internal::GetCapturedStderr();
        lit[i] = lit_pixels_of_text_line();
    }
    EXPECT_GT(lit[0], 0) << "the text is drawn";
    EXPECT_GT(lit[1], lit[0]) << "the bar adds to the line what the blank does not";
}

}  // namespace

namespace {

// Enough for releases and quits, which the tests expect to be recognised by their type alone.
SDL_Event of_type(Uint8 type) {
    SDL_Event e{};
    e.type = type;
    return e;
}

// A cancel sets both flags and DONE sets only finished, so the caller has to look at cancelled
// before it uses the text.
struct EventCase {
    const char* name;
    std::string initial;
    int selected;  // the key of the text layout under the selection
    std::vector<SDL_Event> events;
    std::string text;
    std::size_t cursor;
    bool finished;
    bool cancelled;
};

// The editing state after the row's events, from its initial text with its key selected.
Editing edited_by(std::vector<Menu> menus, const EventCase& c) {
    std::vector<Listing> keys;
    Layouts layouts = keyboard_layouts(menus, keys);
    keys[0].selected_index = c.selected;
    Editing editing = start_editing(c.initial);
    testing::internal::CaptureStderr();
    for (const SDL_Event& event : c.events) EXPECT_TRUE(take_keyboard_event(editing, layouts, event, 1000));
    testing::internal::GetCapturedStderr();
    return editing;
}

// Each row: the events one after the other, straight to the editing state.
TEST_F(KeyboardTest, EachEventChangesTheTextAndTheCursor) {
    const SDL_Event b = button_event(kButtonB);
    const SDL_Event l = button_event(kButtonL);
    const std::vector<EventCase> cases = {
        {"a key types at the cursor", "name me", kX, {b}, "name mex", 8, false, false},
        {"c presses the key as B does", "name me", kX, {key_event(SDLK_c)}, "name mex", 8, false, false},
        {"a longer text moves the cursor by one", "xy", kAB, {l, l, b}, "abxy", 1, false, false},
        {"key a deletes and moves one more left", "hello", kX, {key_event(SDLK_a)}, "hell", 3, false, false},
        {"button A only deletes", "hello", kX, {button_event(kButtonA)}, "hell", 4, false, false},
        {"BACKSPACE at 0 changes nothing", "ab", kBackspace, {l, l, b}, "ab", 0, false, false},
        {"LEFT and RIGHT", "abc", kLeft, {b, b, key_event(SDLK_f)}, "abc", 2, false, false},
        {"RIGHT at the end changes nothing", "ab", kRight, {b}, "ab", 2, false, false},
        {"the stick click types a blank", "ab", kX, {l, button_event(kButtonStickClick)}, "a b", 2, false, false},
        {"key 5 types a blank", "ab", kX, {key_event(SDLK_5)}, "ab ", 3, false, false},
        {"SPACE types a blank", "ab", kSpace, {b}, "ab ", 3, false, false},
        {"a release changes nothing", "ab", kX, {of_type(SDL_JOYBUTTONUP), of_type(SDL_KEYUP)}, "ab", 2, false, false},
        {"DONE finishes with the text", "ab", kDone, {b}, "ab", 2, true, false},
        {"a quit cancels", "ab", kX, {b, of_type(SDL_QUIT)}, "abx", 3, true, true},
        {"after a quit nothing changes", "ab", kX, {of_type(SDL_QUIT), b, key_event(SDLK_5)}, "ab", 2, true, true},
        {"X cancels", "ab", kX, {button_event(kButtonX)}, "ab", 2, true, true},
        {"after a cancel nothing changes", "ab", kX, {key_event(SDLK_x), b, key_event(SDLK_5)}, "ab", 2, true, true},
        {"B on DONE and X", "ab", kDone, {b, key_event(SDLK_x)}, "ab", 2, true, true},
    };
    for (const EventCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Menu> menus;
        menus.push_back(text_layout());
        const Editing editing = edited_by(std::move(menus), c);
        EXPECT_EQ(editing.text, c.text);
        EXPECT_EQ(editing.cursor, c.cursor);
        EXPECT_EQ(editing.finished, c.finished);
        EXPECT_EQ(editing.cancelled, c.cancelled);
    }
}

TEST_F(KeyboardTest, APressHoldsAndAnyOtherEventLetsGo) {
    std::vector<Menu> menus;
    menus.push_back(text_layout());
    std::vector<Listing> keys;
    Layouts layouts = keyboard_layouts(menus, keys);
    Editing editing = start_editing("");
    // The time handed in with the event, 700, is what the hold records as its start.
    EXPECT_TRUE(take_keyboard_event(editing, layouts, button_event(kButtonB), 700));
    EXPECT_TRUE(editing.repeat.held);
    EXPECT_EQ(editing.repeat.press_time, 700u);
    EXPECT_EQ(editing.repeated.jbutton.button, kButtonB) << "the press a held button repeats";
    EXPECT_TRUE(take_keyboard_event(editing, layouts, of_type(SDL_JOYBUTTONUP), 710));
    EXPECT_FALSE(editing.repeat.held);
}

TEST_F(KeyboardTest, AnOsKLayoutKeyEndsThePassesEventsAndAShiftRevertsAfterOneKey) {
    std::vector<Menu> menus;
    for (int n = 0; n < 3; ++n) menus.push_back(switching_layout(n));
    std::vector<Listing> keys;
    Layouts layouts = keyboard_layouts(menus, keys);
    keys[0].selected_index = kShift;
    Editing editing = start_editing("");
    testing::internal::CaptureStderr();
    // False ends the pass's events, so whatever is queued behind the switch waits until the new
    // layout is the current one.
    EXPECT_FALSE(take_keyboard_event(editing, layouts, button_event(kButtonB), 0)) << "the pass takes no more";
    // If the hold started here, keeping the button down would go on to press a key of the layout
    // just shown.
    EXPECT_FALSE(editing.repeat.held) << "the switch does not start the repeat";
    EXPECT_EQ(editing.layout, 1u);
    EXPECT_TRUE(editing.revert);
    EXPECT_TRUE(take_keyboard_event(editing, layouts, button_event(kButtonB), 0));  // key 0 of layout 1
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(editing.text, "1");
    EXPECT_EQ(editing.layout, 0u);
    // The whole log is compared, so neither the typed key nor the return to layout 0 may write a
    // line.
    EXPECT_EQ(log, "*** OSK_LAYOUT\n*** LAYOUT: 1 REVERT: 1\n");
    // The cursor's sign stands at the cursor's place: first a blank behind the "1", then, with
    // blink at 0 and the cursor at 0, a bar before it.
    EXPECT_EQ(text_line(editing), "1 ");
    editing.blink = 0;
    editing.cursor = 0;
    EXPECT_EQ(text_line(editing), "|1");
}

// The first showing of a layout empties it without the clearing's log lines before adding its
// keys, and a layout without keys is rendered too: it shows the template image, once.
TEST_F(KeyboardTest, TheFirstShowingOfALayoutAddsItsKeysAndRendersEvenNone) {
    save_image(model.paths.template_path, 8, 8, 0, 200, 0);
    model.keyboard.push_back(fresh_layout({type_key("x")}));
    model.keyboard.push_back(fresh_layout({}));

    push_quit();
    testing::internal::CaptureStderr();
    edit("");
    std::string log = testing::internal::GetCapturedStderr();
    // The lines are searched for as one piece, so nothing may be logged between the loop's start
    // and the adding.
    const std::size_t adding = log.find("OSK Main Loop:\n*** ADDING Commands from OSK layout\n*** ADDING COMMAND: x\n");
    EXPECT_NE(adding, std::string::npos) << log;
    EXPECT_NE(log.find("*** RENDERING OSK\n", adding), std::string::npos) << log;
    EXPECT_EQ(log.find("CLEARING MENU CONTENTS"), std::string::npos) << log;

    // The first showing builds the empty layout and the second must only draw it. Each call opens
    // on layout 0 again, so Y is needed both times.
    for (int showing = 0; showing < 2; ++showing) {
        SCOPED_TRACE(showing);
        // Black again, so the green found below was drawn by this call.
        SDL_FillRect(screen(), nullptr, 0);
        push_button(kButtonY);  // to the layout without keys
        push_quit();
        testing::internal::CaptureStderr();
        edit("");
        log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(log.find("*** ADDING Commands from OSK layout\n*** RENDERING OSK\n") != std::string::npos,
                  showing == 0)
            << log;
        EXPECT_FALSE(cache_of(model.keyboard[1]).rendered.empty());
        // Two pixels in from the clip's corner at (20, 80), well inside the 8 by 8 template image.
        const SDL_Color shown = screen_rgb(22, 82);
        EXPECT_TRUE(shown.r < 30 && shown.g > 180 && shown.b < 30) << "the template image at the layout's clip";
    }
}

TEST_F(KeyboardTest, RowsAsLongAsAnIntKeepTheSelectionOnTheKeys) {
    std::vector<Menu> menus;
    menus.push_back(built_layout({type_key("a"), type_key("b"), type_key("c")}, INT_MAX));
    std::vector<Listing> keys;
    Layouts layouts = keyboard_layouts(menus, keys);
    // Right to "b"; Down a row of INT_MAX keys leaves the keys and wraps to the first, Up one
    // wraps to the last. The key there is typed and the keyboard is left with its text.
    Editing editing = start_editing("");
    // After Right the selection is 1, and 1 + INT_MAX does not fit in an int. Overflow of a signed
    // int is undefined in C++, so the move must be worked out without that sum.
    for (SDLKey key : {SDLK_RIGHT, SDLK_DOWN, SDLK_UP, SDLK_c}) take_keyboard_event(editing, layouts, key_event(key), 0);
    EXPECT_EQ(keys[0].selected_index, 2);
    EXPECT_EQ(editing.text, "c");
}

}  // namespace

namespace {

// A signal brings no event: the request alone ends the keyboard, and a name being typed is let go.
TEST_F(KeyboardTest, AQuitRequestWithoutAnEventCancels) {
    // The keys have not been added to a listing here; the first call of edit does that.
    model.keyboard.push_back(text_layout());
    Driver d;
    d.press(kX);
    // The request is not an event and has no place in the queue, so it already stands when the
    // keyboard opens and the DONE queued after it cannot save the text.
    request_quit();
    d.press(kDone);
    testing::internal::CaptureStderr();
    EXPECT_EQ(edit("a.txt"), std::nullopt);
    // A request made before the keyboard opens is honoured as well.
    push_key(SDLK_c);
    EXPECT_EQ(edit("a.txt"), std::nullopt);
    testing::internal::GetCapturedStderr();
}

// Ctrl+C in the window is a quit request as SIGINT is: it does not press the selected key (as B
// would), the name is let go, nothing after it in the pass changes the text, and the front-end ends.
TEST_F(KeyboardTest, CtrlCIsAQuitRequestNotAPress) {
    for (const SDLMod ctrl : {KMOD_LCTRL, KMOD_RCTRL}) {
        SCOPED_TRACE(ctrl == KMOD_LCTRL ? "left Ctrl" : "right Ctrl");
        platform.quit_requested = 0;
        model.keyboard.clear();
        model.keyboard.push_back(text_layout());
        Driver d;
        d.press(kDone);  // DONE is selected: B would put the text in place
        push_key(SDLK_c, ctrl);
        d.press(kDone);
        testing::internal::CaptureStderr();
        EXPECT_EQ(edit("a.txt"), std::nullopt);
        testing::internal::GetCapturedStderr();
        EXPECT_TRUE(quit_requested());
        SDL_Event left;
        EXPECT_EQ(SDL_PollEvent(&left), 0) << "events were left in the queue";
    }
}

}  // namespace

// A UTF-8 name is edited a whole character at a time, so that no step leaves a broken sequence;
// a name that is no UTF-8 is edited a byte at a time, as its Latin-1 characters.
TEST_F(KeyboardTest, TheCursorStepsAndDeletesWholeCharacters) {
    enum { kE, kEA, kBack, kToLeft, kToRight };
    const Menu layout = built_layout({type_key("\xC3\xA9"), type_key("\xC3\xA9"
                                                                     "a"),
                                      command_key({"BACKSPACE"}), command_key({"LEFT"}), command_key({"RIGHT"})});
    const SDL_Event b = button_event(kButtonB);
    const SDL_Event l = button_event(kButtonL);
    const SDL_Event r = button_event(kButtonR);
    const SDL_Event a = button_event(kButtonA);
    const std::string zoe = "Zo\xC3\xAB";            // "Zoë"
    const std::string nihon = "\xE6\x97\xA5\xE6\x9C\xAC";  // two CJK characters of three bytes
    const std::string emoji = "x\xF0\x9F\x98\x80";    // a character of four bytes
    const std::vector<EventCase> cases = {
        {"A deletes the two bytes of a character", zoe, kE, {a}, "Zo", 2, false, false},
        {"L steps over a whole character", zoe, kE, {l}, zoe, 2, false, false},
        {"L and R over three-byte characters", nihon, kE, {l, l, r}, nihon, 3, false, false},
        {"BACKSPACE between them deletes one", nihon, kBack, {l, b}, "\xE6\x9C\xAC", 0, false, false},
        {"A deletes a four-byte character", emoji, kE, {a}, "x", 1, false, false},
        {"a typed character moves the cursor past it", "ab", kE, {l, b}, "a\xC3\xA9" "b", 3, false, false},
        {"a longer text moves past its first character", "", kEA, {b}, "\xC3\xA9" "a", 2, false, false},
        {"a name that is no UTF-8 goes a byte at a time", "caf\xE9", kE, {a, l}, "caf", 2, false, false},
        {"a broken sequence is stepped a byte at a time", "a\xC3", kE, {l, r, a}, "a", 1, false, false},
        {"a character too long for the room is left out", std::string(2046, 'y'), kE, {b}, std::string(2046, 'y'), 2046,
         false, false},
        {"a long name is cut before a character, not in it", std::string(2046, 'y') + "\xC3\xA9", kE, {},
         std::string(2046, 'y'), 2046, false, false},
    };
    for (const EventCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Editing editing = edited_by({layout}, c);
        EXPECT_EQ(editing.text, c.text);
        EXPECT_EQ(editing.cursor, c.cursor);
    }
}
