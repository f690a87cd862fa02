#pragma once
// Ground of the folder-scanning and group-opening tests: a skin directory with its folder and
// default icons, real folder trees in the temporary base directory, and the order the system's
// readdir yields entries in (directory order is not sorted, so expectations follow it).
#include "content/folder_scan.h"
#include "render/menu_render.h"
#include "render/thumbnails.h"
#include "support/test_support.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

// Icon sizes that tell the thumbnail candidates apart: each candidate image has its own width.
inline constexpr int kFolderIconWidth = 8;
inline constexpr int kDefaultIconWidth = 4;

// The picture an item shows once drawn: a picture of its own is decoded at the icon size as the
// drawing decodes it (one that does not decode gives the default icon); others as the scan left them.
inline SharedSurface drawn_thumbnail(const ContentItem* item, int icon_size = 0) {
    if (!item) return nullptr;
    ContentItem copy = *item;
    MenuCache cache;
    if (thumbnail_pending(copy, 0, cache.thumbnails)) fetch_thumbnail(copy, 0, icon_size, cache);
    return copy.thumbnail;
}

// The names a folder yields, in readdir's order.
inline std::vector<std::string> readdir_order(const std::string& path) {
    std::vector<std::string> names;
    if (DIR* dir = opendir(path.c_str())) {
        while (const dirent* entry = readdir(dir)) names.emplace_back(entry->d_name);
        closedir(dir);
    }
    return names;
}

// The names of readdir_order(path) that are in wanted, in that order.
inline std::vector<std::string> readdir_order_of(const std::string& path, const std::set<std::string>& wanted) {
    std::vector<std::string> names;
    for (const std::string& name : readdir_order(path))
        if (wanted.count(name)) names.push_back(name);
    return names;
}

inline std::vector<std::string> item_names(const auto& menu) {
    std::vector<std::string> names;
    for (const ContentItem& item : listing_of(menu).content) names.push_back(item.filename());
    return names;
}

inline const ContentItem* find_item(const auto& menu, const std::string& name) {
    for (const ContentItem& item : listing_of(menu).content)
        if (item.filename() == name) return &item;
    return nullptr;
}

inline void make_folder(const std::string& path) { std::filesystem::create_directories(path); }

// A skin directory under the base directory holding icons/folder.png and icons/default.png.
inline void make_skin_dir() {
    model.paths.skin_name = "test";
    model.paths.skin_dir = model.paths.base_dir + "/skin/test";
    save_image(model.paths.skin_dir + "/icons/folder.png", kFolderIconWidth, kFolderIconWidth);
    save_image(model.paths.skin_dir + "/icons/default.png", kDefaultIconWidth, kDefaultIconWidth);
}

// A Group of Bookmarks, one for each name, each over a folder of that name under base holding the
// file NAME.x; appended to the configuration's Groups.
inline void add_group_of_bookmarks(const std::string& base, const std::vector<std::string>& names) {
    Group group;
    for (const std::string& name : names) {
        Bookmark bookmark;
        bookmark.name = name;
        bookmark.extensions = "x";
        bookmark.path = {base + "/" + name};
        write_file(base + "/" + name + "/" + name + ".x", name);
        group.bookmark.push_back(std::move(bookmark));
    }
    model.config.groups.push_back(std::move(group));
}

// A Menu with one Behavior that leaves icons as they are.
inline ListedMenu plain_menu() {
    ListedMenu menu;
    menu.behavior.emplace_back();
    return menu;
}

// Lists exactly one folder into a fresh plain Menu.
inline ListedMenu scan_one(const std::string& path, const std::string& filter) {
    model.folders.clear();
    model.folders.push_back(folder_entry(path));
    ListedMenu menu = plain_menu();
    scan_folders(menu, listing_of(menu), filter);
    return menu;
}

// Whether the selected cell lies whole inside the window and the scroll offsets inside the grid.
inline testing::AssertionResult selection_in_view(const auto& menu) {
    const int count = static_cast<int>(listing_of(menu).content.size());
    if (count == 0) {
        if (listing_of(menu).selected_index == 0 && listing_of(menu).scroll_x == 0 && listing_of(menu).scroll_y == 0)
            return testing::AssertionSuccess();
        return testing::AssertionFailure()
               << "an empty menu keeps selection " << listing_of(menu).selected_index << " scroll "
               << listing_of(menu).scroll_x << "," << listing_of(menu).scroll_y;
    }
    if (listing_of(menu).selected_index < 0 || listing_of(menu).selected_index >= count)
        return testing::AssertionFailure()
               << "selection " << listing_of(menu).selected_index << " of " << count << " items";
    const Behavior& b = current_behavior(menu, listing_of(menu).view_mode);
    const Grid grid = menu_grid(menu, listing_of(menu));
    const GridCell cell = grid_cell(grid, listing_of(menu).selected_index);
    const int x = cell.column * b.spacing.x + listing_of(menu).scroll_x;
    const int y = cell.row * b.spacing.y + listing_of(menu).scroll_y;
    const int rows = grid.by_column ? std::min(grid.rows, count) : (count + grid.columns - 1) / grid.columns;
    const int furthest = std::max(0, rows * b.spacing.y - menu.clip.h);
    if (x < 0 || x + b.spacing.x > menu.clip.w || y < 0 || y + b.spacing.y > menu.clip.h ||
        -listing_of(menu).scroll_y > furthest || listing_of(menu).scroll_y > 0)
        return testing::AssertionFailure()
               << "item " << listing_of(menu).selected_index << " in column " << cell.column << " row " << cell.row
               << " stands at " << x << "," << y << " in a window of " << menu.clip.w << "x" << menu.clip.h
               << " scrolled " << listing_of(menu).scroll_x << "," << listing_of(menu).scroll_y << " (at most "
               << -furthest << ")";
    return testing::AssertionSuccess();
}
