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

void render(const MenuHandle& shown) {
    mark_favourites(shown.listing);
    render_menu_contents(shown.menu, shown.listing, shown.cache, model.frame.contents_changes);
}

void render_if_present(int layer, int menu) {
    if (const std::optional<MenuHandle> found = menu_handle(layer, menu)) render(*found);
}

// The group and bookmark layers filled again for what they list; the named Menu is drawn anew too.
void refill_group_layers(const MenuHandle& named) {
    const Group* group = listed_group();
    if (!group) {
        // No Group is open: only the named Menu's picture is out of date.
        render(named);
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
    const int layer = named.layer;
    const bool named_drawn = (layer == kTopLayer && named.index == 0 && drew_top) ||
                             ((layer == kGroupLayer || layer == kBookmarkLayer) && named.index == 0);
    if (!named_drawn) render(named);
}

void refresh_keeping(const MenuHandle& named, const std::optional<Kept>& kept) {
    if (named.layer == kFileManagerLayer)
        list_pane(named);
    else
        refill_group_layers(named);
    select_again(named.menu, named.listing, kept);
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

void refresh_menu(const MenuHandle& named) { refresh_keeping(named, kept_selection(named.listing)); }

void refresh_menu_selecting(const MenuHandle& named, const std::string& name, const std::string& fullpath) {
    std::optional<Kept> kept = kept_selection(named.listing);
    if (!kept) kept = Kept{};
    kept->filename = name;
    if (!fullpath.empty()) kept->fullpath = fullpath;
    refresh_keeping(named, kept);
}

void refresh_panes_listing(const std::string& folder, const MenuHandle& except) {
    const Layer* panes = layer_at(kFileManagerLayer);
    if (!panes) return;
    const std::vector<std::string>& folders = model.listed.pane_folders;
    for (std::size_t p = 0; p < panes->menu.size() && p < folders.size(); ++p) {
        const int pane = static_cast<int>(p);
        if (except.layer == kFileManagerLayer && except.index == pane) continue;
        if (folders[p].empty() || !same_folder(folders[p], folder)) continue;
        refresh_menu(*menu_handle(kFileManagerLayer, pane));
    }
}

void list_pane(const MenuHandle& pane) {
    const std::vector<std::string>& folders = model.listed.pane_folders;
    const std::size_t p = static_cast<std::size_t>(pane.index);
    if (p >= folders.size() || folders[p].empty()) {
        relist(pane.menu, pane.listing, pane.cache);
        return;
    }
    // The folder list is the file manager's current folder, which the other pane may have opened
    // since: the pane's own folder is listed, and the folder list kept as it was.
    std::vector<ContentItem> current;
    current.swap(model.folders);
    model.folders.push_back(folder_entry(folders[p]));
    relist(pane.menu, pane.listing, pane.cache);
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
