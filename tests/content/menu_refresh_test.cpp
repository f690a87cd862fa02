// Listing Menus again on real temporary folders: what a refresh lists, where it leaves the
// selection, and that the selected cell is in the menu's window afterwards.
#include "content/menu_refresh.h"

#include "content/file_manager.h"
#include "content/group_opening.h"
#include "content/scan_fixture.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kPanes = kFileManagerLayer;

// View mode 0 a list of one column, 16 pixels a row, four rows in the window; mode 1 a grid of
// four columns of 40 by 40, two rows in the window.
ListedMenu two_mode_menu() {
    ListedMenu menu;
    Behavior list;
    list.spacing = {100, 16};
    list.limits = {1, 0};
    Behavior icons;
    icons.spacing = {40, 40};
    icons.limits = {4, 0};
    menu.behavior.push_back(std::move(list));
    menu.behavior.push_back(std::move(icons));
    menu.normal = make_font();
    menu.selected = make_font();
    menu.clip = Clip{0, 0, 160, 64};
    return menu;
}

class MenuRefreshTest : public SdlTest {
protected:
    void SetUp() override {
        SdlTest::SetUp();
        make_skin_dir();
        for (int i = 0; i < 5; ++i) {
            Layer layer;
            layer.menu.push_back(two_mode_menu());
            if (i == kPanes) layer.menu.push_back(two_mode_menu());
            model.skin.layers.push_back(std::move(layer));
        }
        model.shell.current_layer = kPanes;
    }

    Menu& menu(int layer, int index = 0) { return model.skin.layers[layer].menu[static_cast<std::size_t>(index)]; }

    template <typename F>
    static void quiet(F run) {
        testing::internal::CaptureStderr();
        run();
        testing::internal::GetCapturedStderr();
    }

    // A folder of count files, named f00, f01 and so on.
    std::string folder_of_files(const std::string& name, int count) {
        const std::string folder = base / name;
        make_folder(folder);
        for (int i = 0; i < count; ++i) write_file(folder + "/f" + (i < 10 ? "0" : "") + std::to_string(i), "");
        return folder;
    }
};

TEST_F(MenuRefreshTest, ARefilledMenuShowsItsSelectionInsideItsWindow) {
    struct Case {
        const char* what;
        int mode_before;
        int mode_after;
        int selected;      // before; -1 for the last item
        int scroll_y;      // before
        int files_after;   // the files the folder holds when it is listed again
    };
    // 20 files and "." and "..": 22 rows of a list, 6 rows of the grid.
    const Case cases[] = {
        {"a list scrolled to its end, then Icon", 0, 1, -1, -(22 * 16 - 64), 20},
        {"a grid scrolled to its end, then List", 1, 0, -1, -(6 * 40 - 64), 20},
        {"a list scrolled half-way, then Icon", 0, 1, 10, -160, 20},
        {"a list scrolled to its end, listed again with fewer items", 0, 0, -1, -(22 * 16 - 64), 5},
        {"a grid scrolled to its end, listed again with fewer items", 1, 1, -1, -(6 * 40 - 64), 2},
        {"a list scrolled to its end, listed again empty of files", 0, 0, -1, -(22 * 16 - 64), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(base / "many");
        const std::string folder = folder_of_files("many", 20);
        Menu& pane = menu(kPanes);
        listing_of(pane).view_mode = c.mode_before;
        quiet([&] { open_folder(0, folder); });
        ASSERT_EQ(listing_of(pane).content.size(), 22u);
        listing_of(pane).selected_index = c.selected < 0 ? 21 : c.selected;
        listing_of(pane).scroll_y = c.scroll_y;
        ASSERT_TRUE(selection_in_view(pane)) << "the case starts from what the user saw";

        for (int i = c.files_after; i < 20; ++i) fs::remove(folder + "/f" + (i < 10 ? "0" : "") + std::to_string(i));
        listing_of(pane).view_mode = c.mode_after;
        quiet([] { refresh_menu(named(kPanes, 0)); });
        EXPECT_EQ(listing_of(pane).content.size(), static_cast<std::size_t>(c.files_after + 2));
        EXPECT_TRUE(selection_in_view(pane));
    }
}

TEST_F(MenuRefreshTest, APaneIsListedOnItsOwnFolderWithItsSelectionOnTheSameName) {
    const std::string a = folder_of_files("a", 3);
    const std::string b = folder_of_files("b", 1);
    quiet([&] {
        open_folder(0, a);
        open_folder(1, b);
    });
    const std::vector<std::string> names_before = item_names(menu(kPanes, 0));
    const auto at = std::find(names_before.begin(), names_before.end(), "f01");
    ASSERT_NE(at, names_before.end());
    listing_of(menu(kPanes, 0)).selected_index = static_cast<int>(at - names_before.begin());

    // A new file may come anywhere in directory order; the selection follows f01.
    for (const char* name : {"new0", "new1", "new2", "new3"}) write_file(a + "/" + name, "");
    quiet([] { refresh_menu(named(kPanes, 0)); });
    const Menu& pane = menu(kPanes, 0);
    EXPECT_EQ(item_names(pane), readdir_order(a)) << "pane 0 lists its own folder, not pane 1's";
    ASSERT_NE(selected_item(listing_of(pane)), nullptr);
    EXPECT_EQ(selected_item(listing_of(pane))->filename(), "f01");
    ASSERT_EQ(model.folders.size(), 1u);
    EXPECT_EQ(model.folders[0].filename(), "b") << "the folder list stays the one pane 1 opened";

    // The selected entry is gone: the selection stays at its place, inside the list.
    listing_of(menu(kPanes, 0)).selected_index = static_cast<int>(listing_of(pane).content.size()) - 1;
    const std::string last = selected_item(listing_of(pane))->filename();
    fs::remove(a + "/" + last);
    quiet([] { refresh_menu(named(kPanes, 0)); });
    EXPECT_EQ(listing_of(pane).selected_index, static_cast<int>(listing_of(pane).content.size()) - 1);

    // Renamed: the selection goes with the new name.
    const std::string kept = fs::exists(a + "/f00") ? "f00" : "f01";
    fs::rename(a + "/" + kept, a + "/renamed");
    quiet([] { refresh_menu_selecting(named(kPanes, 0), "renamed"); });
    ASSERT_NE(selected_item(listing_of(pane)), nullptr);
    EXPECT_EQ(selected_item(listing_of(pane))->filename(), "renamed");
}

TEST_F(MenuRefreshTest, PanesThatListAChangedFolderAreListedAgain) {
    const std::string a = folder_of_files("a", 1);
    const std::string b = folder_of_files("b", 1);
    struct Case {
        const char* what;
        std::string pane0;
        std::string pane1;
        std::string changed;
        bool pane1_again;
    };
    const Case cases[] = {
        {"pane 1 on the changed folder", a, b, b, true},
        {"pane 1 on the changed folder, written another way", a, b + "/", base.path() + "/./b", true},
        {"pane 1 on another folder", a, b, a, false},
        {"pane 1 on a subfolder of the changed folder", a, b + "/sub", b, false},
        {"pane 1 on a link to the changed folder", a, base / "link", b, true},
    };
    make_folder(b + "/sub");
    fs::create_directory_symlink(b, base / "link");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        quiet([&] {
            open_folder(0, c.pane0);
            open_folder(1, c.pane1);
        });
        write_file(c.changed + "/arrived", "");
        quiet([&] { refresh_panes_listing(c.changed, named(kPanes, 0)); });
        EXPECT_EQ(find_item(menu(kPanes, 1), "arrived") != nullptr, c.pane1_again);
        EXPECT_EQ(find_item(menu(kPanes, 0), "arrived"), nullptr) << "the pane named is left to its caller";
        fs::remove(c.changed + "/arrived");
    }
}

// The group layer's selection moved to Bookmark A without opening it: a refresh lists B again.
TEST_F(MenuRefreshTest, ABookmarkListingIsListedAgainOnTheBookmarkItLists) {
    add_group_of_bookmarks(base.path(), {"A", "B"});
    model.shell.current_layer = kBookmarkLayer;
    quiet([] { open_group(0, 1); });
    ASSERT_NE(find_item(menu(kBookmarkLayer), "B.x"), nullptr);
    for (int layer : {kBookmarkLayer, kGroupLayer, kTopLayer}) {
        SCOPED_TRACE(layer);
        listing_of(menu(kGroupLayer)).selected_index = 0;  // on A
        quiet([&] { refresh_menu(named(layer, 0)); });
        EXPECT_EQ(item_names(menu(kBookmarkLayer)), std::vector<std::string>{"B.x"});
        EXPECT_EQ(listing_of(menu(kGroupLayer)).selected_index, 0) << "the group layer's selection stays";
        EXPECT_EQ(model.listed.bookmark, 1);
    }
}

}  // namespace
