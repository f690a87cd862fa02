/*
 * Runs commands through dispatch_command, activate_command and activate_context_command, and
 * checks what they change in the global model and what they log to stderr. The DispatchTest
 * fixture builds a skin of five layers holding six menus, and GroupDispatchTest adds a Group with
 * an open Bookmark to it. A test sets the model up, captures stderr around the call, then compares
 * the log, the command's label and data, view modes, listings and the current layer. The
 * activation tests start from a listing entry, so they also cover how an entry finds its record
 * and that the record itself is not altered. The last tests answer the operations' questions
 * through ScriptedPrompts and check when the context menu closes.
 */
#include "launch/command_dispatch.h"

#include "content/file_manager.h"
#include "content/folder_scan.h"
#include "content/group_opening.h"
#include "content/shown_command.h"
#include "content/utility.h"
#include "model.h"
#include "support/scripted_prompts.h"
#include "support/test_support.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The thumbnail is left at the Command's own default, which IdsAreComparedExactly expects to be
// "NOICON" when nothing relabels the command.
Command command(const std::string& id, std::vector<std::string> data = {}, const std::string& label = "Label") {
    Command c;
    c.id = id;
    c.label = label;
    c.data = std::move(data);
    return c;
}

// For the command kinds, index is the position in the list that kind refers to, not the row of the
// listing: FT_Command 1 is model.config.commands[1].
ContentItem entry(int kind, int index, const std::string& name = "") {
    ContentItem item;
    item.kind = kind;
    item.index = index;
    item.set_filename(name);
    return item;
}

// Data {"3", "1"} gives "Data[0]: 3\nData[1]: 1\n". An empty string still gets its line, and a
// command without data gives no text at all.
std::string data_lines(const Command& c) {
    std::string lines;
    for (std::size_t i = 0; i < c.data.size(); ++i) lines += "Data[" + std::to_string(i) + "]: " + c.data[i] + "\n";
    return lines;
}

// The log's opening for a command as it was before dispatch. A test must build it from a copy
// taken beforehand, since the dispatcher may change label, thumbnail and data in place.
std::string entry_log(const Command& c) {
    return "I've gotten a command:\nID:" + c.id + "\nLabel:" + c.label + "\n" + data_lines(c);
}

// The log's closing, built from the command after dispatch, so that a new label or added data
// shows here and not in the opening.
std::string exit_log(const Command& c) {
    return "Returned Command:\nID:" + c.id + "\nLabel:" + c.label + "\n" + data_lines(c) + "Command Processed...\n";
}

// The whole log of one dispatch: the Command as it came and as it went.
std::string dispatch_log(const Command& before, const Command& after, const std::string& between = "") {
    // What the operation itself logs stands between the two halves. With the default empty string
    // the comparison also proves that nothing was logged there.
    return entry_log(before) + between + exit_log(after);
}

// Keeps the search's messages out of the test output. GoogleTest allows one stderr capture at a
// time, so this must not be called while a test is capturing.
void quiet_find_utilities() {
    testing::internal::CaptureStderr();
    find_utilities();
    testing::internal::GetCapturedStderr();
}

// The size is compared first because text.size() - end.size() is unsigned and would wrap round for
// a text shorter than its ending.
bool ends_with(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The skin has one menu on each layer and a second one on the file manager's, six in all, each
// with two Behaviors. Tests that compare all_modes() with six zeros depend on this shape.
class DispatchTest : public SdlTest {
protected:
    void SetUp() override {
        SdlTest::SetUp();
        model.paths.skin_name = "plain";
        model.paths.skin_dir = base / "skin/plain";
        model.skin.layers.resize(5);
        for (Layer& layer : model.skin.layers) layer.menu.resize(1);
        // The second pane is added before the Behaviors are handed out below, so it gets its two
        // as well. View modes wrap according to that number.
        model.skin.layers[kFileManagerLayer].menu.resize(2);
        for (Layer& layer : model.skin.layers)
            for (Menu& menu : layer.menu) menu.behavior.resize(2);
    }

    // Indexes are not checked, so this is for menus the fixture is known to have. Tests of wrong
    // indexes go through menu_at, menu_handle or the dispatcher instead.
    Menu& menu(int layer, int index) { return model.skin.layers[layer].menu[index]; }

    // The modes come in layer order and, within a layer, in menu order, so the two panes of layer
    // 3 are elements 3 and 4 of the six.
    std::vector<int> all_modes() {
        std::vector<int> modes;
        for (Layer& layer : model.skin.layers)
            for (Menu& m : layer.menu) modes.push_back(listing_of(m).view_mode);
        return modes;
    }

    std::string icon(const std::string& name) { return model.paths.skin_dir + "/icons/" + name; }
};

TEST_F(DispatchTest, LogsTheCommandAsItCameAndAsItWent) {
    const Command cases[] = {
        command("NOTHING", {"first", "", "third value"}, "Some label"),
        command("NOTHING", {}, "No data"),  // no Data lines at all
        command("", {}, ""),
    };
    // The dispatcher gets a copy, so that c still holds the values expected afterwards. None of
    // these ids is known, so the same command appears in both halves of the log with nothing
    // between.
    for (const Command& c : cases) {
        Command dispatched = c;
        testing::internal::CaptureStderr();
        dispatch_command(dispatched);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), dispatch_log(c, c)) << c.label;
        EXPECT_EQ(dispatched.label, c.label);
        EXPECT_EQ(dispatched.thumbnail, c.thumbnail);
        EXPECT_EQ(dispatched.data, c.data);
    }
}

// With two Behaviors a mode of 1 goes back to 0, while a start of 2 goes on to 3, 4 and 5. The
// label and icon name the new mode, not the one left, and a start of -1 steps to 0 like any other
// increment.
TEST_F(DispatchTest, ViewStepsTheModeAndRelabelsTheCommand) {
    struct Step {
        int mode;
        const char* label;
        const char* icon;
    };
    struct Case {
        int start;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {0, {{1, "Icon", "viewicon.png"}, {0, "List", "viewlist.png"}, {1, "Icon", "viewicon.png"}}},
        {1, {{0, "List", "viewlist.png"}}},
        // Past the Menu's two Behaviors the mode still climbs; the first Behavior lays it out.
        {2, {{3, "Details", "viewdetails.png"}, {4, "Unknown", "default.png"}, {5, "Unknown", "default.png"}}},
        {-1, {{0, "List", "viewlist.png"}}},
    };
    for (const Case& c : cases) {
        listing_of(menu(3, 1)).view_mode = c.start;
        // One Command is used for the whole row of steps, so from the second step on it arrives
        // with the label and icon the previous step gave it.
        Command view = command("VIEW", {"3", "1"}, "View");
        for (const Step& step : c.steps) {
            // Taken anew at each step, as the opening of the log must show the label from before
            // this dispatch: "View" at first, then for a start of 0 "Icon", then "List".
            const Command before = view;
            testing::internal::CaptureStderr();
            dispatch_command(view);
            const std::string log = testing::internal::GetCapturedStderr();
            EXPECT_EQ(listing_of(menu(3, 1)).view_mode, step.mode) << "from " << c.start;
            EXPECT_EQ(view.label, step.label) << "from " << c.start;
            EXPECT_EQ(view.thumbnail, icon(step.icon)) << "from " << c.start;
            EXPECT_EQ(view.data, before.data);
            // rfind with position 0 can match only at the start, so this is a prefix test. Only
            // the start and the end of the log are compared, which leaves room for what listing
            // the pane again writes between them.
            EXPECT_EQ(log.rfind(entry_log(before) + "View Command selected.\n", 0), 0u) << log;
            EXPECT_TRUE(ends_with(log, exit_log(view))) << log;
        }
        EXPECT_EQ(listing_of(menu(3, 0)).view_mode, 0) << "the other pane keeps its mode";
    }
}

// Leading blanks and a plus sign are accepted and reading stops at the first character that is no
// digit: "3rd" and "1 pane" name layer 3, menu 1.
TEST_F(DispatchTest, ViewReadsIndexesLikeAtoi) {
    struct Case {
        std::vector<std::string> data;
        int layer;
        int menu;
    };
    const Case cases[] = {
        {{"abc", "0"}, 0, 0},  // no number reads as 0
        {{" 3", "1"}, 3, 1},
        {{"3rd", "1 pane"}, 3, 1},
        {{"+2", "0"}, 2, 0},
    };
    for (const Case& c : cases) {
        // All modes go back to 0 before each case, so a mode of 1 afterwards can come only from
        // this dispatch. Without it the menu 3.1, named twice, would step from 1 to 0 the second
        // time.
        for (Layer& layer : model.skin.layers)
            for (Menu& m : layer.menu) listing_of(m).view_mode = 0;
        Command view = command("VIEW", c.data);
        testing::internal::CaptureStderr();
        dispatch_command(view);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(listing_of(menu(c.layer, c.menu)).view_mode, 1) << c.data[0] << "," << c.data[1];
        EXPECT_EQ(view.label, "Icon");
    }
}

// A different case, a blank on either side or a longer word makes another id. Such a command is
// only logged: the data names a real pane, so a looser comparison would show as a stepped mode, a
// new label or a changed layer.
TEST_F(DispatchTest, IdsAreComparedExactly) {
    for (const char* id : {"view", "View", "VIEW ", " VIEW", "VIEWS", "fmgr", "FM_delt"}) {
        Command c = command(id, {"3", "1"}, "Keep");
        const Command before = c;
        testing::internal::CaptureStderr();
        dispatch_command(c);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), dispatch_log(before, before)) << id;
        EXPECT_EQ(c.label, "Keep");
        EXPECT_EQ(c.thumbnail, "NOICON");
        EXPECT_EQ(listing_of(menu(3, 1)).view_mode, 0) << id;
        EXPECT_EQ(model.shell.current_layer, kTopLayer) << id;
    }
}

TEST_F(DispatchTest, CommandsNamingNoMenuAreIgnoredAfterTheLogging) {
    // The rows cover missing data, a layer or menu past the end, negative indexes and a number too
    // large for an int. Layers run from 0 to 4, and only layer 3 has a menu 1, so "3", "2" is the
    // first index past its panes.
    const Command cases[] = {
        command("VIEW"),
        command("VIEW", {"3"}),
        command("VIEW", {"9", "0"}),
        command("VIEW", {"-1", "0"}),
        command("VIEW", {"3", "2"}),
        command("VIEW", {"0", "-1"}),
        command("VIEW", {"99999999999", "0"}),
        command("FMGR"),
        command("FM_RENM", {"3"}),
        command("FM_RENM", {"5", "0"}),
        command("FM_DELT", {"3", "9"}),
        command("FM_DELT", {}),
        command("FM_NFOL", {"7", "7"}),
        command("FM_COPY", {"3", "0"}),              // no destination
        command("FM_COPY", {"3", "0", "3"}),         // half a destination
        command("FM_COPY", {"3", "0", "3", "2"}),    // the destination names no Menu
        command("FM_MOVE", {"3", "5", "3", "1"}),    // the source names no Menu
        command("FM_MOVE", {"3", "0", "12", "1"}),
    };
    for (const Command& c : cases) {
        Command dispatched = c;
        testing::internal::CaptureStderr();
        dispatch_command(dispatched);
        // "VIEW" logs its own line before it looks the menu up, so that line appears even when no
        // menu is found. The other commands log nothing of their own in these cases.
        const std::string between = c.id == "VIEW" ? "View Command selected.\n" : "";
        EXPECT_EQ(testing::internal::GetCapturedStderr(), dispatch_log(c, c, between)) << c.id;
        EXPECT_EQ(dispatched.label, c.label);
        EXPECT_EQ(all_modes(), std::vector<int>(6, 0)) << c.id;
        EXPECT_EQ(model.shell.current_layer, kTopLayer) << c.id;
    }
}

// The dispatcher finds the Menu a command names once and hands it down: what the handle holds must
// still be that Menu's own after the other look-ups of the operation (a copy's destination, the
// panes listed again), however many of them there are and in whatever order.
TEST_F(DispatchTest, AMenuFoundOnceStaysTheOneNamedThroughOtherLookUps) {
    // This handle is taken before the other look-ups and compared only after them, which would
    // reveal a handle that refers to storage shared between calls.
    const std::optional<MenuHandle> first = menu_handle(kFileManagerLayer, 0);
    ASSERT_TRUE(first);
    // Goes from the last layer down to the top one, menu 1 before menu 0. It meets the first
    // handle's own pane on the way, and the pairs without a menu, such as 4.1, must give an empty
    // handle.
    for (int layer = kFileManagerLayer + 1; layer >= kTopLayer; --layer)
        for (int m = 1; m >= 0; --m) {
            const std::optional<MenuHandle> other = menu_handle(layer, m);
            EXPECT_EQ(other.has_value(), menu_at(layer, m) != nullptr) << layer << "." << m;
            if (!other) continue;
            EXPECT_EQ(&other->menu, menu_at(layer, m));
            EXPECT_EQ(&other->listing, listing_at(layer, m));
            EXPECT_EQ(&other->cache, menu_cache(layer, m));
            EXPECT_EQ(other->layer, layer);
            EXPECT_EQ(other->index, m);
        }
    EXPECT_EQ(&first->menu, &menu(kFileManagerLayer, 0));
    EXPECT_EQ(&first->listing, listing_at(kFileManagerLayer, 0));
    EXPECT_EQ(&first->cache, menu_cache(kFileManagerLayer, 0));
    // Both panes belong to one layer, so it is not enough that the layer is right: each pane must
    // have a listing of its own.
    EXPECT_NE(&first->listing, listing_at(kFileManagerLayer, 1));
    for (const auto& [layer, m] : {std::pair{-1, 0}, {5, 0}, {kTopLayer, 1}, {kFileManagerLayer, 2}, {kTopLayer, -1}})
        EXPECT_FALSE(menu_handle(layer, m)) << layer << "." << m;
}

// Changing a pane's mode fills its listing anew from the folder on disk. The stale row has no file
// behind it, so it must go, while the file that was never listed must appear.
TEST_F(DispatchTest, ViewOnAPaneListsTheCurrentFolderAgain) {
    const std::string folder = base / "shown";
    write_file(folder + "/listed.txt", "x");
    model.folders.push_back(folder_entry(folder));
    listing_of(menu(3, 1)).content.push_back(entry(FT_File, 0, "stale.txt"));
    Command view = command("VIEW", {"3", "1"});
    testing::internal::CaptureStderr();
    dispatch_command(view);
    testing::internal::GetCapturedStderr();
    std::vector<std::string> names;
    for (const ContentItem& item : listing_of(menu(3, 1)).content) names.push_back(item.filename());
    EXPECT_NE(std::find(names.begin(), names.end(), "listed.txt"), names.end());
    EXPECT_EQ(std::find(names.begin(), names.end(), "stale.txt"), names.end());
    // Listing again must use the entry already in model.folders. A second entry would mean that
    // the folder had been entered once more.
    EXPECT_EQ(model.folders.size(), 1u) << "the folder list is not changed";
}

// Adds one Group with three Bookmarks and opens the third. The preferred Bookmark is the second
// and a test later selects the first, so the label listed tells which of the three was used.
class GroupDispatchTest : public DispatchTest {
protected:
    void SetUp() override {
        DispatchTest::SetUp();
        Group group;
        group.preferred = "second";
        group.command.push_back(command("NOTHING"));
        group.bookmark.resize(3);
        const char* names[] = {"first", "second", "third"};
        for (std::size_t i = 0; i < group.bookmark.size(); ++i) {
            Bookmark& bookmark = group.bookmark[i];
            bookmark.name = names[i];
            // Each Bookmark's own command says which one the bookmark layer lists.
            bookmark.command.push_back(command("NOTHING", {}, names[i]));
        }
        // The group is moved into the configuration only when complete, and the local one must not
        // be used after this.
        model.config.groups.push_back(std::move(group));
        // The top menu's rows are a command and then the Group, so selected_index 1 below stands
        // on the Group that open_group(0, 2) opens.
        listing_of(menu(0, 0)).content.push_back(entry(FT_Command, 0));
        listing_of(menu(0, 0)).content.push_back(entry(FT_Group, 0));
        listing_of(menu(0, 0)).selected_index = 1;
        menu(1, 0).command.push_back(command("VIEW", {"1", "0"}));
        model.shell.current_layer = kBookmarkLayer;
        // The third Bookmark is open: after one group and one menu command.
        listing_of(menu(1, 0)).selected_index = 4;
        testing::internal::CaptureStderr();
        open_group(0, 2);
        testing::internal::GetCapturedStderr();
    }

    // The bookmark layer's first row is the open Bookmark's own command, labelled with the
    // Bookmark's name. An empty listing gives "nothing", which matches no Bookmark, so a failed
    // refill is reported without reading a missing row.
    std::string listed_label() {
        return listing_of(menu(2, 0)).content.empty() ? std::string("nothing")
                                                      : listing_of(menu(2, 0)).content[0].filename();
    }
};

// The user went back to the group layer and moved to another Bookmark without opening it: the
// bookmark layer still lists the third, and a refresh or "VIEW" lists that one again.
TEST_F(GroupDispatchTest, ViewOnTheGroupLayersListsTheOpenBookmarkAgain) {
    for (const char* layer : {"1", "2"}) {
        // Set in each round, as the first round's refresh must not decide where the second starts.
        // Row 0 is the Group's command and row 1 the menu's, so row 2 is the first Bookmark.
        listing_of(menu(1, 0)).selected_index = 2;  // the first Bookmark, not opened
        Command view = command("VIEW", {layer, "0"});
        testing::internal::CaptureStderr();
        dispatch_command(view);
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(listed_label(), "third") << "layer " << layer;
        EXPECT_EQ(listing_of(menu(1, 0)).selected_index, 2)
            << "layer " << layer << ": the group layer's selection stays";
        // Five rows are one group command, one menu command and three Bookmarks. More would mean
        // that the refresh had appended to the old rows instead of replacing them.
        EXPECT_EQ(listing_of(menu(1, 0)).content.size(), 5u) << "layer " << layer;
        EXPECT_NE(log.find("Control returned to menu - current state: 2\n"), std::string::npos) << log;
    }
    // Each layer was named by one "VIEW", so each mode has stepped once from 0. Listing the other
    // layer again must not step it.
    EXPECT_EQ(listing_of(menu(1, 0)).view_mode, 1);
    EXPECT_EQ(listing_of(menu(2, 0)).view_mode, 1);
}

// The single "kept" row replaces the fixture's five, so both a refill and a clearing of the group
// layer would be seen. The top menu's own mode must still step.
TEST_F(GroupDispatchTest, RefreshWithoutAnOpenGroupLeavesTheGroupLayersAlone) {
    model.listed = Listed{};  // no Group was opened
    listing_of(menu(1, 0)).content.clear();
    listing_of(menu(1, 0)).content.push_back(entry(FT_Bookmark, 0, "kept"));
    model.shell.current_layer = kTopLayer;
    Command view = command("VIEW", {"0", "0"});
    testing::internal::CaptureStderr();
    dispatch_command(view);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(listing_of(menu(0, 0)).view_mode, 1);
    ASSERT_EQ(listing_of(menu(1, 0)).content.size(), 1u);
    EXPECT_EQ(listing_of(menu(1, 0)).content[0].filename(), "kept");
    EXPECT_EQ(log.find("Control returned to menu"), std::string::npos);
}

// Counts matches that do not overlap, as the search goes on after the end of each one. The part
// must not be empty, or the search would stay where it is.
int count_of(const std::string& text, const std::string& part) {
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}

// A refresh refills the group and the bookmark menu, which makes two renders. A "VIEW" on layer 1
// or 2 names one of those two, so it adds none, while one on layer 0 adds the top menu for three.
TEST_F(GroupDispatchTest, RefreshRedrawsWhatItRefilledWhicheverLayerIsCurrent) {
    struct Case {
        int current;
        const char* layer;
        int renders;  // each menu at most once
    };
    const Case cases[] = {
        {kContextLayer, "2", 2},  // asked from the context menu: open_group alone draws nothing
        {kContextLayer, "1", 2},
        {kBookmarkLayer, "2", 2},
        {kGroupLayer, "1", 2},
        {kContextLayer, "0", 3},  // the top menu's new mode, and the two refilled menus
        {kBookmarkLayer, "0", 3},
        {kTopLayer, "0", 3},
    };
    // The modes go on stepping from case to case, as the fixture is not reset. That does not
    // matter here, since only the number of renders is compared.
    for (const Case& c : cases) {
        model.shell.current_layer = c.current;
        Command view = command("VIEW", {c.layer, "0"});
        testing::internal::CaptureStderr();
        dispatch_command(view);
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(count_of(log, "Rendering Contents...\n"), c.renders)
            << "current layer " << c.current << ", VIEW on layer " << c.layer << "\n" << log;
    }
}

// Unlike the other file manager commands, "FMGR" has a path as Data[0] and no layer or menu. Both
// panes must list that folder, not only the one with the focus.
TEST_F(DispatchTest, FmgrOpensBothPanesOnTheFolder) {
    model.skin.floaters.resize(4);
    const std::string folder = base / "managed";
    write_file(folder + "/inside.txt", "x");
    Command fmgr = command("FMGR", {folder});
    testing::internal::CaptureStderr();
    dispatch_command(fmgr);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(model.shell.current_layer, kFileManagerLayer);
    EXPECT_NE(log.find("*** INIT - Filemanager - patharray: " + folder + "\n"), std::string::npos) << log;
    for (int pane : {0, 1}) {
        bool listed = false;
        for (const ContentItem& item : listing_of(menu(3, pane)).content)
            listed = listed || item.filename() == "inside.txt";
        EXPECT_TRUE(listed) << "pane " << pane;
    }
}

// --- Activation ------------------------------------------------------------------------------------

// The records stay as loaded; an activated "VIEW" shows, and logs, the mode it chose from then on.
TEST_F(DispatchTest, ActivatedCommandShowsTheModeItChoseAndItsRecordStaysAsLoaded) {
    model.config.commands = {command("NOTHING"), command("VIEW", {"3", "0"}, "View")};
    model.shell.current_layer = kFileManagerLayer;
    // An FT_MenuCommand entry holds only an index, so the menu it belongs to comes from the
    // current layer and its current_menu. Pane 1 is made current and pane 0 gets a different
    // label, so that a look-up in the wrong pane shows in the log.
    place_of(model.skin.layers[kFileManagerLayer]).current_menu = 1;
    menu(3, 1).command = {command("VIEW", {"3", "1"}, "Own view")};
    menu(3, 0).command = {command("VIEW", {"3", "0"}, "Other pane's")};
    // Copies of both records as loaded, since comparing the stored ones with themselves after the
    // activations would prove nothing.
    const Command global = model.config.commands[1];
    const Command own = menu(3, 1).command[0];

    testing::internal::CaptureStderr();
    activate_command(entry(FT_Command, 1));
    const std::string first = testing::internal::GetCapturedStderr();
    testing::internal::CaptureStderr();
    activate_command(entry(FT_MenuCommand, 0));
    const std::string second = testing::internal::GetCapturedStderr();

    EXPECT_EQ(first.rfind("I've gotten a command:\nID:VIEW\nLabel:View\n", 0), 0u) << first;
    EXPECT_NE(first.find("Returned Command:\nID:VIEW\nLabel:Icon\n"), std::string::npos) << first;
    EXPECT_EQ(second.rfind("I've gotten a command:\nID:VIEW\nLabel:Own view\n", 0), 0u)
        << "kind 7 is the current menu's own command\n" << second;
    for (const auto& [stored, loaded] : {std::pair{&model.config.commands[1], &global}, {&menu(3, 1).command[0], &own}}) {
        EXPECT_EQ(stored->label, loaded->label);
        EXPECT_EQ(stored->thumbnail, loaded->thumbnail);
        EXPECT_EQ(stored->data, loaded->data);
    }
    EXPECT_EQ(menu(3, 0).command[0].label, "Other pane's");
    // The global command names pane 0 and the menu's own names pane 1, so each activation has
    // stepped a different pane from 0 to 1.
    EXPECT_EQ(listing_of(menu(3, 0)).view_mode, 1);
    EXPECT_EQ(listing_of(menu(3, 1)).view_mode, 1);

    // Both name pane 0, now in mode 1: the next activation of either comes as "Icon".
    testing::internal::CaptureStderr();
    // Pane 0 steps from 1 back to 0: the command arrives under the label of the mode in force,
    // "Icon", and leaves under that of the new one, "List".
    activate_command(entry(FT_Command, 1));
    const std::string again = testing::internal::GetCapturedStderr();
    EXPECT_EQ(again.rfind("I've gotten a command:\nID:VIEW\nLabel:Icon\n", 0), 0u) << again;
    EXPECT_NE(again.find("Returned Command:\nID:VIEW\nLabel:List\n"), std::string::npos) << again;
    EXPECT_EQ(model.config.commands[1].label, "View");
}

// Both lists hold a single command, so indexes 1 and -1 miss it on either side. A file or context
// command entry is not this function's to run, even with index 0. The empty log shows that the
// dispatcher was not reached.
TEST_F(DispatchTest, ActivationOfACommandThatIsNotThereDoesNothing) {
    model.config.commands = {command("VIEW", {"3", "0"})};
    menu(0, 0).command = {command("VIEW", {"3", "0"})};
    const ContentItem items[] = {entry(FT_Command, 1),     entry(FT_Command, -1), entry(FT_MenuCommand, 1),
                                 entry(FT_MenuCommand, -1), entry(FT_File, 0),     entry(FT_ContextCommand, 0)};
    for (const ContentItem& item : items) {
        testing::internal::CaptureStderr();
        activate_command(item);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << item.kind << " " << item.index;
    }
    // The top layer has only menu 0. The entry's index is valid this time, so it is the missing
    // menu alone that stops the activation.
    place_of(model.skin.layers[kTopLayer]).current_menu = 3;  // no such menu
    testing::internal::CaptureStderr();
    activate_command(entry(FT_MenuCommand, 0));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(all_modes(), std::vector<int>(6, 0));
}

// The context menu's command acts on the pane it was opened from: return_layer and that layer's
// current_menu become Data[0] and Data[1]. Empty data grows to {"3", "1"}, and {"0", "0", "kept"}
// becomes {"3", "1", "kept"}, with the third value left alone.
TEST_F(DispatchTest, ContextCommandGetsTheReturnLayerAndItsMenu) {
    model.shell.current_layer = kContextLayer;
    model.shell.return_layer = kFileManagerLayer;
    place_of(model.skin.layers[kFileManagerLayer]).current_menu = 1;
    menu(3, 1).context = {command("NOTHING"), command("VIEW", {}, "View"), command("VIEW", {"0", "0", "kept"})};
    const std::vector<Command> loaded = menu(3, 1).context;
    struct Case {
        int index;
        std::vector<std::string> data;
    };
    const Case cases[] = {{1, {"3", "1"}}, {2, {"3", "1", "kept"}}};
    for (const Case& c : cases) {
        testing::internal::CaptureStderr();
        activate_context_command(entry(FT_ContextCommand, c.index));
        const std::string log = testing::internal::GetCapturedStderr();
        const Command& stored = menu(3, 1).context[c.index];
        EXPECT_EQ(stored.data, loaded[c.index].data) << "the skin's record stays as loaded";
        EXPECT_EQ(stored.label, loaded[c.index].label);
        std::string data;
        for (std::size_t i = 0; i < c.data.size(); ++i) data += "Data[" + std::to_string(i) + "]: " + c.data[i] + "\n";
        EXPECT_NE(log.find("Returned Command:\nID:VIEW\nLabel:Icon\n" + data), std::string::npos) << log;
        // The opening stops after the id because the labels differ: the first record is called
        // "View" and the second has the helper's default, "Label".
        const std::string opening =
            "*** CAUGHT - FT_ContextCommand\n*** CAUGHT - FT_ContextCommand - data[0] = 3\n"
            "*** CAUGHT - FT_ContextCommand - data[1] = 1\nI've gotten a command:\nID:VIEW\n";
        const std::string closing = "Command Processed...\n*** FINISHED - FT_ContextCommand\n";
        EXPECT_EQ(log.rfind(opening, 0), 0u) << log;
        EXPECT_TRUE(ends_with(log, closing)) << log;
        // Puts the pane back in mode 0, so the second case also steps to 1 and returns as "Icon".
        // From mode 1 it would return as "List".
        listing_of(menu(3, 1)).view_mode = 0;
    }
    EXPECT_EQ(model.shell.current_layer, kContextLayer);
}

TEST_F(DispatchTest, ContextCommandThatIsNotThereOnlyLogsItsFrame) {
    model.shell.current_layer = kContextLayer;
    menu(0, 0).context = {command("VIEW", {"0", "0"})};
    // The context menu offers none of its own, whatever the skin gives it.
    menu(kContextLayer, 0).context = {command("VIEW", {"0", "0"})};
    struct Case {
        int return_layer;
        int index;
    };
    // The menu at 0.0 has one command, so 1 and -1 miss it. Layers 9 and -1 do not exist, and the
    // context layer does have a command at index 0 but must not be taken as its own return layer.
    const Case cases[] = {{0, 1}, {0, -1}, {9, 0}, {-1, 0}, {kContextLayer, 0}};
    for (const Case& c : cases) {
        model.shell.return_layer = c.return_layer;
        testing::internal::CaptureStderr();
        activate_context_command(entry(FT_ContextCommand, c.index));
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "*** CAUGHT - FT_ContextCommand\n*** FINISHED - FT_ContextCommand\n");
    }
    EXPECT_EQ(all_modes(), std::vector<int>(6, 0));
}

}  // namespace

namespace {

// A file operation from the context menu closes it, whatever its answer: the pane it was opened
// from has the focus again and its selection shows, on the item after the one deleted.
// Each id of the front-end's commands, run from the context menu of pane 0 on a file, reaches its
// own operation: the file operations ask their own question (answered no) and close the context
// menu after it; "VIEW" relabels the command and the context menu stays open.
TEST_F(DispatchTest, EachCommandIdRunsItsOwnOperation) {
    const std::string left = base / "left";
    const std::string right = base / "right";
    write_file(left + "/b", "b");
    write_file(right + "/r", "r");
    quiet_find_utilities();
    model.keyboard.resize(1);  // names are typed on it
    struct Case {
        const char* id;
        std::vector<std::string> data;
        std::function<void(ScriptedPrompts&)> expect;
        bool closes;
    };
    // "VIEW" comes first, while pane 0 is still in mode 0, so its new label is "Icon". For a copy
    // or a move the first two values are replaced by the pane the menu was opened from: {"0", "0",
    // "3", "1"} becomes 3, 0, 3, 1, from pane 0 to pane 1.
    const std::vector<Case> cases = {
        {"VIEW", {}, [](ScriptedPrompts&) {}, false},
        {"FM_RENM", {}, [](ScriptedPrompts& p) { p.text("b", std::nullopt); }, true},
        {"FM_COPY", {"0", "0", "3", "1"}, [](ScriptedPrompts& p) { p.yes_no("CONFIRM COPY", false); }, true},
        {"FM_MOVE", {"0", "0", "3", "1"}, [](ScriptedPrompts& p) { p.yes_no("CONFIRM MOVE", false); }, true},
        {"FM_DELT", {}, [](ScriptedPrompts& p) { p.yes_no("CONFIRM DELETE", false); }, true},
        {"FM_NFOL", {}, [](ScriptedPrompts& p) { p.text("name me", std::nullopt); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        testing::internal::CaptureStderr();
        open_folder(1, right);
        open_folder(0, left);
        testing::internal::GetCapturedStderr();
        Menu& pane = menu(kFileManagerLayer, 0);
        // The file's row is found by name, as its position depends on what else the listing shows.
        // The file was written above and the pane has just been opened on its folder, so the
        // search ends there.
        while (listing_of(pane).content[static_cast<std::size_t>(listing_of(pane).selected_index)].filename() != "b")
            ++listing_of(pane).selected_index;
        Menu& other = menu(kFileManagerLayer, 1);
        while (listing_of(other).content[static_cast<std::size_t>(listing_of(other).selected_index)].filename() != "r")
            ++listing_of(other).selected_index;
        pane.context = {command(c.id, c.data, "Label")};
        place_of(model.skin.layers[kFileManagerLayer]).current_menu = 0;
        // These two lines stand for a context menu opened from the file manager. They are set in
        // every case because an operation that closes the menu changes the current layer.
        model.shell.return_layer = kFileManagerLayer;
        model.shell.current_layer = kContextLayer;
        {
            ScriptedPrompts prompts;
            c.expect(prompts);
            testing::internal::CaptureStderr();
            activate_context_command(entry(FT_ContextCommand, 0));
            testing::internal::GetCapturedStderr();
        }
        EXPECT_EQ(model.shell.current_layer, c.closes ? kFileManagerLayer : kContextLayer);
        EXPECT_EQ(pane.context[0].label, "Label") << "the skin's record stays as loaded";
        // The stored record keeps "Label" in every case. What is shown is worked out from the
        // record and the pane's listing, so only "VIEW" reads differently once the mode has
        // changed.
        EXPECT_EQ(shown_command(pane.context[0], &listing_of(pane)).label, c.closes ? "Label" : "Icon");
    }
}

TEST_F(DispatchTest, AFileOperationClosesTheContextMenu) {
    const std::string folder = base / "listed";
    for (const char* name : {"a", "b", "c"}) write_file(folder + "/" + name, name);
    quiet_find_utilities();
    Layer& context = model.skin.layers[kContextLayer];
    // The layer is off the 320-pixel screen at its start and in place at its end. The two must
    // differ for the target to tell a closed menu from an open one.
    context.startposition = {-320, 0};
    context.endposition = {0, 0};
    // The refusal comes first because it leaves the folder as it was. After the confirmed deletion
    // "b" is gone, and a further round could not find it.
    for (bool answer : {false, true}) {
        SCOPED_TRACE(answer ? "yes" : "no");
        testing::internal::CaptureStderr();
        open_folder(0, folder);
        testing::internal::GetCapturedStderr();
        Menu& pane = menu(kFileManagerLayer, 0);
        int victim = 0;
        while (listing_of(pane).content[static_cast<std::size_t>(victim)].filename() != "b") ++victim;
        listing_of(pane).selected_index = victim;
        // The name expected to be selected after the deletion is noted while "b" is still listed.
        // With rows a, b, c it is "c"; if "b" were the last row, it would be the one before it.
        const std::string after = victim + 1 < static_cast<int>(listing_of(pane).content.size())
                                      ? listing_of(pane).content[static_cast<std::size_t>(victim + 1)].filename()
                                      : listing_of(pane).content[static_cast<std::size_t>(victim - 1)].filename();
        pane.context = {command("FM_DELT", {}, "Delete")};
        place_of(model.skin.layers[kFileManagerLayer]).current_menu = 0;
        model.shell.return_layer = kFileManagerLayer;
        model.shell.current_layer = kContextLayer;
        // The menu starts fully open, so a target at the start position afterwards can only have
        // been set by closing it.
        place_of(context).target = context.endposition;
        listing_of(menu(kContextLayer, 0)).selected_index = 0;
        {
            ScriptedPrompts prompts;
            prompts.yes_no("CONFIRM DELETE", answer, "Delete " + folder + "/b?");
            testing::internal::CaptureStderr();
            activate_context_command(entry(FT_ContextCommand, 0));
            testing::internal::GetCapturedStderr();
        }
        EXPECT_EQ(model.shell.current_layer, kFileManagerLayer);
        EXPECT_EQ(place_of(context).target.x, context.startposition.x);
        EXPECT_TRUE(model.shell.moving);
        EXPECT_TRUE(model.shell.rebuild_context);
        // Checked with ASSERT because the next line reads through the pointer. After a refusal the
        // selection must still be on "b", and after a deletion on the neighbour noted above.
        ASSERT_NE(selected_item(listing_of(pane)), nullptr);
        EXPECT_EQ(selected_item(listing_of(pane))->filename(), answer ? after : "b");
    }
}

}  // namespace
