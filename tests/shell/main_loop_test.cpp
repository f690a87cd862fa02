#include "hw/joystick.h"
#include "hw/quit_request.h"
#include "shell/frame.h"
#include "shell/main_loop.h"
#include "shell/shell_fixture.h"
#include "support/picture_files.h"
#include "support/scripted_prompts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using MainLoopTest = ShellTest;

Command command(const std::string& label) {
    Command c;
    c.label = label;
    return c;
}

// How many times the log holds the text.
int occurrences(const std::string& log, const std::string& text) {
    int n = 0;
    for (auto at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
    return n;
}

TEST_F(MainLoopTest, StartupMenusListCommandsThenGroupsAndFillTheContextMenu) {
    model.config.commands = {command("Files"), command("Settings")};
    Group g;
    g.title = "Games";
    model.config.groups = {g};
    menu(kTopLayer).context = {command("View"), command("About")};
    menu(kContextLayer).context = {command("left from the skin")};
    fill(listed(kContextLayer), 3);
    listed(kGroupLayer).selected_index = 4;
    listed(kFileManagerLayer, 1).selected_index = 2;

    build_startup_menus();

    const auto& top = listed(kTopLayer).content;
    ASSERT_EQ(top.size(), 3u);
    const std::vector<std::pair<std::string, int>> expected = {{"Files", FT_Command}, {"Settings", FT_Command},
                                                               {"Games", FT_Group}};
    for (std::size_t i = 0; i < top.size(); ++i) {
        EXPECT_EQ(top[i].filename(), expected[i].first);
        EXPECT_EQ(top[i].kind, expected[i].second);
    }
    EXPECT_EQ(top[1].index, 1);
    EXPECT_EQ(top[2].index, 0) << "a Group's index is its place in the group list";
    EXPECT_EQ(listed(kGroupLayer).selected_index, 0);
    EXPECT_EQ(listed(kFileManagerLayer, 1).selected_index, 0);

    const Menu& context = menu(kContextLayer);
    ASSERT_EQ(context.context.size(), 1u) << "the skin's record stays as loaded";
    EXPECT_EQ(context.context[0].label, "left from the skin");
    ASSERT_EQ(listing_of(context).content.size(), 2u);
    EXPECT_EQ(listing_of(context).content[0].filename(), "View");
    EXPECT_EQ(listing_of(context).content[1].kind, FT_ContextCommand);
}

// The skin may give the context menu context commands of its own. They are never offered: the
// context menu lists the commands of the menu it was opened from, Y in it does nothing, and a
// rebuild while it has the focus leaves it as it is. The skin's record stays as loaded.
TEST_F(MainLoopTest, TheContextMenusOwnContextCommandsAreNeverOffered) {
    menu(kTopLayer).context = {command("Copy"), command("Delete")};
    menu(kContextLayer).context = {command("its own")};
    auto names = [] {
        std::vector<std::string> listed_names;
        for (const ContentItem& item : listed(kContextLayer).content) listed_names.push_back(item.filename());
        return listed_names;
    };
    const std::vector<std::string> offered = {"Copy", "Delete"};
    testing::internal::CaptureStderr();
    build_startup_menus();
    EXPECT_EQ(names(), offered);

    handle_press(key_event(SDLK_s));
    ASSERT_EQ(model.shell.current_layer, kContextLayer);
    handle_press(key_event(SDLK_s));
    EXPECT_EQ(model.shell.current_layer, kContextLayer);
    EXPECT_EQ(model.shell.return_layer, kTopLayer) << "the context menu does not open over itself";

    model.shell.rebuild_context = true;
    run_pass();
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("*** Context Menu has no commands - SKIPPING\n"), std::string::npos) << log;
    EXPECT_EQ(names(), offered);
    ASSERT_EQ(menu(kContextLayer).context.size(), 1u);
    EXPECT_EQ(menu(kContextLayer).context[0].label, "its own");
}

// "VIEW" in a context menu leaves the skin's Command as loaded. Until a mode is chosen the context
// menu shows the skin's label and icon; once the menu it acts on is in a chosen mode, that mode's
// name and icon, as the context menu is rebuilt on the way back.
TEST_F(MainLoopTest, ViewLeavesItsCommandAsLoadedAndTheContextMenuShowsTheChosenMode) {
    model.paths.skin_dir = base / "skin";
    write_zero_png(base / "own.png", 3, 3);
    write_zero_png(base / "skin/icons/viewicon.png", 5, 5);
    write_zero_png(base / "skin/icons/viewlist.png", 7, 7);
    menu(kTopLayer).behavior.resize(2);
    Command view = command("View");
    view.id = "VIEW";
    view.thumbnail = base / "own.png";
    menu(kTopLayer).context = {command("About"), view};
    struct Step {
        int mode;
        const char* label;
        int icon_width;
    };
    const Step steps[] = {{1, "Icon", 5}, {0, "List", 7}, {1, "Icon", 5}};

    testing::internal::CaptureStderr();
    build_startup_menus();
    run_pass();
    auto shows = [](const char* label, int icon_width) {
        ASSERT_EQ(listed(kContextLayer).content.size(), 2u);
        const ContentItem& item = listed(kContextLayer).content[1];
        EXPECT_EQ(item.filename(), label);
        ASSERT_TRUE(item.thumbnail) << label;
        EXPECT_EQ(item.thumbnail->w, icon_width) << label;
    };
    shows("View", 3);
    for (const Step& step : steps) {
        handle_press(key_event(SDLK_s));
        ASSERT_EQ(model.shell.current_layer, kContextLayer);
        handle_press(key_event(SDLK_DOWN));
        handle_press(key_event(SDLK_c));
        run_pass();
        EXPECT_EQ(listed(kTopLayer).view_mode, step.mode);
        const Command& stored = menu(kTopLayer).context[1];
        EXPECT_EQ(stored.label, view.label);
        EXPECT_EQ(stored.thumbnail, view.thumbnail);
        EXPECT_EQ(stored.data, view.data);
        handle_press(key_event(SDLK_x));
        run_pass();
        shows(step.label, step.icon_width);
    }
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("*** ADDING COMMAND: View\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Returned Command:\nID:VIEW\nLabel:Icon\nData[0]: 0\nData[1]: 0\n"), std::string::npos) << log;
    EXPECT_NE(log.find("*** ADDING COMMAND: List\n"), std::string::npos) << log;
}

TEST_F(MainLoopTest, EnteringTheLoopClearsQuitAndLogsAndSdlQuitEndsIt) {
    model.shell.quit = true;
    model.shell.passes = 7;
    model.shell.accumulator = 300;
    push_quit();
    testing::internal::CaptureStderr();
    run_main_loop();
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(log.rfind("Entering Main Loop:\n", 0), 0u) << log;
    EXPECT_TRUE(model.shell.quit);
    EXPECT_EQ(model.shell.passes, 1) << "the counters start from 0, and the one pass counted itself";
}

// A quit request from outside (a signal, the window, Escape, or one a dialog or the keyboard took)
// ends the loop as the quit flag does, also one made before the loop was entered, and nothing
// pending behind it is acted on. The default prompt table fails the test on any question, so an
// activation shows itself.
TEST_F(MainLoopTest, AQuitRequestMadeDuringStartUpEndsTheFirstPass) {
    fill(listed(kTopLayer), 1, FT_GroupCommand);
    request_quit();
    push_key(SDLK_c);
    testing::internal::CaptureStderr();
    enter_main_loop();
    EXPECT_FALSE(run_pass());
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(model.shell.quit);
}

struct QuitCase {
    const char* name;
    std::function<void()> quit;  // pushes the quit, or arranges for the question to take it
    int questions;               // asked before the loop ends
};

TEST_F(MainLoopTest, AQuitEndsTheLoopAndNothingQueuedBehindItIsActivated) {
    std::vector<QuitCase> cases = {
        {"the window's quit event", [] { push_quit(); }, 0},
        // A question answers a quit with no; the loop then ends instead of going on.
        {"a quit while a question is shown", [] {}, 1},
    };
    if (!kConsoleBuild) cases.push_back({"Escape on the desktop", [] { push_key(SDLK_ESCAPE); }, 0});
    for (const QuitCase& c : cases) {
        SCOPED_TRACE(c.name);
        const bool in_question = c.questions > 0;
        platform.quit_requested = 0;
        model.shell.quit = false;
        listed(kTopLayer).content.clear();
        fill(listed(kTopLayer), 1, FT_GroupCommand);
        int asked = 0;
        model.prompts.yes_no = [&](const std::string&, const std::string&) {
            ++asked;
            if (in_question) request_quit();
            return false;
        };
        c.quit();
        push_key(SDLK_c);
        push_key(SDLK_c);
        testing::internal::CaptureStderr();
        int passes = 0;
        while (run_pass() && passes < 5) ++passes;
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(asked, c.questions);
        EXPECT_EQ(passes, 1) << "the loop ends at the pass after the quit";
        SDL_Event left;
        while (SDL_PollEvent(&left)) {
        }
    }
}

TEST_F(MainLoopTest, FirstPassRebuildsTheContextMenuAndLaterPassesOnlyWhenAsked) {
    menu(kTopLayer).context = {command("View")};
    testing::internal::CaptureStderr();
    EXPECT_TRUE(run_pass());
    EXPECT_TRUE(run_pass());
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(occurrences(log, "*** REBUILDING Context Menu\n"), 1) << log;
    EXPECT_FALSE(model.shell.rebuild_context);
    ASSERT_EQ(listed(kContextLayer).content.size(), 1u);

    // A menu without context commands leaves the context menu as it was.
    model.shell.current_layer = kGroupLayer;
    model.shell.rebuild_context = true;
    testing::internal::CaptureStderr();
    run_pass();
    log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("*** Context Menu has no commands - SKIPPING\n"), std::string::npos) << log;
    EXPECT_EQ(listed(kContextLayer).content.size(), 1u);
}

struct Move {
    const char* name;
    SDL_Event event;
    int from;
    int to;
};

TEST_F(MainLoopTest, SelectionMovesWrapAsWholeJumps) {
    // Three items a row, seven items: rows 0-2, 3-5 and 6. The window shows 5 rows of 20 pixels,
    // so a page is 15 items.
    menu(kTopLayer) = make_menu({3, 0});
    listing_of(menu(kTopLayer)) = Listing{};
    fill(listed(kTopLayer), 7);
    const std::vector<Move> moves = {
        {"Right", key_event(SDLK_RIGHT), 2, 3},
        {"Right at the end", key_event(SDLK_RIGHT), 6, 0},
        {"stick right", button_event(kButtonRight), 6, 0},
        {"Left at the start", key_event(SDLK_LEFT), 0, 6},
        {"stick left", button_event(kButtonLeft), 4, 3},
        {"Up from the first row", key_event(SDLK_UP), 1, 6},
        {"Up", key_event(SDLK_UP), 4, 1},
        {"stick up", button_event(kButtonUp), 6, 3},
        {"Down from 5", key_event(SDLK_DOWN), 5, 0},
        {"Down", button_event(kButtonDown), 2, 5},
        {"page forward past the end", key_event(SDLK_f), 0, 0},
        {"R", button_event(kButtonR), 3, 0},
        {"page back past the start", key_event(SDLK_a), 6, 6},
        {"L", button_event(kButtonL), 0, 6},
        {"a key of no action", key_event(SDLK_q), 4, 4},
        {"a button of no action", button_event(kButtonStart), 4, 4},
    };
    for (const Move& move : moves) {
        listed(kTopLayer).selected_index = move.from;
        handle_press(move.event);
        EXPECT_EQ(listed(kTopLayer).selected_index, move.to) << move.name;
    }
}

TEST_F(MainLoopTest, MenusFilledByColumnMoveAsTheyAreDrawn) {
    // limits (0, 2), 7 items:  0 2 4 6
    //                          1 3 5
    menu(kTopLayer) = make_menu({0, 2});
    listing_of(menu(kTopLayer)) = Listing{};
    fill(listed(kTopLayer), 7);
    const std::vector<Move> columns = {
        {"Right goes to the next column", key_event(SDLK_RIGHT), 0, 2},
        {"Right from the last column", key_event(SDLK_RIGHT), 6, 0},
        {"Left from the first column", key_event(SDLK_LEFT), 1, 6},
        {"Down goes to the item below", key_event(SDLK_DOWN), 2, 3},
        {"Up from the first item", key_event(SDLK_UP), 0, 6},
        {"a page is the two columns the window shows", key_event(SDLK_f), 0, 4},
        {"a page past the end", key_event(SDLK_f), 4, 0},
    };
    for (const Move& move : columns) {
        listed(kTopLayer).selected_index = move.from;
        handle_press(move.event);
        EXPECT_EQ(listed(kTopLayer).selected_index, move.to) << move.name;
    }
    // One row: Up and Down have nowhere to go.
    for (Vector limits : {Vector{0, 1}, Vector{0, 0}}) {
        menu(kTopLayer).behavior[0].limits = limits;
        listed(kTopLayer).selected_index = 3;
        handle_press(key_event(SDLK_UP));
        handle_press(button_event(kButtonDown));
        EXPECT_EQ(listed(kTopLayer).selected_index, 3) << "limits y " << limits.y;
        handle_press(key_event(SDLK_RIGHT));
        EXPECT_EQ(listed(kTopLayer).selected_index, 4) << "limits y " << limits.y;
    }
}

TEST_F(MainLoopTest, PageStepFollowsTheWindowAndNeverDividesByZero) {
    Menu& m = menu(kTopLayer);
    m = make_menu({2, 0});
    listing_of(m) = Listing{};
    fill(listing_of(m), 30);
    m.clip.h = 60;  // three rows of 20: a page of 6 items
    handle_press(key_event(SDLK_f));
    EXPECT_EQ(listing_of(m).selected_index, 6);
    handle_press(key_event(SDLK_a));
    EXPECT_EQ(listing_of(m).selected_index, 0);

    for (Vector spacing : {Vector{0, 0}, Vector{-5, -5}, Vector{100, 500}}) {
        m.behavior[0].spacing = spacing;
        listing_of(m).selected_index = 10;
        handle_press(key_event(SDLK_f));
        EXPECT_EQ(listing_of(m).selected_index, 12) << "a page is at least one row, spacing " << spacing.y;
    }
    // A one-row menu pages by the items its window shows: 200 / 40.
    m.behavior[0].limits = {0, 1};
    m.behavior[0].spacing = {40, 20};
    listing_of(m).selected_index = 1;
    handle_press(key_event(SDLK_f));
    EXPECT_EQ(listing_of(m).selected_index, 6);
    m.behavior[0].spacing = {0, 0};
    handle_press(key_event(SDLK_f));
    EXPECT_EQ(listing_of(m).selected_index, 7);
}

TEST_F(MainLoopTest, AnEmptyMenuKeepsIndexZeroAndActivatesNothing) {
    for (SDLKey key : {SDLK_RIGHT, SDLK_LEFT, SDLK_UP, SDLK_DOWN, SDLK_f, SDLK_a, SDLK_c}) {
        testing::internal::CaptureStderr();
        handle_press(key_event(key));
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(listed(kTopLayer).selected_index, 0) << "key " << key;
        EXPECT_EQ(log, "") << "key " << key;
    }
    // An index left behind by a shorter list comes back into it.
    fill(listed(kTopLayer), 3);
    listed(kTopLayer).selected_index = 9;
    handle_press(key_event(SDLK_LEFT));
    EXPECT_EQ(listed(kTopLayer).selected_index, 2);
}

TEST_F(MainLoopTest, MovesSetTheScrollingFlag) {
    fill(listed(kTopLayer), 4);
    handle_press(key_event(SDLK_DOWN));
    EXPECT_TRUE(model.shell.scrolling);
}

TEST_F(MainLoopTest, ContextMenuOpensClosesAndReturnsToItsLayer) {
    for (int l = 0; l < 5; ++l) {
        layer(l).startposition = {-100, 0};
        layer(l).endposition = {0, 0};
    }
    Layer& context = layer(kContextLayer);
    place_of(context).target = context.startposition;
    menu(kBookmarkLayer).context = {command("Copy"), command("Delete")};
    model.shell.current_layer = kBookmarkLayer;
    listed(kContextLayer).selected_index = 1;
    listed(kContextLayer).scroll_y = -20;

    handle_press(key_event(SDLK_s));
    EXPECT_EQ(model.shell.current_layer, kContextLayer);
    EXPECT_EQ(model.shell.return_layer, kBookmarkLayer);
    EXPECT_EQ(place_of(context).target.x, 0);
    EXPECT_EQ(listed(kContextLayer).selected_index, 0);
    EXPECT_EQ(listed(kContextLayer).scroll_y, 0);
    EXPECT_TRUE(model.shell.moving);

    // In the context menu, which has no context commands, Y does nothing.
    model.shell.moving = false;
    handle_press(button_event(kButtonY));
    EXPECT_EQ(model.shell.return_layer, kBookmarkLayer);
    EXPECT_FALSE(model.shell.moving);

    listed(kContextLayer).selected_index = 1;
    model.shell.rebuild_context = false;
    handle_press(button_event(kButtonX));
    EXPECT_EQ(model.shell.current_layer, kBookmarkLayer);
    EXPECT_EQ(place_of(context).target.x, -100);
    EXPECT_EQ(listed(kContextLayer).selected_index, 0);
    EXPECT_TRUE(model.shell.moving);
    EXPECT_TRUE(model.shell.scrolling);
    EXPECT_TRUE(model.shell.rebuild_context);
}

// The context menu opens where it covers no part of the window of the menu it acts on: mirrored
// across the screen where its own place would, and back where it was after it closes.
TEST_F(MainLoopTest, TheContextMenuOpensAsideOfTheMenuItActsOn) {
    Layer& context = layer(kContextLayer);
    context.startposition = place_of(context).position = place_of(context).target = {0, 240};
    context.endposition = {0, 0};
    menu(kContextLayer).clip = Clip{200, 40, 100, 150};  // 20 pixels off the right edge
    for (int p : {0, 1}) {
        menu(kFileManagerLayer, p).clip = Clip{static_cast<Sint16>(p * 160), 40, 150, 150};
        menu(kFileManagerLayer, p).context = {command("Copy")};
    }
    struct Case {
        const char* what;
        int pane;
        Clip other_clip;  // pane 0's window
        int x;            // where the context layer opens
    };
    const Case cases[] = {
        {"the left pane current: the menu stays right", 0, Clip{0, 40, 150, 150}, 0},
        {"the right pane current: the menu opens left, 20 pixels in", 1, Clip{0, 40, 150, 150}, -180},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        model.shell.current_layer = kFileManagerLayer;
        place(kFileManagerLayer).current_menu = c.pane;
        handle_press(key_event(SDLK_s));
        ASSERT_EQ(model.shell.current_layer, kContextLayer);
        EXPECT_EQ(place_of(context).target.x, c.x);
        EXPECT_EQ(place_of(context).target.y, 0);
        EXPECT_EQ(place_of(context).position.x, c.x) << "it rises straight";
        handle_press(key_event(SDLK_x));
        EXPECT_EQ(place_of(context).target.x, c.x) << "it goes down straight";
        EXPECT_EQ(place_of(context).target.y, 240);
        place_of(context).position = place_of(context).target;
    }
    // A menu as wide as the screen is covered either way: the context menu keeps its place.
    menu(kFileManagerLayer, 1).clip = Clip{0, 40, 320, 150};
    model.shell.current_layer = kFileManagerLayer;
    handle_press(key_event(SDLK_s));
    EXPECT_EQ(place_of(context).target.x, 0);
}

// F1, and the "CONTROLS" command from a context menu, show the buttons with their desktop keys,
// what SELECT switches named for the layer they are shown from.
TEST_F(MainLoopTest, F1AndTheControlsCommandShowTheButtonsAndKeysOfTheLayer) {
    Command controls = command("Controls");
    controls.id = "CONTROLS";
    menu(kFileManagerLayer, 0).context = {controls};
    const std::string common = "B (c): open, start\nX (x): back\nY (s): options\nL / R (a / f): a page back / on\n";
    {
        ScriptedPrompts prompts;
        prompts.yes_no("CONTROLS", true, common + "SELECT (Backspace): bookmarks / files\nSTART (Return): letter jump");
        model.shell.current_layer = kGroupLayer;
        SDL_Event f1 = key_event(SDLK_F1);
        SDL_PushEvent(&f1);
        testing::internal::CaptureStderr();
        run_pass();
        testing::internal::GetCapturedStderr();
    }
    {
        ScriptedPrompts prompts;
        prompts.yes_no("CONTROLS", true, common + "SELECT (Backspace): the other pane\n");
        model.shell.current_layer = kFileManagerLayer;
        testing::internal::CaptureStderr();
        rebuild_context_menu();
        handle_press(key_event(SDLK_s));
        ASSERT_EQ(model.shell.current_layer, kContextLayer);
        listed(kContextLayer).selected_index = 0;
        handle_press(key_event(SDLK_c));  // the command asks; the next pass shows them
        run_pass();
        testing::internal::GetCapturedStderr();
        EXPECT_FALSE(model.shell.show_controls);
    }
}

// At start-up every object stands at its startposition with its endposition as target. The
// context menu slides in and out alone: the other layers and floaters keep their places and their
// targets, and the first slide of the whole screen then moves them as before.
TEST_F(MainLoopTest, TheContextMenuSlidesAloneAndEverythingElseStaysPut) {
    for (int l = 0; l < 5; ++l) {
        layer(l).startposition = place(l).position = {l == kTopLayer ? 0 : 320, 0};
        layer(l).endposition = place(l).target = {l == kTopLayer ? 0 : 200, l == kTopLayer ? 240 : 0};
    }
    for (Floater& f : model.skin.floaters) {
        f.startposition = place_of(f).position = {0, 230};
        f.endposition = place_of(f).target = {0, 200};
    }
    menu(kTopLayer).context = {command("View")};
    auto others_unchanged = [](const char* when) {
        for (int l = 0; l < 5; ++l) {
            if (l == kContextLayer) continue;
            EXPECT_EQ(place(l).position.x, layer(l).startposition.x) << when << ", layer " << l;
            EXPECT_EQ(place(l).position.y, layer(l).startposition.y) << when << ", layer " << l;
            EXPECT_EQ(place(l).target.x, layer(l).endposition.x) << when << ", layer " << l;
            EXPECT_EQ(place(l).target.y, layer(l).endposition.y) << when << ", layer " << l;
        }
        for (const Floater& f : model.skin.floaters) {
            EXPECT_EQ(place_of(f).position.y, f.startposition.y) << when;
            EXPECT_EQ(place_of(f).target.y, f.endposition.y) << when;
        }
    };
    auto run_until_still = [] {
        for (int i = 0; i < 100 && model.shell.moving; ++i) movement_step();
        EXPECT_FALSE(model.shell.moving) << "the slide ends";
    };

    handle_press(key_event(SDLK_s));
    run_until_still();
    EXPECT_EQ(place(kContextLayer).position.x, 200) << "the context menu is in";
    others_unchanged("open");
    handle_press(key_event(SDLK_x));
    run_until_still();
    EXPECT_EQ(place(kContextLayer).position.x, 320) << "the context menu is out";
    others_unchanged("closed");

    // Closed again before it arrived: still alone.
    handle_press(key_event(SDLK_s));
    movement_step();
    handle_press(key_event(SDLK_x));
    run_until_still();
    others_unchanged("closed halfway");

    // A slide of the whole screen, even one that starts while the context menu slides, moves
    // every object again.
    place(kGroupLayer).position = {200, 0};
    handle_press(key_event(SDLK_s));
    model.shell.current_layer = kGroupLayer;
    handle_press(key_event(SDLK_x));
    run_until_still();
    EXPECT_EQ(place(kGroupLayer).position.x, 320);
    EXPECT_EQ(place(kContextLayer).position.x, 320);
}

TEST_F(MainLoopTest, ContextMenuStaysShutForAMenuWithoutContextCommands) {
    handle_press(key_event(SDLK_s));
    EXPECT_EQ(model.shell.current_layer, kTopLayer);
    EXPECT_FALSE(model.shell.moving);
}

TEST_F(MainLoopTest, BackSendsTheLayersOfTheCurrentOneHome) {
    struct Case {
        int from;
        std::vector<int> layers_home;
        std::vector<int> floaters_home;
    };
    const std::vector<Case> cases = {
        {kGroupLayer, {0, 1, 2, 3, 4}, {0, 1, 2, 3}},
        {kBookmarkLayer, {0, 1, 2, 3, 4}, {0, 1, 2, 3}},
        {kFileManagerLayer, {0, 3}, {0, 1, 3}},
        {kTopLayer, {}, {}},
    };
    for (const Case& c : cases) {
        for (Layer& l : model.skin.layers) l.startposition = {5, 5}, place_of(l).target = {50, 50};
        for (Floater& f : model.skin.floaters) f.startposition = {5, 5}, place_of(f).target = {50, 50};
        model.shell.current_layer = c.from;
        model.shell.moving = model.shell.scrolling = model.shell.rebuild_context = false;
        handle_press(key_event(SDLK_x));
        EXPECT_EQ(model.shell.current_layer, kTopLayer) << "from " << c.from;
        EXPECT_TRUE(model.shell.rebuild_context) << "from " << c.from;
        EXPECT_EQ(model.shell.moving, !c.layers_home.empty()) << "from " << c.from;
        for (int l = 0; l < 5; ++l) {
            const bool home = std::find(c.layers_home.begin(), c.layers_home.end(), l) != c.layers_home.end();
            EXPECT_EQ(place(l).target.x, home ? 5 : 50) << "from " << c.from << ", layer " << l;
        }
        for (int f = 0; f < 4; ++f) {
            const bool home = std::find(c.floaters_home.begin(), c.floaters_home.end(), f) != c.floaters_home.end();
            EXPECT_EQ(place_of(model.skin.floaters[static_cast<std::size_t>(f)]).target.x, home ? 5 : 50)
                << "from " << c.from << ", floater " << f;
        }
    }
}

TEST_F(MainLoopTest, SwitchAlternatesGroupAndBookmarkLayersAndThePanes) {
    const std::vector<std::pair<int, int>> layers = {{kBookmarkLayer, kGroupLayer}, {kGroupLayer, kBookmarkLayer},
                                                     {kTopLayer, kTopLayer}, {kContextLayer, kContextLayer}};
    for (auto [from, to] : layers) {
        model.shell.current_layer = from;
        model.shell.rebuild_context = false;
        handle_press(key_event(SDLK_BACKSPACE));
        EXPECT_EQ(model.shell.current_layer, to) << "from " << from;
        EXPECT_TRUE(model.shell.rebuild_context);
    }
    model.shell.current_layer = kFileManagerLayer;
    for (int expected : {1, 0, 1}) {
        handle_press(button_event(kButtonSelect));
        EXPECT_EQ(place(kFileManagerLayer).current_menu, expected);
    }
}

TEST_F(MainLoopTest, KeyRepeatAfter500400300200100ThenEveryPass) {
    fill(listed(kTopLayer), 100);
    push_key(SDLK_RIGHT);
    run_pass();
    ASSERT_EQ(listed(kTopLayer).selected_index, 1);

    // Each delay is waited out to the millisecond, then one more passes and the copy is pushed;
    // the pass after that handles it.
    int expected = 1;
    for (Uint32 delay : {500u, 400u, 300u, 200u, 100u}) {
        advance(delay);
        run_pass();
        run_pass();
        EXPECT_EQ(listed(kTopLayer).selected_index, expected) << "repeated early, delay " << delay;
        advance(1);
        run_pass();
        run_pass();
        EXPECT_EQ(listed(kTopLayer).selected_index, ++expected) << "no repeat after " << delay;
    }
    // From then on a copy follows whenever the clock has moved on since the last one was handled.
    for (int i = 0; i < 3; ++i) {
        advance(1);
        run_pass();
        run_pass();
        EXPECT_EQ(listed(kTopLayer).selected_index, ++expected) << "no repeat once the delay is 0";
    }
    run_pass();
    run_pass();
    EXPECT_EQ(listed(kTopLayer).selected_index, expected) << "repeated within the same millisecond";

    // A release stops the repeat and the next hold waits the whole 500 ms again.
    push_key_up(SDLK_RIGHT);
    advance(1);
    run_pass();
    run_pass();
    EXPECT_FALSE(model.shell.repeat.held);
    const int released = listed(kTopLayer).selected_index;
    advance(1000);
    run_pass();
    run_pass();
    EXPECT_EQ(listed(kTopLayer).selected_index, released);

    push_button(kButtonDown);
    run_pass();
    advance(500);
    run_pass();
    run_pass();
    EXPECT_EQ(listed(kTopLayer).selected_index, released + 1);
    advance(1);
    run_pass();
    run_pass();
    EXPECT_EQ(listed(kTopLayer).selected_index, released + 2) << "the held button repeats like a key";
}

TEST_F(MainLoopTest, CtrlCActivatesAndEndsTheLoopAtTheNextPass) {
    fill(listed(kTopLayer), 1, FT_GroupCommand);
    push_key(SDLK_c, KMOD_RCTRL);
    {
        ScriptedPrompts prompts;  // the error dialog shows that the activation ran all the same
        prompts.yes_no("ERROR", false, "Group Commands Don't belong here!");
        testing::internal::CaptureStderr();
        EXPECT_TRUE(run_pass());
        testing::internal::GetCapturedStderr();
    }
    EXPECT_TRUE(model.shell.quit);
    EXPECT_FALSE(run_pass());

    // Plain "c" does not quit; Ctrl with another key does not either.
    model.shell.quit = false;
    listed(kTopLayer).content.clear();
    for (SDL_Event e : {key_event(SDLK_c), key_event(SDLK_x, KMOD_LCTRL), button_event(kButtonB)}) {
        handle_press(e);
        EXPECT_FALSE(model.shell.quit);
    }
    handle_press(key_event(SDLK_c, KMOD_LCTRL));
    EXPECT_TRUE(model.shell.quit);
}

TEST_F(MainLoopTest, ItemKindsWithoutAHandlerGetTheirErrorDialog) {
    const std::vector<std::pair<int, const char*>> kinds = {{FT_GroupCommand, "Group Commands Don't belong here!"},
                                                            {FT_StrayMenuCommand, "Menu Commands Don't belong here!"},
                                                            {FT_ContentCommand, "Content Commands Don't belong here!"},
                                                            {10, "Unknown Menu Item Type"},
                                                            {-1, "Unknown Menu Item Type"}};
    for (auto [kind, message] : kinds) {
        SCOPED_TRACE(kind);
        listed(kTopLayer).content.clear();
        fill(listed(kTopLayer), 2, kind);
        listed(kTopLayer).selected_index = 1;
        ScriptedPrompts prompts;
        prompts.yes_no("ERROR", true, message);
        activate_selected_item();
        ASSERT_EQ(prompts.asked().size(), 1u);
        EXPECT_EQ(prompts.asked()[0].text, message);
        EXPECT_EQ(listed(kTopLayer).selected_index, 1);
        EXPECT_EQ(model.shell.current_layer, kTopLayer);
    }
}

TEST_F(MainLoopTest, ADialogEndsTheHoldOfThePressThatOpenedIt) {
    fill(listed(kTopLayer), 1, FT_GroupCommand);
    push_button(kButtonB);
    ScriptedPrompts prompts;  // a second dialog, of a press repeated behind the first, fails
    prompts.yes_no("ERROR", false);
    testing::internal::CaptureStderr();
    run_pass();
    advance(2000);
    run_pass();
    run_pass();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(prompts.asked().size(), 1u);
}

TEST_F(MainLoopTest, HandlersTakeTheSelectedItemOfTheirKind) {
    // A Group opens on the bookmark layer; a file without an Action leaves everything as it was.
    Group g;
    g.title = "Games";
    model.config.groups = {g};
    fill(listed(kTopLayer), 2, FT_Group);
    listed(kTopLayer).content[1].kind = FT_File;
    listed(kTopLayer).content[1].set_filename("game.gpe");
    listed(kTopLayer).selected_index = 1;
    {
        // The reason shows on the screen too.
        ScriptedPrompts prompts;
        prompts.yes_no("NO PROGRAM", true, "No program is set for\n \".gpe\" files.");
        testing::internal::CaptureStderr();
        activate_selected_item();
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find("Action for this filetype is undefined.\n"), std::string::npos) << log;
        EXPECT_EQ(prompts.pending(), 0u);
    }
    EXPECT_EQ(model.shell.current_layer, kTopLayer);

    listed(kTopLayer).selected_index = 0;
    testing::internal::CaptureStderr();
    activate_selected_item();
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(model.shell.current_layer, kBookmarkLayer) << log;
    EXPECT_TRUE(model.shell.moving);
}

TEST_F(MainLoopTest, AnotherJoysticksEventsDriveTheActions) {
    recording().generic_joystick = true;
    detect_joystick_kind();
    fill(listed(kTopLayer), 10);
    SDL_Event hat{};
    hat.type = SDL_JOYHATMOTION;
    hat.jhat.value = SDL_HAT_DOWN;
    SDL_PushEvent(&hat);
    run_pass();
    EXPECT_EQ(listed(kTopLayer).selected_index, 1);

    // Held, the hat repeats as the console's stick does.
    advance(501);
    run_pass();
    run_pass();
    EXPECT_EQ(listed(kTopLayer).selected_index, 2);

    hat.jhat.value = SDL_HAT_CENTERED;
    SDL_PushEvent(&hat);
    run_pass();
    EXPECT_FALSE(model.shell.repeat.held);

    // The stick trembling within its direction neither moves twice nor ends the hold.
    for (Sint16 value : {Sint16{20000}, Sint16{25000}, Sint16{32767}}) {
        SDL_Event axis{};
        axis.type = SDL_JOYAXISMOTION;
        axis.jaxis.axis = 0;
        axis.jaxis.value = value;
        SDL_PushEvent(&axis);
    }
    run_pass();
    EXPECT_EQ(listed(kTopLayer).selected_index, 3);
    EXPECT_TRUE(model.shell.repeat.held);
}

}  // namespace

TEST_F(MainLoopTest, AWrapInFiveThousandEntriesIsAtRestWithinItsPasses) {
    // Up on the first entry wraps to the last; the list shows it, selected, a window's scroll
    // later, and so does Down back to the first. Rows of 20 pixels in a window of 100.
    model.shell.current_layer = kBookmarkLayer;
    Menu& m = menu(kBookmarkLayer);
    fill(listing_of(m), 5000);
    struct Case {
        SDLKey key;
        int selected;
        int scroll_y;
    };
    for (const Case& c : {Case{SDLK_UP, 4999, -(5000 * 20 - 100)}, Case{SDLK_DOWN, 0, 0}}) {
        push_key(c.key);
        push_key_up(c.key);
        int passes = 0;
        do {
            advance(16);
            run_pass();
            ++passes;
        } while (model.shell.scrolling && passes < 1000);
        EXPECT_EQ(listing_of(m).selected_index, c.selected);
        EXPECT_EQ(listing_of(m).scroll_y, c.scroll_y);
        EXPECT_LE(passes, kScrollPasses + 2) << "the scroll comes to rest within a window's passes";
        EXPECT_FALSE(model.shell.moving) << "nothing hides the selection";
    }
}
