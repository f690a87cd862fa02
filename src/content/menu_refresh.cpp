#include "content/menu_refresh.h"

#include "content/folder_scan.h"
#include "content/group_opening.h"
#include "content/menu_contents.h"
#include "model.h"
#include "content/played_files.h"
#include "render/menu_render.h"

#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <optional>

namespace {

// What the selection is kept on while a Menu is listed again.
struct Kept {
    std::string filename;
    std::string fullpath;
};

std::optional<Kept> kept_selection(const Listing& listing) {
    const ContentItem* item = selected_item(listing);
    if (!item) return std::nullopt;
    return Kept{item->filename(), item->fullpath()};
}

// The item of the same name in the same folder, else the first of the same name (a renamed folder
// has another path), else the selection stays where it was.
void select_again(const Menu& menu, Listing& listing, const std::optional<Kept>& kept) {
    if (kept) {
        int same_name = -1;
        for (std::size_t i = 0; i < listing.content.size(); ++i) {
            const ContentItem& item = listing.content[i];
            if (item.filename() != kept->filename) continue;
            if (item.fullpath() == kept->fullpath) {
                same_name = static_cast<int>(i);
                break;
            }
            if (same_name < 0) same_name = static_cast<int>(i);
        }
        if (same_name >= 0) listing.selected_index = same_name;
    }
    keep_selection_in_view(menu, listing);
}

void relist(const Menu& menu, Listing& listing, MenuCache& cache) {
    clear_menu(listing);
    scan_folders(menu, listing, "ALL");
    mark_favourites(listing);
    render_menu_contents(menu, listing, cache, model.frame.contents_changes);
}

void render_if_present(int layer, int menu) {
    if (Menu* found = menu_at(layer, menu)) {
        mark_favourites(*listing_at(layer, menu));
        render_menu_contents(*found, *listing_at(layer, menu), *menu_cache(layer, menu), model.frame.contents_changes);
    }
}

// The group and bookmark layers filled again for what they list; the named Menu is drawn anew too.
void refill_group_layers(int layer, int menu) {
    const Group* group = listed_group();
    if (!group) {
        // No Group is open: only the named Menu's picture is out of date.
        render_if_present(layer, menu);
        return;
    }
    open_group(model.listed.group, listed_bookmark() ? model.listed.bookmark : -1);

    // open_group draws only what the current layer shows. Asked from the context menu it draws
    // nothing, and the refilled lists would keep showing the pictures of what they listed before.
    const int current = model.shell.current_layer;
    const bool drew_group_layers = current == kGroupLayer || current == kBookmarkLayer;
    const bool drew_top = current == kTopLayer;
    if (!drew_group_layers) {
        render_if_present(kGroupLayer, 0);
        render_if_present(kBookmarkLayer, 0);
    }
    const bool named_drawn = (layer == kTopLayer && menu == 0 && drew_top) ||
                             ((layer == kGroupLayer || layer == kBookmarkLayer) && menu == 0);
    if (!named_drawn) render_if_present(layer, menu);
}

void refresh_keeping(int layer, int menu, const std::optional<Kept>& kept) {
    Menu* found = menu_at(layer, menu);
    if (!found) return;
    if (layer == kFileManagerLayer)
        list_pane(menu);
    else
        refill_group_layers(layer, menu);
    select_again(*found, *listing_at(layer, menu), kept);
}

// Two paths name the same folder when they lead to the same one on the storage.
bool same_folder(const std::string& a, const std::string& b) {
    struct stat first {};
    struct stat second {};
    if (stat(a.c_str(), &first) != 0 || stat(b.c_str(), &second) != 0) return false;
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// One scroll axis: the offset (0 or negative) is brought inside the lines the grid fills and then
// moved as little as shows the selected line whole (or its start, for a line longer than the window).
int axis_in_view(int offset, int line, int lines, long long pitch, long long window) {
    if (pitch <= 0 || window <= 0 || lines <= 0) return 0;
    const long long start = static_cast<long long>(line) * pitch;
    const long long furthest = std::max(0LL, static_cast<long long>(lines) * pitch - window);
    long long shown = std::clamp(-static_cast<long long>(offset), 0LL, furthest);
    if (start + pitch > shown + window) shown = start + pitch - window;
    if (start < shown) shown = start;
    return static_cast<int>(-std::clamp(shown, 0LL, static_cast<long long>(INT_MAX)));
}

}  // namespace

void refresh_menu(int layer, int menu) {
    const Listing* found = listing_at(layer, menu);
    if (!found) return;
    refresh_keeping(layer, menu, kept_selection(*found));
}

void refresh_menu_selecting(int layer, int menu, const std::string& name, const std::string& fullpath) {
    const Listing* found = listing_at(layer, menu);
    if (!found) return;
    std::optional<Kept> kept = kept_selection(*found);
    if (!kept) kept = Kept{};
    kept->filename = name;
    if (!fullpath.empty()) kept->fullpath = fullpath;
    refresh_keeping(layer, menu, kept);
}

void refresh_panes_listing(const std::string& folder, int except_layer, int except_menu) {
    const Layer* panes = layer_at(kFileManagerLayer);
    if (!panes) return;
    const std::vector<std::string>& folders = model.listed.pane_folders;
    for (std::size_t p = 0; p < panes->menu.size() && p < folders.size(); ++p) {
        const int pane = static_cast<int>(p);
        if (except_layer == kFileManagerLayer && except_menu == pane) continue;
        if (folders[p].empty() || !same_folder(folders[p], folder)) continue;
        refresh_menu(kFileManagerLayer, pane);
    }
}

void list_pane(int pane) {
    const Menu* shown = menu_at(kFileManagerLayer, pane);
    if (!shown) return;
    Listing& listing = *listing_at(kFileManagerLayer, pane);
    const std::vector<std::string>& folders = model.listed.pane_folders;
    const std::size_t p = static_cast<std::size_t>(pane);
    if (p >= folders.size() || folders[p].empty()) {
        relist(*shown, listing, *menu_cache(kFileManagerLayer, pane));
        return;
    }
    // The folder list is the file manager's current folder, which the other pane may have opened
    // since: the pane's own folder is listed, and the folder list kept as it was.
    std::vector<ContentItem> current;
    current.swap(model.folders);
    model.folders.push_back(folder_entry(folders[p]));
    relist(*shown, listing, *menu_cache(kFileManagerLayer, pane));
    model.folders.swap(current);
}

void keep_selection_in_view(const Menu& menu, Listing& listing) {
    const int count = static_cast<int>(listing.content.size());
    if (listing.selected_index >= count) listing.selected_index = count - 1;
    if (listing.selected_index < 0) listing.selected_index = 0;
    if (count == 0) {
        listing.scroll_x = 0;
        listing.scroll_y = 0;
        return;
    }
    const Behavior& b = current_behavior(menu, listing.view_mode);
    const Grid grid = menu_grid(menu, listing);
    const GridCell cell = grid_cell(grid, listing.selected_index);
    // The lines the items fill along each axis.
    const int columns = grid.by_column ? grid.columns : std::min(std::max(1, grid.columns), count);
    const long long per_row = std::max(1, grid.columns);
    const int rows = grid.by_column ? std::min(std::max(1, grid.rows), count)
                                    : static_cast<int>((count + per_row - 1) / per_row);
    listing.scroll_x = axis_in_view(listing.scroll_x, cell.column, columns, b.spacing.x, menu.clip.w);
    listing.scroll_y = axis_in_view(listing.scroll_y, cell.row, rows, b.spacing.y, menu.clip.h);
}
