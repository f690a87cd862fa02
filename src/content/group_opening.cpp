#include "content/group_opening.h"

#include "content/folder_scan.h"
#include "content/menu_contents.h"
#include "content/menu_refresh.h"
#include "content/played_files.h"
#include "model.h"
#include "render/menu_render.h"

#include <cstdio>

namespace {

// The index of a menu's selected item, or -1 when the selection names no item.
int selected_item_index(const Listing* listing) {
    const ContentItem* item = listing ? selected_item(*listing) : nullptr;
    return item ? item->index : -1;
}

void reset_selection(Listing* listing) {
    if (!listing) return;
    listing->selected_index = 0;
    listing->scroll_x = 0;
    listing->scroll_y = 0;
}

int preferred_bookmark(const Group& group) {
    for (std::size_t i = 0; i < group.bookmark.size(); ++i)
        if (group.bookmark[i].name == group.preferred) return static_cast<int>(i);
    return 0;
}

// Callers pass the indexes of selected items; positions that name nothing, or a skin without the
// two menus, are logged and change nothing.
bool can_open_group(int g, int b) {
    if (!menu_at(kGroupLayer, 0) || !menu_at(kBookmarkLayer, 0)) {
        std::fprintf(stderr, "*** ERROR: the skin has no group or bookmark menu\n");
        return false;
    }
    if (g < 0 || g >= static_cast<int>(model.config.groups.size())) {
        std::fprintf(stderr, "*** ERROR: there is no group %d\n", g);
        return false;
    }
    const Group& group = model.config.groups[static_cast<std::size_t>(g)];
    if (b < -1 || b >= static_cast<int>(group.bookmark.size())) {
        std::fprintf(stderr, "*** ERROR: group %d has no bookmark %d\n", g, b);
        return false;
    }
    return true;
}

}  // namespace

void open_group(int g, int b) {
    if (!can_open_group(g, b)) return;
    Menu* group_menu = menu_at(kGroupLayer, 0);
    Menu* bookmark_menu = menu_at(kBookmarkLayer, 0);
    Listing& group_list = *listing_at(kGroupLayer, 0);
    Listing& bookmark_list = *listing_at(kBookmarkLayer, 0);
    const Group& group = model.config.groups[static_cast<std::size_t>(g)];

    model.folders.clear();
    clear_menu(bookmark_list);
    clear_menu(group_list);

    const bool preferred = b == -1;
    if (preferred) {
        b = preferred_bookmark(group);
        group_list.selected_index =
            b + static_cast<int>(group.command.size()) + static_cast<int>(group_menu->command.size());
    }

    // What the bookmark layer lists from now on: launches, refreshes and "VIEW" go by this, not by
    // the group layer's selection, which the user may move without opening another Bookmark.
    model.listed.group = g;
    model.listed.bookmark = b < static_cast<int>(group.bookmark.size()) ? b : -1;

    add_group_commands(group_list, group);
    add_menu_commands(group_list, *group_menu);
    add_group_bookmarks(group_list, group);
    // A Group without Bookmarks leaves the bookmark layer empty.
    if (b < static_cast<int>(group.bookmark.size())) {
        const Bookmark& bookmark = group.bookmark[static_cast<std::size_t>(b)];
        add_bookmark_commands(bookmark_list, bookmark);
        if (!list_played(*bookmark_menu, bookmark_list, bookmark))
            scan_bookmark(*bookmark_menu, bookmark_list, bookmark);
    }

    // Without Bookmarks the preferred one's place lies beyond the list: the selection goes to its
    // last entry.
    keep_selection_in_view(*group_menu, group_list);
    keep_selection_in_view(*bookmark_menu, bookmark_list);

    const int current = model.shell.current_layer;
    if (current == kGroupLayer || current == kBookmarkLayer) {
        render_menu_contents(*group_menu, group_list, *menu_cache(kGroupLayer, 0), model.frame.contents_changes);
        mark_favourites(bookmark_list);
        render_menu_contents(*bookmark_menu, bookmark_list, *menu_cache(kBookmarkLayer, 0),
                             model.frame.contents_changes);
    } else if (current == kTopLayer) {
        if (Menu* top_menu = menu_at(kTopLayer, 0))
            render_menu_contents(*top_menu, *listing_at(kTopLayer, 0), *menu_cache(kTopLayer, 0),
                                 model.frame.contents_changes);
    }

    std::fprintf(stderr, "Control returned to menu - current state: %d\n", current);
}

void activate_group(const ContentItem& item) {
    if (!can_open_group(item.index, -1)) return;
    const auto& layers = model.skin.layers;
    for (std::size_t i = 0; i < layers.size(); ++i) {
        const bool away = static_cast<int>(i) == kFileManagerLayer || static_cast<int>(i) == kContextLayer;
        layer_place(static_cast<int>(i))->target = away ? layers[i].startposition : layers[i].endposition;
    }
    for (std::size_t i = 0; i < model.skin.floaters.size(); ++i)
        floater_place(static_cast<int>(i))->target = model.skin.floaters[i].endposition;

    reset_selection(listing_at(kGroupLayer, 0));
    reset_selection(listing_at(kBookmarkLayer, 0));

    // The bookmark layer is made current first, so that open_group renders the two menus it fills.
    model.shell.moving = true;
    model.shell.context_slides_alone = false;
    model.shell.current_layer = kBookmarkLayer;
    open_group(item.index, -1);
    model.shell.rebuild_context = true;
}

void activate_bookmark(const ContentItem&) {
    // The selections, not the item, name the Group and the Bookmark: the item is the group
    // layer's selected one.
    const int g = selected_item_index(listing_at(kTopLayer, 0));
    const int b = selected_item_index(listing_at(kGroupLayer, 0));
    if (g < 0 || b < 0) {
        std::fprintf(stderr, "*** ERROR: no group or bookmark is selected\n");
        return;
    }
    if (!can_open_group(g, b)) return;
    open_group(g, b);

    reset_selection(listing_at(kBookmarkLayer, 0));
    model.shell.current_layer = kBookmarkLayer;
    model.shell.moving = true;
    model.shell.context_slides_alone = false;
    model.shell.rebuild_context = true;
}
