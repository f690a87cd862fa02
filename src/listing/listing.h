#pragma once
// What a Menu lists as the user goes: its items, the selection, the scrolls and the view mode.
// content/ writes it (the adders, the scans, clear_menu); the shell moves its selection and its
// scrolls; render/ draws from it. It sits below render/ because render/ draws its items; the
// skin's Menu it belongs to stays as loaded.
#include "config/skin_records.h"
#include "listing/content_item.h"

#include <string>
#include <vector>

struct Listing {
    std::vector<ContentItem> content;  // cleared by clear_menu; rebuilt by open_group, open_folder, refresh_menu
    unsigned clears = 0;               // counts the clear_menu calls, so a rendering knows its list is gone
    int selected_index = 0;
    int scroll_x = 0;  // 0 or negative
    int scroll_y = 0;
    int view_mode = 0;  // index into the Menu's behavior; starts as the skin's defaultbehavior
    // Set by "VIEW", which chose the view mode: from then the "VIEW" commands that switch this
    // listing show that mode's name and icon instead of the skin's label and thumbnail.
    bool view_chosen = false;
    // Why a folder of the listing could not be read ("Cannot read games: Permission denied"), shown
    // in the Menu's window under what it lists; set by the scan, emptied by clear_menu.
    std::string note;
    // Whether the items show their whole names (a file manager pane: every entry, an extension
    // telling which is which) rather than without the extension; set by the scan, cleared by
    // clear_menu.
    bool whole_names = false;
    // The items that are favourites, by index, in order: marked where they are drawn. Set with
    // each listing (content/played_files.h, mark_favourites), cleared by clear_menu.
    std::vector<int> favourites;
};

// The item at the selected index; nothing when the selection names none.
ContentItem* selected_item(Listing& listing);
const ContentItem* selected_item(const Listing& listing);

// A Menu's Listing before anything is listed: empty, in the skin's view mode.
Listing empty_listing(const Menu& menu);
// The list grown to one Listing per Menu, each new one empty_listing of its Menu.
void grow_listings(std::vector<Listing>& listings, const std::vector<Menu>& menus);
