#include "content/folder_scan.h"

#include "config/limits.h"
#include "content/menu_contents.h"
#include "content/scan_fixture.h"
#include "hw/quit_request.h"
#include "render/menu_render.h"

#include <unistd.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

class FolderScanTest : public SdlTest {
protected:
    void SetUp() override {
        SdlTest::SetUp();
        make_skin_dir();
    }
};

// An image of the given width that IMG_Load reads, padded with zeros to size bytes when size is
// given (the loader reads only as far as the picture goes).
void save_padded_image(const std::string& path, int width, std::uintmax_t size = 0) {
    save_image(path, width, width);
    if (size == 0) return;
    ASSERT_LT(fs::file_size(path), size);
    fs::resize_file(path, size);
}

int thumbnail_width(const ContentItem* item) {
    const SharedSurface picture = drawn_thumbnail(item);
    return picture ? picture->w : 0;
}

TEST(FolderPathsTest, ParentPathDropsOneCharacterThenTheLastComponent) {
    const struct {
        const char* path;
        const char* parent;
    } cases[] = {
        {"/mnt/sd/games", "/mnt/sd"},
        {"/mnt/sd/games/", "/mnt/sd"},
        {"/mnt/sd/games/./", "/mnt/sd/games"},  // the "." listing's parent is the folder itself
        {"/mnt/sd/a", "/mnt/sd"},
        {"/mnt", "/"},   // directly below the root: the root
        {"/mnt/", "/"},
        {"/", "/"},
        {"//./", "/"},
    };
    for (const auto& c : cases) EXPECT_EQ(parent_path(c.path), c.parent) << "path " << c.path;
}

TEST_F(FolderScanTest, FolderEntrySplitsAtTheLastSlashAndTakesRelativePathsFromTheBase) {
    const std::string b = base.path();
    const struct {
        std::string path;
        std::string name;
        std::string parent;
    } cases[] = {
        {"/mnt/sd/games", "games", "/mnt/sd"},
        {"/mnt/sd/games/", "", "/mnt/sd/games"},
        {"/mnt", "mnt", ""},
        {"/", "", ""},
        {"roms", "roms", b},
        {"roms/snes", "snes", b + "/roms"},
        {"", "", b},
        {".", b.substr(b.rfind('/') + 1), b.substr(0, b.rfind('/'))},
    };
    for (const auto& c : cases) {
        const ContentItem entry = folder_entry(c.path);
        EXPECT_EQ(entry.filename(), c.name) << "path " << c.path;
        EXPECT_EQ(entry.fullpath(), c.parent) << "path " << c.path;
        EXPECT_EQ(item_size(entry), -1);
    }
}

TEST_F(FolderScanTest, FiltersListByExactAllOrByExtensionAsSubstring) {
    const std::string folder = base / "roms";
    for (const char* name : {"a.gpe", "b.GPE", "c.pe", "d.E", "e.txt", "f.L", "noext", "dot."})
        write_file(folder + "/" + name, "data");
    make_folder(folder + "/sub");

    const struct {
        const char* filter;
        std::set<std::string> listed;
    } cases[] = {
        {"ALL", {".", "..", "sub", "a.gpe", "b.GPE", "c.pe", "d.E", "e.txt", "f.L", "noext", "dot."}},
        // Substrings of the filter text: pe and E are inside "gpe GPE"; every text holds the empty
        // extension of "dot.".
        {"gpe GPE", {"a.gpe", "b.GPE", "c.pe", "d.E", "dot."}},
        // ALL among other extensions is plain text: L is inside it, folders and "noext" are not.
        {"ALL gpe", {"a.gpe", "c.pe", "f.L", "dot."}},
        {"all", {"dot."}},
        {"txt", {"e.txt", "dot."}},
        {"", {"dot."}},
    };
    for (const auto& c : cases) {
        const ListedMenu menu = scan_one(folder, c.filter);
        EXPECT_EQ(item_names(menu), readdir_order_of(folder, c.listed)) << "filter \"" << c.filter << "\"";
    }
}

// The front-end is ending: a scan gives way at the next entry and keeps what it listed.
TEST_F(FolderScanTest, AQuitRequestStopsTheScan) {
    const std::string folder = base / "many";
    for (int i = 0; i < 50; ++i) write_file(folder + "/g" + std::to_string(i) + ".gpe", "game");
    EXPECT_EQ(listing_of(scan_one(folder, "gpe")).content.size(), 50u);
    request_quit();
    EXPECT_TRUE(listing_of(scan_one(folder, "gpe")).content.empty());
}

TEST_F(FolderScanTest, AllListingCarriesKindsPathsSizesAndGaplessIndexes) {
    const std::string folder = base / "roms";
    write_file(folder + "/one.gpe", "1");
    write_file(folder + "/two.txt", "22");
    write_file(folder + "/three", "333");
    make_folder(folder + "/sub");

    model.folders.clear();
    model.folders.push_back(folder_entry(folder));
    ListedMenu menu = plain_menu();
    ContentItem earlier;
    earlier.kind = FT_ContentCommand;
    earlier.set_filename("earlier");
    listing_of(menu).content.push_back(std::move(earlier));
    listing_of(menu).selected_index = 7;

    testing::internal::CaptureStderr();
    scan_folders(menu, listing_of(menu), "ALL");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Scanning folders for applicable files:\n");

    ASSERT_EQ(listing_of(menu).content.size(), 1u + 6u);  // the earlier entry, ".", "..", sub and three files
    EXPECT_EQ(listing_of(menu).content[0].filename(), "earlier");
    EXPECT_EQ(listing_of(menu).selected_index, 7);

    int files = 0;
    for (std::size_t i = 1; i < listing_of(menu).content.size(); ++i) {
        const ContentItem& item = listing_of(menu).content[i];
        SCOPED_TRACE(item.filename());
        EXPECT_EQ(item.index, files) << "a folder carries the next file's index";
        if (item.kind == FT_Folder) {
            EXPECT_EQ(item_size(item), -1);
            ASSERT_TRUE(item.thumbnail);
            EXPECT_EQ(item.thumbnail->w, kFolderIconWidth);
            if (item.filename() == ".") EXPECT_EQ(item.fullpath(), folder + "/./");
            else if (item.filename() == "..") EXPECT_EQ(item.fullpath(), base.path());
            else EXPECT_EQ(item.fullpath(), folder + "/sub/");
        } else {
            EXPECT_EQ(item.kind, FT_File);
            EXPECT_EQ(item.fullpath(), folder);
            EXPECT_EQ(item_size(item), static_cast<int>(fs::file_size(folder + "/" + item.filename())));
            ++files;
        }
    }
    EXPECT_EQ(files, 3);
}

TEST_F(FolderScanTest, TheDotListingShowsTheSameFolderAndItsDotDotLeadsBackToIt) {
    const std::string folder = base / "games";
    write_file(folder + "/a.gpe", "a");
    make_folder(folder + "/sub");

    const ListedMenu first = scan_one(folder, "ALL");
    const ContentItem* dot = find_item(first, ".");
    ASSERT_NE(dot, nullptr);
    EXPECT_EQ(dot->fullpath(), folder + "/./");

    const ListedMenu again = scan_one(dot->fullpath(), "ALL");
    EXPECT_EQ(item_names(again), item_names(first));
    const ContentItem* up = find_item(again, "..");
    ASSERT_NE(up, nullptr);
    EXPECT_EQ(up->fullpath(), folder);
    const ContentItem* file = find_item(again, "a.gpe");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->fullpath(), folder + "/./");  // the folder's path ends in "/" when its name is empty
}

TEST_F(FolderScanTest, TheRootHasNoDotDotItem) {
    // Reads the root's own entries only; nothing is written.
    const ListedMenu menu = scan_one("/", "ALL");
    EXPECT_EQ(find_item(menu, ".."), nullptr);
    const ContentItem* dot = find_item(menu, ".");
    ASSERT_NE(dot, nullptr);
    EXPECT_EQ(dot->fullpath(), "//./");
}

TEST_F(FolderScanTest, TwoPathsListEachFolderThenItsImmediateSubfoldersInDirectoryOrder) {
    const std::string one = base / "one";
    const std::string two = base / "two";
    write_file(one + "/one.x", "");
    write_file(one + "/s1/s1.x", "");
    write_file(one + "/s2/s2.x", "");
    write_file(one + "/s1/deep/deep.x", "");
    write_file(two + "/two.x", "");
    write_file(two + "/t1/t1.x", "");

    Bookmark bookmark;
    bookmark.extensions = "x";
    bookmark.path = {one, two};
    ListedMenu menu = plain_menu();
    testing::internal::CaptureStderr();
    scan_bookmark(menu, listing_of(menu), bookmark);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Scanning folders for applicable files:\n");

    std::vector<std::string> folders = {"one"};
    std::vector<std::string> parents = {base.path()};
    for (const std::string& name : readdir_order_of(one, {".", "..", "s1", "s2"})) {
        folders.push_back(name);
        parents.push_back(one);
    }
    folders.push_back("two");
    parents.push_back(base.path());
    for (const std::string& name : readdir_order_of(two, {".", "..", "t1"})) {
        folders.push_back(name);
        parents.push_back(two);
    }
    ASSERT_EQ(model.folders.size(), folders.size());
    for (std::size_t i = 0; i < folders.size(); ++i) {
        EXPECT_EQ(model.folders[i].filename(), folders[i]) << "folder list entry " << i;
        EXPECT_EQ(model.folders[i].fullpath(), parents[i]) << "folder list entry " << i;
    }

    std::vector<std::string> expected = {"one.x"};
    for (const std::string& sub : readdir_order_of(one, {"s1", "s2"})) expected.push_back(sub + ".x");
    expected.push_back("two.x");
    expected.push_back("t1.x");
    EXPECT_EQ(item_names(menu), expected);

    // The scan stays in the last folder it entered.
    EXPECT_EQ(fs::current_path(), fs::canonical(two + "/t1"));
}

TEST_F(FolderScanTest, ABookmarkWithoutPathsAddsAndListsNothing) {
    Bookmark bookmark;
    bookmark.extensions = "ALL";
    ListedMenu menu = plain_menu();
    testing::internal::CaptureStderr();
    scan_bookmark(menu, listing_of(menu), bookmark);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(model.folders.empty());
    EXPECT_TRUE(listing_of(menu).content.empty());
}

TEST_F(FolderScanTest, RelativeBookmarkPathsNameTheSameFolderScanAfterScan) {
    write_file(base / "roms/r.x", "");
    TempDir elsewhere;
    write_file(elsewhere / "roms/wrong.x", "");
    ASSERT_EQ(chdir(elsewhere.path().c_str()), 0);

    Bookmark bookmark;
    bookmark.extensions = "x";
    bookmark.path = {"roms"};
    for (int scan = 0; scan < 2; ++scan) {
        model.folders.clear();
        ListedMenu menu = plain_menu();
        scan_bookmark(menu, listing_of(menu), bookmark);
        ASSERT_EQ(item_names(menu), std::vector<std::string>{"r.x"}) << "scan " << scan;
        EXPECT_EQ(listing_of(menu).content[0].fullpath(), base / "roms");
    }
}

TEST_F(FolderScanTest, ThumbnailSearchTakesTheFirstCandidateThatOpens) {
    // Each candidate image has its own width: 5 the file itself, 6 the .png beside it, 7 the one
    // under $BASE$/icons, 4 the skin's default icon (also where the chosen one does not decode).
    const struct {
        const char* name;
        bool image;                // the file itself holds a picture (else a line of text)
        std::uintmax_t size;       // bytes, for pictures (0: as small as it comes)
        const char* beside;        // .png written beside the file, or nullptr
        const char* icon;          // .png written under $BASE$/icons, or nullptr
        int width;
    } cases[] = {
        {"own.jpg", true, 511999, "own.png", nullptr, 5},  // below the limit: its own thumbnail
        {"big.jpg", true, 512000, "big.png", "big.png", 6},  // at the limit: the base name's .png
        {"far.jpg", true, 512000, nullptr, "far.png", 7},
        {"huge.png", true, 600000, nullptr, "huge.png", 5},  // large, but named as its own .png
        {"a.b.c", false, 0, "a.b.png", "a.b.png", 6},
        {"d.e.z", false, 0, nullptr, "d.e.png", 7},
        {"d.e.f", false, 0, nullptr, "d.e.png", 4},  // f is inside gif: it is its own thumbnail
        {"noext", false, 0, "noext.png", nullptr, 6},
        {"plain.gpe", false, 0, nullptr, nullptr, 4},
        {"fake.png", false, 0, nullptr, "fake.png", 4},  // there, does not decode: the default icon
        {"$SKIN$odd.gpe", false, 0, nullptr, "$SKIN$odd.png", 7},  // the name is not expanded
        {"g J.g J", false, 0, "g J.png", nullptr, 4},  // "g J" is inside the picture extensions
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir folder;
        if (c.image) save_padded_image(folder / c.name, 5, c.size);
        else write_file(folder / c.name, "not a picture\n");
        if (c.beside) save_padded_image(folder / c.beside, 6);
        if (c.icon) save_padded_image(base / (std::string("icons/") + c.icon), 7);

        const ListedMenu menu = scan_one(folder.path(), "ALL");
        const ContentItem* item = find_item(menu, c.name);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(thumbnail_width(item), c.width);
        if (c.icon) fs::remove(base / (std::string("icons/") + c.icon));
    }
}

// The search reads each folder once and opens only a candidate its folder's listing holds; what a
// listed name turns out to be still decides, as opening it would. Widths as above.
TEST_F(FolderScanTest, ThumbnailCandidatesAreRuledOutByTheListingAlone) {
    enum Kind { None, Picture, Folder, Dangling, Link };
    const struct {
        const char* what;
        Kind beside;  // what "game.png" beside game.gpe is
        Kind icon;    // what $BASE$/icons/game.png is
        int width;
    } cases[] = {
        {"nothing anywhere: the skin's default", None, None, kDefaultIconWidth},
        {"a picture beside it", Picture, Picture, 6},
        {"a link beside it to a picture elsewhere", Link, Picture, 6},
        {"a dangling link beside it does not open", Dangling, Picture, 7},
        {"a folder of that name is no regular file: the search goes on", Folder, Picture, 7},
        {"a link under icons", None, Link, 7},
        {"a dangling link under icons", None, Dangling, kDefaultIconWidth},
    };
    const std::string elsewhere = base / "elsewhere";
    save_padded_image(elsewhere + "/beside.png", 6);
    save_padded_image(elsewhere + "/icon.png", 7);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir folder;
        write_file(folder / "game.gpe", "rom");
        const std::string beside = folder / "game.png";
        const std::string icon = base / "icons/game.png";
        fs::create_directories(base / "icons");
        switch (c.beside) {
            case Picture: save_padded_image(beside, 6); break;
            case Folder: make_folder(beside); break;
            case Dangling: fs::create_symlink(elsewhere + "/nothing.png", beside); break;
            case Link: fs::create_symlink(elsewhere + "/beside.png", beside); break;
            case None: break;
        }
        switch (c.icon) {
            case Picture: save_padded_image(icon, 7); break;
            case Dangling: fs::create_symlink(elsewhere + "/nothing.png", icon); break;
            case Link: fs::create_symlink(elsewhere + "/icon.png", icon); break;
            default: break;
        }
        const ListedMenu menu = scan_one(folder.path(), "gpe");
        EXPECT_EQ(thumbnail_width(find_item(menu, "game.gpe")), c.width);
        fs::remove(icon);
    }

    // Without an icons folder at all, the search goes on to the defaults.
    fs::remove_all(base / "icons");
    TempDir folder;
    write_file(folder / "game.gpe", "rom");
    EXPECT_EQ(thumbnail_width(find_item(scan_one(folder.path(), "gpe"), "game.gpe")), kDefaultIconWidth);
}

// The Bookmark's default thumbnail serves only while the top layer's selection is a Group and the
// group layer's a Bookmark of it; what was listed before (model.listed) does not count, so a folder
// shows the same icons whatever was opened earlier.
TEST_F(FolderScanTest, TheDefaultThumbnailIsTheSelectedBookmarksWhileAGroupIsSelected) {
    Group group;
    group.bookmark.resize(2);
    group.bookmark[1].defaultthumbnail = base / "dt.png";
    save_padded_image(base / "dt.png", 9);
    model.config.groups.push_back(std::move(group));
    model.skin.layers.resize(2);
    const auto selecting = [](int layer, ItemKind kind, int index) {
        ListedMenu menu = plain_menu();
        ContentItem first;  // the selection stands on the second item
        first.kind = FT_Command;
        listing_of(menu).content.push_back(first);
        ContentItem item;
        item.kind = kind;
        item.index = index;
        listing_of(menu).content.push_back(item);
        listing_of(menu).selected_index = 1;
        std::vector<Menu>& menus = model.skin.layers[static_cast<std::size_t>(layer)].menu;
        menus.clear();
        menus.push_back(menu);
        listing_of(menus.back()) = menu;
    };

    const std::string folder = base / "roms";
    write_file(folder + "/plain.gpe", "text");
    const struct {
        const char* what;
        ItemKind top;
        int group;
        ItemKind group_layer;
        int bookmark;
        int width;
    } cases[] = {
        {"Group 0 and its Bookmark 1 selected", FT_Group, 0, FT_Bookmark, 1, 9},
        {"Bookmark 0 selected, which has no icon of its own", FT_Group, 0, FT_Bookmark, 0, kDefaultIconWidth},
        // The file manager opened from the top menu, or from a Group's command.
        {"a command selected in the top layer", FT_Command, 0, FT_Bookmark, 1, kDefaultIconWidth},
        {"a Group's command selected in the group layer", FT_Group, 0, FT_GroupCommand, 1, kDefaultIconWidth},
        {"a Bookmark beyond the Group's list", FT_Group, 0, FT_Bookmark, 5, kDefaultIconWidth},
        {"a Group beyond the list", FT_Group, 3, FT_Bookmark, 1, kDefaultIconWidth},
    };
    for (const auto& c : cases) {
        model.listed = {0, 1, {}};  // Bookmark 1 was the last one listed, in every case
        selecting(kTopLayer, c.top, c.group);
        selecting(kGroupLayer, c.group_layer, c.bookmark);
        const ListedMenu menu = scan_one(folder, "gpe");
        EXPECT_EQ(thumbnail_width(find_item(menu, "plain.gpe")), c.width) << c.what;
    }
    // Selections that name no item, and a skin without the two layers.
    listing_of(model.skin.layers[kGroupLayer].menu[0]).selected_index = 2;
    EXPECT_EQ(thumbnail_width(find_item(scan_one(folder, "gpe"), "plain.gpe")), kDefaultIconWidth);
    model.skin.layers.clear();
    EXPECT_EQ(thumbnail_width(find_item(scan_one(folder, "gpe"), "plain.gpe")), kDefaultIconWidth);
}

TEST_F(FolderScanTest, FileThumbnailsTakeTheCurrentBehaviorsIconSizeFolderIconsStayAsLoaded) {
    const std::string folder = base / "pics";
    save_padded_image(folder + "/pic.jpg", 32);
    make_folder(folder + "/sub");

    model.folders.clear();
    model.folders.push_back(folder_entry(folder));
    ListedMenu menu;
    menu.behavior.resize(2);
    menu.behavior[0].iconsize = 0;
    menu.behavior[1].iconsize = 16;
    listing_of(menu).view_mode = 1;
    scan_folders(menu, listing_of(menu), "ALL");

    const ContentItem* pic = find_item(menu, "pic.jpg");
    ASSERT_NE(pic, nullptr);
    EXPECT_FALSE(pic->thumbnail) << "a file's own picture is decoded when drawn, not by the scan";
    EXPECT_EQ(pic->texts.picture(), ItemPicture::Own);
    const SharedSurface picture = drawn_thumbnail(pic, 16);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->w, 16);
    EXPECT_EQ(picture->h, 16);
    EXPECT_EQ(picture->format->BytesPerPixel, 4) << "converted with an alpha channel";
    EXPECT_NE(picture->format->Amask, 0u);

    const ContentItem* sub = find_item(menu, "sub");
    ASSERT_NE(sub, nullptr);
    ASSERT_TRUE(sub->thumbnail);
    EXPECT_EQ(sub->thumbnail->w, kFolderIconWidth);
    EXPECT_EQ(sub->thumbnail->format->BytesPerPixel, 4) << "the folder icon, unscaled, as every shared picture";
}

// Items that show the same picture hold one surface between them: the skin's default icon (scaled
// once to the icon size), the folder icon (as loaded), and the scaled forms a rendering makes of
// them. A picture of a file's own stays its own.
TEST_F(FolderScanTest, ItemsShowingTheSamePictureHoldOneSurface) {
    const std::string folder = base / "many";
    for (int i = 0; i < 10000; ++i) write_file(folder + "/f" + std::to_string(i) + ".txt", "x");
    save_padded_image(folder + "/own.png", 12);
    make_folder(folder + "/one");
    make_folder(folder + "/two");
    model.folders.clear();
    model.folders.push_back(folder_entry(folder));
    ListedMenu menu = plain_menu();
    MenuCache cache;
    menu.behavior[0].iconsize = 8;
    scan_folders(menu, listing_of(menu), "ALL");

    // How many items of a kind there are, and how many distinct surfaces they hold.
    auto distinct = [&](int kind) {
        std::set<const SDL_Surface*> surfaces;
        std::size_t items = 0;
        for (const ContentItem& item : listing_of(menu).content) {
            if (item.kind != kind || item.filename() == "own.png") continue;
            surfaces.insert(item.thumbnail.get());
            ++items;
        }
        return std::pair{items, surfaces.size()};
    };
    using Count = std::pair<std::size_t, std::size_t>;
    EXPECT_EQ(distinct(FT_File), (Count{10000, 1}))
        << "10,000 items with the default thumbnail hold one picture";
    EXPECT_EQ(distinct(FT_Folder), (Count{4, 1})) << ". .. one two";
    const ContentItem* text = find_item(menu, "f0.txt");
    ASSERT_TRUE(text && text->thumbnail);
    EXPECT_EQ(text->thumbnail->w, 8) << "the default icon scaled to the icon size";
    EXPECT_EQ(find_item(menu, "one")->thumbnail->w, kFolderIconWidth) << "folder icons stay unscaled";
    const ContentItem* own = find_item(menu, "own.png");
    ASSERT_TRUE(own);
    const SharedSurface own_picture = drawn_thumbnail(own, 8);
    ASSERT_TRUE(own_picture);
    EXPECT_EQ(own_picture.holders(), 1) << "a file's own picture is its own";
    EXPECT_EQ(own_picture->w, 8);

    // The rendering scales the folder icon to the Behavior's size: once, and the scaled form shared.
    menu.behavior[0].icontype = 1;
    menu.behavior[0].limits = {1, 0};
    menu.behavior[0].spacing = {40, 10};
    render_menu_contents(menu, listing_of(menu), cache, model.frame.contents_changes);
    EXPECT_EQ(distinct(FT_Folder), (Count{4, 1}));
    EXPECT_EQ(find_item(menu, "one")->thumbnail->w, 8);
    EXPECT_EQ(distinct(FT_File), (Count{10000, 1}));
    clear_menu(listing_of(menu));  // each picture freed once, by its last holder
    EXPECT_TRUE(listing_of(menu).content.empty());
}

TEST_F(FolderScanTest, FoldersThatVanishOrAreNoFoldersAreSkippedSilently) {
    const std::string top = base / "top";
    write_file(top + "/kept/k.x", "");
    write_file(top + "/gone/g.x", "");
    write_file(top + "/swapped/s.x", "");
    add_folder_tree(top);
    add_folder_tree(base / "never-there");  // can't be opened: nothing appended

    fs::remove_all(top + "/gone");
    fs::remove_all(top + "/swapped");
    write_file(top + "/swapped", "now a file");

    ListedMenu menu = plain_menu();
    testing::internal::CaptureStderr();
    scan_folders(menu, listing_of(menu), "x");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Scanning folders for applicable files:\n");
    EXPECT_EQ(item_names(menu), std::vector<std::string>{"k.x"});
}

// Runs the enclosed code as an unprivileged user when the tests run as root, so that folder
// permissions apply.
class Unprivileged {
public:
    Unprivileged() {
        if (geteuid() == 0) dropped_ = seteuid(65534) == 0;
        else dropped_ = true;
        was_root_ = dropped_ && getuid() == 0;
    }
    ~Unprivileged() {
        if (was_root_ && seteuid(0) != 0) ADD_FAILURE() << "could not become root again";
    }
    bool ok() const { return dropped_; }

private:
    bool dropped_ = false;
    bool was_root_ = false;
};

TEST_F(FolderScanTest, FoldersThatCannotBeReadOrEnteredAreLoggedAndPassedOver) {
    const std::string top = base / "top";
    write_file(top + "/open/o.x", "");
    write_file(top + "/closed/c.x", "");
    write_file(top + "/blind/b.x", "");
    add_folder_tree(top);
    fs::permissions(base.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                     fs::perms::others_read | fs::perms::others_exec);
    fs::permissions(top + "/closed", fs::perms::none);
    // Readable but not searchable: the names can be read, the folder can't be entered.
    fs::permissions(top + "/blind", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);

    ListedMenu menu = plain_menu();
    std::string log;
    {
        Unprivileged user;
        if (!user.ok()) GTEST_SKIP() << "can't drop privileges";
        testing::internal::CaptureStderr();
        scan_folders(menu, listing_of(menu), "x");
        log = testing::internal::GetCapturedStderr();
    }
    fs::permissions(top + "/closed", fs::perms::owner_all);
    fs::permissions(top + "/blind", fs::perms::owner_all);

    EXPECT_EQ(item_names(menu), std::vector<std::string>{"o.x"});
    EXPECT_NE(log.find("Error - chdir(" + top + "/blind)\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Error - stat(b.x)\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("c.x"), std::string::npos) << log;
}

TEST_F(FolderScanTest, SymbolicLinksAreFollowedAndDanglingOnesSkippedAfterTheirLogLine) {
    const std::string top = base / "top";
    write_file(top + "/own.x", "");
    write_file(base / "elsewhere/q.x", "");
    write_file(base / "target.bin", "0123456789");
    fs::create_directory_symlink(base / "elsewhere", top + "/link");
    fs::create_symlink(base / "target.bin", top + "/flink.x");
    fs::create_symlink(base / "nothing", top + "/dead.x");
    fs::create_symlink(top + "/loop.x", top + "/loop.x");

    Bookmark bookmark;
    bookmark.extensions = "x";
    bookmark.path = {top};
    ListedMenu menu = plain_menu();
    testing::internal::CaptureStderr();
    scan_bookmark(menu, listing_of(menu), bookmark);
    const std::string log = testing::internal::GetCapturedStderr();

    std::vector<std::string> expected = readdir_order_of(top, {"own.x", "flink.x"});
    expected.push_back("q.x");  // the linked folder is listed after the folder itself
    EXPECT_EQ(item_names(menu), expected);
    const ContentItem* flink = find_item(menu, "flink.x");
    ASSERT_NE(flink, nullptr);
    EXPECT_EQ(item_size(*flink), 10);
    const ContentItem* q = find_item(menu, "q.x");
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->fullpath(), top + "/link");
    EXPECT_NE(log.find("Error - stat(dead.x)\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Error - stat(loop.x)\n"), std::string::npos) << log;
}

// The paths and names of a listing, for comparing two listings whole.
std::vector<std::string> listed_entries(const auto& menu) {
    std::vector<std::string> entries;
    for (const ContentItem& item : listing_of(menu).content)
        entries.push_back(std::to_string(item.kind) + " " + std::to_string(item.index) + " " + item.fullpath() + " | " +
                          item.filename());
    return entries;
}

// A Bookmark's folder is read once, by the walk that finds its subfolders; the listing that follows
// takes those names and reads every status the walk read, so it lists and logs as a fresh read would.
TEST_F(FolderScanTest, ABookmarksFolderIsReadOnceAndListsAndLogsAsIfReadAnew) {
    const std::string top = base / "top";
    write_file(top + "/own.x", "");
    write_file(top + "/sub/s.x", "");
    fs::create_symlink(base / "nothing", top + "/dead.x");
    Bookmark bookmark;
    bookmark.extensions = "x";
    bookmark.path = {top};

    ListedMenu once = plain_menu();
    testing::internal::CaptureStderr();
    scan_bookmark(once, listing_of(once), bookmark);
    const std::string log_once = testing::internal::GetCapturedStderr();

    model.folders.clear();
    ListedMenu anew = plain_menu();
    testing::internal::CaptureStderr();
    add_folder_tree(top);
    scan_folders(anew, listing_of(anew), "x");
    const std::string log_anew = testing::internal::GetCapturedStderr();
    EXPECT_EQ(listed_entries(once), listed_entries(anew));
    EXPECT_EQ(log_once, log_anew);
    EXPECT_NE(log_once.find("Error - stat(dead.x)\n"), std::string::npos) << log_once;

    // The names come from the walk's read: a file made since is not among them, and the read is
    // taken once.
    model.folders.clear();
    FolderReads reads(false);
    add_folder_tree(top, &reads);
    write_file(top + "/late.x", "");
    ListedMenu taken = plain_menu();
    scan_folders(taken, listing_of(taken), "x", &reads);
    EXPECT_EQ(find_item(taken, "late.x"), nullptr);
    EXPECT_EQ(listed_entries(taken), listed_entries(once));
    ListedMenu again = plain_menu();
    scan_folders(again, listing_of(again), "x", &reads);
    EXPECT_NE(find_item(again, "late.x"), nullptr);
}

// Two listings of one folder in one operation (both file manager panes) take one read.
TEST_F(FolderScanTest, ScansThatKeepTheirReadsListOneFolderTwiceFromOneRead) {
    const std::string folder = base / "f";
    write_file(folder + "/a.gpe", "");
    write_file(folder + "/d/b.gpe", "");
    model.folders.clear();
    model.folders.push_back(folder_entry(folder));
    FolderReads reads(true);
    ListedMenu first = plain_menu();
    testing::internal::CaptureStderr();
    scan_folders(first, listing_of(first), "ALL", &reads);
    const std::string first_log = testing::internal::GetCapturedStderr();
    write_file(folder + "/late.gpe", "");
    ListedMenu second = plain_menu();
    testing::internal::CaptureStderr();
    scan_folders(second, listing_of(second), "ALL", &reads);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), first_log);
    EXPECT_EQ(listed_entries(second), listed_entries(first));
    EXPECT_EQ(find_item(second, "late.gpe"), nullptr);
    ListedMenu fresh = plain_menu();
    scan_folders(fresh, listing_of(fresh), "ALL");
    EXPECT_NE(find_item(fresh, "late.gpe"), nullptr);
}

// A file's size is read from the storage when it is asked for, not held from the scan.
TEST_F(FolderScanTest, AFilesSizeIsReadWhenAskedFor) {
    const std::string folder = base / "s";
    write_file(folder + "/a.x", "abc");
    const ListedMenu menu = scan_one(folder, "x");
    ASSERT_EQ(listing_of(menu).content.size(), 1u);
    EXPECT_EQ(item_size(listing_of(menu).content[0]), 3);
    write_file(folder + "/a.x", "abcdefghij");
    EXPECT_EQ(item_size(listing_of(menu).content[0]), 10);
    fs::remove(folder + "/a.x");
    EXPECT_EQ(item_size(listing_of(menu).content[0]), -1);
}

TEST_F(FolderScanTest, NamesWithBlanksQuotesNewlinesAndHighBytesAreKeptByteForByte) {
    const std::string folder = base / "odd names";
    const std::string names[] = {"with blank", "it's \"quoted\"", "new\nline", "\xe9t\xe9", "semi;$x"};
    for (const std::string& name : names) {
        write_file(folder + "/" + name + ".x", "text");
        save_padded_image(folder + "/" + name + ".png", 6);
    }
    const ListedMenu menu = scan_one(folder, "x");
    ASSERT_EQ(listing_of(menu).content.size(), std::size(names));
    for (const std::string& name : names) {
        const ContentItem* item = find_item(menu, name + ".x");
        ASSERT_NE(item, nullptr) << name;
        EXPECT_EQ(item->fullpath(), folder);
        EXPECT_EQ(thumbnail_width(item), 6) << name;
    }
}

// A folder under base whose path is exactly length bytes long.
std::string folder_of_length(const std::string& base, std::size_t length) {
    std::string path = base;
    while (path.size() < length) {
        const std::size_t room = length - path.size() - 1;  // after the next "/"
        // Leave either nothing or at least two bytes for the next component.
        std::size_t piece = room > 200 ? (room - 200 < 2 ? 150 : 200) : room;
        path += "/" + std::string(piece, 'd');
    }
    make_folder(path);
    return path;
}

TEST_F(FolderScanTest, PathsBeyondTheBuffersAreSkippedWithALogLine) {
    const std::string folder = folder_of_length(base.path(), 1000);
    ASSERT_EQ(folder.size(), 1000u);
    const std::string fits = std::string(20, 'a') + ".x";      // folder/name: 1023 bytes
    const std::string too_long = std::string(21, 'b') + ".x";  // 1024 bytes
    write_file(folder + "/" + fits, "");
    write_file(folder + "/" + too_long, "");
    const std::string sub_fits(21, 's');      // folder/name/: 1023 bytes
    const std::string sub_too_long(22, 't');  // 1024 bytes
    make_folder(folder + "/" + sub_fits);
    make_folder(folder + "/" + sub_too_long);

    testing::internal::CaptureStderr();
    const ListedMenu menu = scan_one(folder, "ALL");
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(find_item(menu, fits), nullptr);
    EXPECT_NE(find_item(menu, sub_fits), nullptr);
    EXPECT_EQ(find_item(menu, too_long), nullptr);
    EXPECT_EQ(find_item(menu, sub_too_long), nullptr);
    EXPECT_NE(log.find("Error - path too long(" + folder + "/" + too_long + ")\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Error - path too long(" + folder + "/" + sub_too_long + "/)\n"), std::string::npos);

    // The folder tree: a path of kPathMax - 1 bytes is taken, one byte more is refused.
    const std::string longest = folder_of_length(base / "t", kPathMax - 1);
    const std::string beyond = folder_of_length(base / "u", kPathMax);
    model.folders.clear();
    testing::internal::CaptureStderr();
    add_folder_tree(beyond);
    const std::string tree_log = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(model.folders.empty());
    EXPECT_EQ(tree_log, "Error - path too long(" + beyond + ")\n");
    add_folder_tree(longest);
    ASSERT_FALSE(model.folders.empty());
    EXPECT_EQ(model.folders[0].fullpath() + "/" + model.folders[0].filename(), longest);
}

TEST_F(FolderScanTest, SizesBeyondThirtyTwoBitsShowTheLargestSizeNotAMarker) {
    const std::string folder = base / "big";
    write_file(folder + "/huge.x", "");
    fs::resize_file(folder + "/huge.x", 3ull << 30);  // sparse
    const ListedMenu menu = scan_one(folder, "x");
    ASSERT_EQ(listing_of(menu).content.size(), 1u);
    EXPECT_EQ(item_size(listing_of(menu).content[0]), INT_MAX);
}

}  // namespace
