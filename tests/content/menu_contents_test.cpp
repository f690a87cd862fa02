/*
 * Checks how commands, groups and bookmarks become the entries of a listing and how those entries
 * are released. The make functions build one item with its text and image, the add functions
 * append such items for a whole source list and number them, and clear_menu empties the listing
 * but leaves selection and scroll alone. The log on stderr is compared text for text, so its
 * wording and order are part of what is tested.
 */
#include "content/menu_contents.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

class MenuContentsTest : public SdlTest {
protected:
    // The default thumbnail names no image that exists here, so each item made from such a command
    // logs one "NOICON failed to load" line, which the expected logs count on.
    Command command(const std::string& label, const std::string& thumbnail = "NOICON") {
        Command c;
        c.id = "ID_" + label;
        c.label = label;
        c.thumbnail = thumbnail;
        return c;
    }
};

TEST_F(MenuContentsTest, MakersCopyTheTextAndLoadTheImage) {
    save_image(base / "icons/cmd.png", 6, 4);
    // $SKIN$ in a thumbnail path stands for skin_dir, so this must be set before the group item is
    // made. $BASE$ is replaced by the base folder, as the full path in the expected error shows.
    model.paths.skin_dir = base / "skin/default";
    save_image(base / "skin/default/icons/group.png", 3, 5);
    Group group;
    group.title = "Games";
    group.thumbnail = "$SKIN$/icons/group.png";
    Bookmark bookmark;
    bookmark.name = "Roms";
    bookmark.thumbnail = "$BASE$/missing.png";

    struct Case {
        std::function<ContentItem()> make;
        std::string filename;
        // item_size gives a negative number that tells the kind of entry: -4 for a command, -3 for
        // a group, -2 for a bookmark.
        int size;
        int image_w;  // 0: no image
        std::string log;
    };
    const Case cases[] = {
        {[&] { return make_command_item(command("Run", "$BASE$/icons/cmd.png")); }, "Run", -4, 6, ""},
        {[&] { return make_command_item(command("Plain")); }, "Plain", -4, 0, "*** ERROR: NOICON failed to load\n"},
        {[&] { return make_group_item(group); }, "Games", -3, 3, ""},
        {[&] { return make_bookmark_item(bookmark); }, "Roms", -2, 0,
         "*** ERROR: " + base.path() + "/missing.png failed to load\n"},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStderr();
        ContentItem item = c.make();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.log) << c.filename;
        EXPECT_EQ(item.filename(), c.filename);
        EXPECT_EQ(item.fullpath(), "none");
        EXPECT_EQ(item_size(item), c.size) << c.filename;
        // An image that fails to load leaves a null thumbnail on an item that still has its name,
        // so presence is compared first and the pixel checks run just for loaded images.
        ASSERT_EQ(item.thumbnail != nullptr, c.image_w != 0) << c.filename;
        if (item.thumbnail) {
            EXPECT_EQ(item.thumbnail->w, c.image_w);
            EXPECT_EQ(item.thumbnail->format->BitsPerPixel, 32) << "converted with an alpha channel";
            EXPECT_EQ(item.thumbnail->format->Amask, 0xff000000u);
        }
    }
}

TEST_F(MenuContentsTest, AddersAppendInOrderWithKindIndexAndLog) {
    Group group;
    group.command = {command("Setup"), command("Help")};
    // Neither bookmark has a thumbnail set, so each logs an error with no name in it. The command
    // inside Music is listed by add_bookmark_commands, not when the bookmark itself is added.
    Bookmark roms;
    roms.name = "Roms";
    Bookmark music;
    music.name = "Music";
    music.command = {command("Shuffle")};
    group.bookmark = {roms, music};
    ListedMenu source;
    source.context = {command("Copy"), command("Delete")};

    struct Case {
        const char* name;
        std::function<void(ListedMenu&)> add;
        std::vector<std::string> filenames;
        int kind;
        std::string log;
    };
    const std::string noicon = "*** ERROR: NOICON failed to load\n";
    // The logs differ by adder: menu and context commands announce each item before its image is
    // loaded, group and bookmark commands add no line of their own, and bookmarks log their count
    // once, even when it is 0.
    const Case cases[] = {
        {"group commands",
         [&](ListedMenu& m) { add_group_commands(listing_of(m), group); },
         {"Setup", "Help"},
         FT_GroupCommand,
         noicon + noicon},
        {"menu commands",
         [&](ListedMenu& m) {
             m.command = {command("A"), command("B")};
             add_menu_commands(listing_of(m), m);
         },
         {"A", "B"},
         FT_MenuCommand,
         "*** ADDING COMMAND: A\n" + noicon + "*** ADDING COMMAND: B\n" + noicon},
        {"group bookmarks",
         [&](ListedMenu& m) { add_group_bookmarks(listing_of(m), group); },
         {"Roms", "Music"},
         FT_Bookmark,
         "*** This group has 2 bookmarks in it.\n*** ERROR:  failed to load\n*** ERROR:  failed to load\n"},
        {"no bookmarks",
         [&](ListedMenu& m) { add_group_bookmarks(listing_of(m), Group{}); },
         {},
         FT_Bookmark,
         "*** This group has 0 bookmarks in it.\n"},
        {"bookmark commands",
         [&](ListedMenu& m) { add_bookmark_commands(listing_of(m), music); },
         {"Shuffle"},
         FT_ContentCommand,
         noicon},
        {"context commands",
         [&](ListedMenu& m) { add_context_commands(listing_of(m), source); },
         {"Copy", "Delete"},
         FT_ContextCommand,
         "*** ADDING COMMAND: Copy\n" + noicon + "*** ADDING COMMAND: Delete\n" + noicon},
    };
    for (const Case& c : cases) {
        ListedMenu menu;
        listing_of(menu).content.push_back(ContentItem{});  // an entry already there stays first
        testing::internal::CaptureStderr();
        c.add(menu);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.log) << c.name;
        ASSERT_EQ(listing_of(menu).content.size(), c.filenames.size() + 1) << c.name;
        for (std::size_t i = 0; i < c.filenames.size(); ++i) {
            const ContentItem& item = listing_of(menu).content[i + 1];
            EXPECT_EQ(item.filename(), c.filenames[i]) << c.name;
            EXPECT_EQ(item.kind, c.kind) << c.name;
            // The index is the place in the source list, one less than the position here: Help
            // stands at 2 with index 1.
            EXPECT_EQ(item.index, static_cast<int>(i)) << c.name;
            EXPECT_EQ(item.fullpath(), "none");
        }
    }
}

// An index leads back into the list an item came from, so it takes the kind as well to tell which
// list is meant: Setup and Roms both have index 0.
TEST_F(MenuContentsTest, IndexesCountWithinTheirOwnSourceList) {
    Group group;
    group.command = {command("Setup"), command("Help")};
    group.bookmark.resize(2);
    group.bookmark[0].name = "Roms";
    group.bookmark[1].name = "Music";
    ListedMenu menu;
    testing::internal::CaptureStderr();
    add_group_commands(listing_of(menu), group);
    add_group_bookmarks(listing_of(menu), group);
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(listing_of(menu).content.size(), 4u);
    EXPECT_EQ(listing_of(menu).content[2].kind, FT_Bookmark);
    EXPECT_EQ(listing_of(menu).content[2].index, 0) << "the first bookmark, though two commands stand before it";
    EXPECT_EQ(listing_of(menu).content[3].index, 1);
}

TEST_F(MenuContentsTest, ClearMenuLogsEveryReleaseAndKeepsTheRest) {
    save_image(base / "icons/a.png", 4, 4);
    ListedMenu menu;
    menu.command = {command("Own")};
    menu.context = {command("Ctx")};
    listing_of(menu).selected_index = 2;
    listing_of(menu).scroll_x = -10;
    listing_of(menu).scroll_y = -48;
    Group group;
    // The middle command has no image, so its entry must lack the thumbnail line in the log while
    // the numbers still run 0, 1, 2.
    group.command = {command("One", "$BASE$/icons/a.png"), command("Two"), command("Three", "$BASE$/icons/a.png")};
    testing::internal::CaptureStderr();
    add_group_commands(listing_of(menu), group);
    // Ends the capture of the adder's own error for Two, so that the next one holds just what
    // clear_menu writes.
    testing::internal::GetCapturedStderr();

    testing::internal::CaptureStderr();
    clear_menu(listing_of(menu));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              " *** CLEARING MENU CONTENTS...\n"
              "Freeing: thismenu.content[0].filename = One.....free\n"
              "Freeing: thismenu.content[0].fullpath = none.....free\n"
              "Freeing: thismenu.content[0].thumbnail.....free\n"
              "Freeing: thismenu.content[1].filename = Two.....free\n"
              "Freeing: thismenu.content[1].fullpath = none.....free\n"
              "Freeing: thismenu.content[2].filename = Three.....free\n"
              "Freeing: thismenu.content[2].fullpath = none.....free\n"
              "Freeing: thismenu.content[2].thumbnail.....free\n"
              " *** ...SUCCESS\n");
    EXPECT_TRUE(listing_of(menu).content.empty());
    // The listing is empty now, yet the selection still says 2, so code that uses it has to check
    // it against the size.
    EXPECT_EQ(listing_of(menu).selected_index, 2);
    EXPECT_EQ(listing_of(menu).scroll_x, -10);
    EXPECT_EQ(listing_of(menu).scroll_y, -48);
    EXPECT_EQ(menu.command.size(), 1u);
    EXPECT_EQ(menu.context.size(), 1u);

    // Clearing an empty listing is allowed and logs just the opening and closing lines.
    testing::internal::CaptureStderr();
    clear_menu(listing_of(menu));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), " *** CLEARING MENU CONTENTS...\n *** ...SUCCESS\n");
}

// A listed file whose own picture was found but not yet drawn (so not decoded) still has its
// thumbnail released, as one that was decoded has.
TEST_F(MenuContentsTest, ClearMenuReleasesAPictureNotYetDecoded) {
    ListedMenu menu;
    ContentItem item;
    item.kind = FT_File;
    SharedPathTexts texts("/games", SharedPathTexts::record_bytes("a.gpe"));
    // ItemPicture::Beside records that a picture was found, while item.thumbnail is not set here.
    // The thumbnail line in the log therefore has to come from that record and not from a loaded
    // surface.
    item.texts = texts.with_shared_path("a.gpe", ItemPicture::Beside);
    listing_of(menu).content.push_back(std::move(item));
    testing::internal::CaptureStderr();
    clear_menu(listing_of(menu));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              " *** CLEARING MENU CONTENTS...\n"
              "Freeing: thismenu.content[0].filename = a.gpe.....free\n"
              "Freeing: thismenu.content[0].fullpath = /games.....free\n"
              "Freeing: thismenu.content[0].thumbnail.....free\n"
              " *** ...SUCCESS\n");
}

}  // namespace
