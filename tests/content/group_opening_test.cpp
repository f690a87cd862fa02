/*
 * Tests for what happens when a Group or a Bookmark is opened from the menus: which entries the
 * group and bookmark menus then hold, what is selected, which layers move and which menus are
 * rendered. The fixture builds a small skin in the shared model, and a test adds a Group whose
 * Bookmarks point at real folders on disk. The test then calls activate_group, activate_bookmark
 * or open_group and reads the result back from the model, the menus' listings and caches, and the
 * text captured from stderr. Several tests first plant stale values, so that both a reset and an
 * untouched state can be told from a mere default.
 */
#include "content/group_opening.h"

#include "content/folder_scan.h"
#include "content/scan_fixture.h"

namespace {

// All commands share one id, so a test tells them apart by label; the label is what item_names
// gives back for a command entry.
Command command(const std::string& label) {
    Command c;
    c.id = "VIEW";
    c.label = label;
    return c;
}

// A bookmark over a folder of its own under the base directory, holding the given files.
Bookmark bookmark_over(const std::string& base, const std::string& name, const std::vector<std::string>& files) {
    Bookmark b;
    b.name = name;
    // Matches the ".x" ending of the files the tests write, so the scan picks them up.
    b.extensions = "x";
    b.path = {base + "/" + name};
    for (const std::string& file : files) write_file(base + "/" + name + "/" + file, "");
    // Called even when files were written, so that the folder also exists for an empty file list.
    make_folder(base + "/" + name);
    return b;
}

// Fixture that fills the model with a skin of known positions and offers short names for the three
// menus the tests read. It adds no Group by itself: a test calls add_games_group or builds its
// own, and open_group then finds that Group by its place in model.config.groups.
class GroupOpeningTest : public SdlTest {
protected:
    void SetUp() override {
        // This override replaces the base class's SetUp, so the base has to be called by hand, and
        // before build_skin makes its fonts.
        SdlTest::SetUp();
        make_skin_dir();
        build_skin();
    }

    // Five layers with one Menu each (two panes in the file manager layer), four floaters; every
    // layer and floater has its own start and end positions. The group layer's menu has one own
    // command.
    void build_skin() {
        for (int i = 0; i < 5; ++i) {
            Layer layer;
            // Start and end share x and differ in y, so y is what tells the two places apart:
            // layer 3 starts at {30, -100} and ends at {30, 103}. Adding i to the end's y also
            // keeps one layer's place from passing for another's.
            layer.startposition = {i * 10, -100};
            layer.endposition = {i * 10, 100 + i};
            const int menus = i == kFileManagerLayer ? 2 : 1;
            for (int m = 0; m < menus; ++m) {
                ListedMenu menu = plain_menu();
                menu.normal = make_font();
                menu.selected = make_font();
                menu.behavior[0].spacing = {100, 16};
                menu.behavior[0].limits = {1, 0};
                layer.menu.push_back(std::move(menu));
            }
            model.skin.layers.push_back(std::move(layer));
            // No start or end position above equals {-1, -1}, so a target that still holds it
            // shows that nothing sent the layer anywhere.
            place_of(model.skin.layers.back()).target = {-1, -1};
        }
        for (int i = 0; i < 4; ++i) {
            Floater floater;
            floater.startposition = {i, -50};
            floater.endposition = {i, 50 + i};
            model.skin.floaters.push_back(std::move(floater));
            place_of(model.skin.floaters.back()).target = {-1, -1};
        }
        // Has to follow the loop, since group_menu() indexes into the layers. This command takes
        // one place between the Group's commands and its Bookmarks, which is why Bookmark b stands
        // at 2 + 1 + b in the tests with two Group commands.
        group_menu().command.push_back(command("own"));
    }

    // These accessors index into the skin's vectors on each call. A reference kept from one would
    // dangle if layers were added afterwards.
    Menu& top_menu() { return model.skin.layers[kTopLayer].menu[0]; }
    Menu& group_menu() { return model.skin.layers[kGroupLayer].menu[0]; }
    Menu& bookmark_menu() { return model.skin.layers[kBookmarkLayer].menu[0]; }

    // A Group with two commands and three Bookmarks over folders of one file each; the top menu
    // lists it as its second entry (after a command).
    void add_games_group(const std::string& preferred) {
        Group group;
        group.title = "Games";
        group.preferred = preferred;
        group.command = {command("c0"), command("c1")};
        group.bookmark.push_back(bookmark_over(base.path(), "first", {"f.x"}));
        group.bookmark.push_back(bookmark_over(base.path(), "second", {"s.x"}));
        group.bookmark.push_back(bookmark_over(base.path(), "third", {"t.x"}));
        // Only the second Bookmark has a command, so its listing is "b1", "s.x" while the other
        // two list just their file.
        group.bookmark[1].command = {command("b1")};
        model.config.groups.push_back(std::move(group));

        listing_of(top_menu()).content.resize(2);
        listing_of(top_menu()).content[0].kind = FT_Command;
        listing_of(top_menu()).content[0].set_filename("quit");
        listing_of(top_menu()).content[1].kind = FT_Group;
        // The entry's index is the Group's place in model.config.groups, so this holds only if no
        // Group was added before.
        listing_of(top_menu()).content[1].index = 0;
        listing_of(top_menu()).content[1].set_filename("Games");
        // activate_bookmark finds its Group through the top menu's selection, so the Group's entry
        // has to be selected there and not merely listed.
        listing_of(top_menu()).selected_index = 1;
    }

    // An entry that stands in for an earlier listing.
    static void put_stale_entry(auto& menu) {
        ContentItem stale;
        stale.set_filename("stale");
        listing_of(menu).content.push_back(std::move(stale));
    }
};

// The kinds in listing order as plain ints, so that one comparison checks both order and count.
std::vector<int> kinds(const auto& menu) {
    std::vector<int> result;
    for (const ContentItem& item : listing_of(menu).content) result.push_back(item.kind);
    return result;
}

TEST_F(GroupOpeningTest, OpeningAGroupSelectsThePreferredBookmarkAndListsItsFiles) {
    add_games_group("third");
    // Selections, scroll offsets, a listed entry, a folder and two shell flags all get values that
    // differ from the expected ones, so each check below proves a write by activate_group.
    listing_of(group_menu()).selected_index = 1;
    listing_of(group_menu()).scroll_y = -40;
    listing_of(bookmark_menu()).selected_index = 3;
    listing_of(bookmark_menu()).scroll_x = -8;
    listing_of(bookmark_menu()).scroll_y = -16;
    put_stale_entry(bookmark_menu());
    model.folders.push_back(folder_entry("/stale"));
    model.shell.moving = false;
    model.shell.rebuild_context = false;

    // GoogleTest allows one stderr capture at a time, so each CaptureStderr is closed by
    // GetCapturedStderr before the next one starts.
    testing::internal::CaptureStderr();
    activate_group(listing_of(top_menu()).content[1]);
    const std::string log = testing::internal::GetCapturedStderr();

    // 2 Group commands + 1 own command, then the Bookmarks; the third Bookmark stands at 2 + 1 + 2.
    EXPECT_EQ(item_names(group_menu()), (std::vector<std::string>{"c0", "c1", "own", "first", "second", "third"}));
    EXPECT_EQ(kinds(group_menu()), (std::vector<int>{FT_GroupCommand, FT_GroupCommand, FT_MenuCommand,
                                                     FT_Bookmark, FT_Bookmark, FT_Bookmark}));
    EXPECT_EQ(listing_of(group_menu()).content[5].index, 2) << "Bookmark entries count within the Group's Bookmarks";
    EXPECT_EQ(listing_of(group_menu()).selected_index, 5);
    EXPECT_EQ(listing_of(group_menu()).scroll_y, 0);

    EXPECT_EQ(item_names(bookmark_menu()), std::vector<std::string>{"t.x"});
    EXPECT_EQ(listing_of(bookmark_menu()).selected_index, 0);
    EXPECT_EQ(listing_of(bookmark_menu()).scroll_x, 0);
    EXPECT_EQ(listing_of(bookmark_menu()).scroll_y, 0);
    // An ASSERT, because the next line reads element 0 and would be undefined on an empty list.
    ASSERT_FALSE(model.folders.empty());
    EXPECT_EQ(model.folders[0].filename(), "third") << "the folder list was emptied first";

    EXPECT_EQ(model.shell.current_layer, kBookmarkLayer);
    EXPECT_TRUE(model.shell.moving);
    EXPECT_TRUE(model.shell.rebuild_context);
    // open_group renders these two menus only while the group or bookmark layer is current, so
    // filled caches also show that the layer was changed before the rendering.
    EXPECT_FALSE(cache_of(group_menu()).rendered.empty());
    EXPECT_FALSE(cache_of(bookmark_menu()).rendered.empty());

    EXPECT_NE(log.find("Scanning folders for applicable files:\n"), std::string::npos) << log;
    const std::string last = "Control returned to menu - current state: 2\n";
    // Without this stop, a shorter log would make the subtraction wrap around and substr throw.
    ASSERT_GE(log.size(), last.size());
    EXPECT_EQ(log.substr(log.size() - last.size()), last);
}

// The opened Bookmark's files fall back to its default thumbnail: open_group fills the group layer,
// whose selection names the Bookmark, before it lists the files. The same folder listed once the
// top layer's selection has left the Group (the file manager opened from the top menu) shows the
// skin's default instead.
TEST_F(GroupOpeningTest, TheOpenedBookmarksDefaultThumbnailServesWhileItsGroupIsSelected) {
    add_games_group("second");
    constexpr int kOwnDefaultWidth = 6;
    // The image's width is how the test recognises whose thumbnail was used, so it has to differ
    // from kDefaultIconWidth.
    save_image(base / "second.png", kOwnDefaultWidth, kOwnDefaultWidth);
    model.config.groups[0].bookmark[1].defaultthumbnail = base / "second.png";
    const auto width_of = [](const auto& menu, const char* name) {
        const ContentItem* item = find_item(menu, name);
        // A missing entry or thumbnail gives 0, so the check fails with a readable value instead
        // of following a null pointer.
        return item && item->thumbnail ? item->thumbnail->w : 0;
    };

    testing::internal::CaptureStderr();
    activate_group(listing_of(top_menu()).content[1]);
    EXPECT_EQ(width_of(bookmark_menu(), "s.x"), kOwnDefaultWidth) << "the preferred Bookmark, opened with its Group";
    // Opening the Group selected "second" at 3 + 1 = 4, so one less is "first" at 3. The selection
    // is moved before the call because activate_bookmark reads it from the group layer.
    listing_of(group_menu()).selected_index -= 1;  // the first Bookmark, which has none of its own
    activate_bookmark(
        listing_of(group_menu()).content[static_cast<std::size_t>(listing_of(group_menu()).selected_index)]);
    EXPECT_EQ(width_of(bookmark_menu(), "f.x"), kDefaultIconWidth);
    listing_of(group_menu()).selected_index += 1;
    activate_bookmark(
        listing_of(group_menu()).content[static_cast<std::size_t>(listing_of(group_menu()).selected_index)]);
    EXPECT_EQ(width_of(bookmark_menu(), "s.x"), kOwnDefaultWidth) << "the second Bookmark, opened again";

    // Entry 0 is a command, so the top layer no longer names a Group, although the group layer
    // still has "second" selected. The same folder must then get the skin's default.
    listing_of(top_menu()).selected_index = 0;
    const ListedMenu listing = scan_one(base / "second", "ALL");
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(width_of(listing, "s.x"), kDefaultIconWidth) << "listed with a command selected in the top layer";
}

TEST_F(GroupOpeningTest, OpeningAGroupSendsLayersAndFloatersToTheirPlaces) {
    add_games_group("first");
    activate_group(listing_of(top_menu()).content[1]);
    for (int i = 0; i < 5; ++i) {
        const Layer& layer = model.skin.layers[static_cast<std::size_t>(i)];
        // The file manager and context layers are sent to their start positions; the other three
        // come in to their end positions.
        const bool away = i == kFileManagerLayer || i == kContextLayer;
        const Vector expected = away ? layer.startposition : layer.endposition;
        EXPECT_EQ(place_of(layer).target.x, expected.x) << "layer " << i;
        EXPECT_EQ(place_of(layer).target.y, expected.y) << "layer " << i;
        // Opening sets only the target. A layer i that comes in has target y 100 + i while its
        // position is still at y -100.
        EXPECT_EQ(place_of(layer).position.y, layer.startposition.y) << "layer " << i << " moves only with the frames";
    }
    for (std::size_t i = 0; i < model.skin.floaters.size(); ++i) {
        const Floater& floater = model.skin.floaters[i];
        EXPECT_EQ(place_of(floater).target.x, floater.endposition.x) << "floater " << i;
        EXPECT_EQ(place_of(floater).target.y, floater.endposition.y) << "floater " << i;
    }
}

TEST_F(GroupOpeningTest, ThePreferredNameSelectsTheFirstMatchOrTheFirstBookmark) {
    const struct {
        const char* preferred;
        std::vector<std::string> names;
        // The expected entry is written as 3 plus the Bookmark's place, so 3 + 1 is the second
        // Bookmark.
        int selected;  // in the group layer: 2 Group commands + 1 own command + the Bookmark's place
        const char* listed;
    } cases[] = {
        {"same", {"other", "same", "same"}, 3 + 1, "same1.x"},  // two Bookmarks of that name: the first
        {"", {"a", "b"}, 3 + 0, "a0.x"},                         // no preferred
        {"Same", {"x", "same"}, 3 + 0, "x0.x"},                  // compared case-sensitively
        {"sam", {"x", "same"}, 3 + 0, "x0.x"},                   // whole texts
    };
    int case_number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.preferred);
        ++case_number;
        // Leaves this case's Group as the only one, so that open_group(0, ...) means it.
        model.config.groups.clear();
        Group group;
        group.preferred = c.preferred;
        group.command = {command("c0"), command("c1")};
        for (std::size_t i = 0; i < c.names.size(); ++i) {
            Bookmark b;
            b.name = c.names[i];
            b.extensions = "x";
            // A folder for each case and Bookmark keeps files of earlier cases out of the scan.
            const std::string folder = base / ("case" + std::to_string(case_number) + "/b" + std::to_string(i));
            // The place is part of the file name, so two Bookmarks of the same name can be told
            // apart: the "same" at place 1 lists "same1.x", the one at place 2 would list
            // "same2.x".
            write_file(folder + "/" + c.names[i] + std::to_string(i) + ".x", "");
            b.path = {folder};
            group.bookmark.push_back(std::move(b));
        }
        model.config.groups.push_back(std::move(group));
        // A second argument of -1 asks open_group to choose the Bookmark by the Group's preferred
        // name; 0 or more names the Bookmark directly.
        open_group(0, -1);
        EXPECT_EQ(listing_of(group_menu()).selected_index, c.selected);
        EXPECT_EQ(item_names(bookmark_menu()), std::vector<std::string>{c.listed});
    }
}

TEST_F(GroupOpeningTest, AGivenBookmarkLeavesTheGroupLayersSelectionAlone) {
    add_games_group("third");
    listing_of(group_menu()).selected_index = 4;
    model.shell.current_layer = kGroupLayer;
    // Bookmark 1 is given although "third" is preferred. Had the preferred name been used, the
    // selection would be 3 + 2 = 5 and the listing "t.x".
    open_group(0, 1);
    EXPECT_EQ(listing_of(group_menu()).selected_index, 4);
    EXPECT_EQ(item_names(bookmark_menu()), (std::vector<std::string>{"b1", "s.x"}));
    // The Bookmark's own command is listed ahead of its files, with a kind different from those of
    // the Group's and the menu's commands.
    EXPECT_EQ(kinds(bookmark_menu()), (std::vector<int>{FT_ContentCommand, FT_File}));
}

TEST_F(GroupOpeningTest, ActivatingABookmarkListsTheOneSelectedInTheGroupLayer) {
    add_games_group("third");
    activate_group(listing_of(top_menu()).content[1]);
    listing_of(group_menu()).selected_index = 4;  // the entry of Bookmark 1, "second"
    // The selection and the scroll offset start away from 0 so that their reset by
    // activate_bookmark shows.
    listing_of(bookmark_menu()).selected_index = 1;
    listing_of(bookmark_menu()).scroll_y = -30;
    model.shell.current_layer = kGroupLayer;
    model.shell.moving = false;
    model.shell.rebuild_context = false;

    activate_bookmark(listing_of(group_menu()).content[4]);
    EXPECT_EQ(item_names(bookmark_menu()), (std::vector<std::string>{"b1", "s.x"}));
    EXPECT_EQ(listing_of(group_menu()).selected_index, 4);
    EXPECT_EQ(listing_of(bookmark_menu()).selected_index, 0);
    EXPECT_EQ(listing_of(bookmark_menu()).scroll_y, 0);
    EXPECT_EQ(model.shell.current_layer, kBookmarkLayer);
    EXPECT_TRUE(model.shell.moving);
    EXPECT_TRUE(model.shell.rebuild_context);
}

// The listings are filled whatever layer is current, but rendering depends on it: the top layer
// renders the top menu, the group and bookmark layers render both of their menus, and the other
// two layers render none of the three.
TEST_F(GroupOpeningTest, TheCurrentLayerDecidesWhichMenusAreRendered) {
    add_games_group("first");
    const struct {
        int layer;
        bool group_and_bookmark;
        bool top;
    } cases[] = {
        {kTopLayer, false, true},
        {kGroupLayer, true, false},
        {kBookmarkLayer, true, false},
        {kFileManagerLayer, false, false},
        {kContextLayer, false, false},
    };
    for (const auto& c : cases) {
        // Clears what the previous case rendered; otherwise a filled cache would carry over and
        // hide that this case renders nothing.
        for (Layer& layer : model.skin.layers) cache_of(layer.menu[0]).rendered = RenderedContents{};
        model.shell.current_layer = c.layer;
        testing::internal::CaptureStderr();
        open_group(0, -1);
        const std::string log = testing::internal::GetCapturedStderr();
        SCOPED_TRACE("current layer " + std::to_string(c.layer));
        EXPECT_FALSE(listing_of(group_menu()).content.empty()) << "filled whatever is rendered";
        EXPECT_FALSE(listing_of(bookmark_menu()).content.empty());
        EXPECT_EQ(!cache_of(group_menu()).rendered.empty(), c.group_and_bookmark);
        EXPECT_EQ(!cache_of(bookmark_menu()).rendered.empty(), c.group_and_bookmark);
        EXPECT_EQ(!cache_of(top_menu()).rendered.empty(), c.top);
        EXPECT_NE(log.find("Control returned to menu - current state: " + std::to_string(c.layer) + "\n"),
                  std::string::npos);
    }
}

TEST_F(GroupOpeningTest, AGroupWithoutBookmarksListsItsCommandsAndSelectsWithinThem) {
    Group group;
    group.command = {command("c0"), command("c1")};
    model.config.groups.push_back(std::move(group));
    put_stale_entry(bookmark_menu());
    testing::internal::CaptureStderr();
    open_group(0, -1);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(item_names(group_menu()), (std::vector<std::string>{"c0", "c1", "own"}));
    // The first Bookmark would stand at 2 + 1 + 0 = 3, but the three entries end at 2, so the
    // selection is held to the last one.
    EXPECT_EQ(listing_of(group_menu()).selected_index, 2) << "the place of a Bookmark lies beyond the list";
    // The earlier listing is emptied even though there is no Bookmark to fill it from.
    EXPECT_TRUE(listing_of(bookmark_menu()).content.empty());
    EXPECT_EQ(log.find("Scanning folders"), std::string::npos) << "nothing is scanned";
}

TEST_F(GroupOpeningTest, PositionsThatNameNothingAreLoggedAndChangeNothing) {
    add_games_group("first");
    put_stale_entry(group_menu());
    put_stale_entry(bookmark_menu());
    model.folders.push_back(folder_entry("/kept"));
    const struct {
        int g;
        // With one Group of three Bookmarks, Groups 1, -1 and 7 and Bookmark 3 are out of range.
        // -1 is valid only as a Bookmark, where it means the preferred one, and -2 means nothing.
        int b;
    } cases[] = {{1, -1}, {-1, -1}, {0, 3}, {0, -2}, {7, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.g) + ", " + std::to_string(c.b));
        testing::internal::CaptureStderr();
        open_group(c.g, c.b);
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find("*** ERROR:"), std::string::npos) << log;
        EXPECT_EQ(log.find("Control returned"), std::string::npos);
        // Both stale entries survive, so the positions are checked before any list is emptied.
        EXPECT_EQ(item_names(group_menu()), std::vector<std::string>{"stale"});
        EXPECT_EQ(item_names(bookmark_menu()), std::vector<std::string>{"stale"});
        ASSERT_EQ(model.folders.size(), 1u);
    }

    // Activations whose selections or items name nothing leave the shell as it was.
    model.shell.current_layer = kGroupLayer;
    model.shell.moving = false;
    ContentItem nowhere;
    nowhere.kind = FT_Group;
    nowhere.index = 9;
    testing::internal::CaptureStderr();
    activate_group(nowhere);
    // The top menu has two entries, so selection 5 names none and activate_bookmark finds no
    // Group.
    listing_of(top_menu()).selected_index = 5;
    activate_bookmark(nowhere);
    // The top selection names the Group again, so this last call can fail only on the Bookmark:
    // index 8 where the Group has 0 to 2.
    listing_of(top_menu()).selected_index = 1;
    listing_of(group_menu()).selected_index = 0;
    listing_of(group_menu()).content[0].index = 8;  // the selection names Bookmark 8, which the Group lacks
    activate_bookmark(listing_of(group_menu()).content[0]);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(model.shell.current_layer, kGroupLayer);
    EXPECT_FALSE(model.shell.moving);
    EXPECT_EQ(item_names(group_menu()), std::vector<std::string>{"stale"});
    // Still the -1 that build_skin put there, which neither the layer's start nor its end position
    // could give.
    EXPECT_EQ(place_of(model.skin.layers[kGroupLayer]).target.x, -1) << "no layer was sent anywhere";
}

}  // namespace
