#pragma once
// Listing a Menu again after a command changed its view mode or the files it lists.
#include "config/skin_records.h"
#include "listing/listing.h"

#include <string>

struct MenuHandle;  // model.h

// Lists the Menu again: a file manager pane its own folder, a Menu of any other layer the Group and
// Bookmark that the bookmark layer lists (model.listed). The selection stays on the item of the
// same name where there still is one, else inside the list, and in view.
void refresh_menu(const MenuHandle& named);
// The same, with the selection put on the item named name where there is one (a renamed entry):
// in the folder fullpath when one is given, else in the selected item's folder, or else anywhere.
void refresh_menu_selecting(const MenuHandle& named, const std::string& name, const std::string& fullpath = "");
// Lists again every file manager pane, but the one excepted, that lists the folder at path: after
// an operation changed that folder, a pane showing it shows the change too.
void refresh_panes_listing(const std::string& folder, const MenuHandle& except);
// Lists the pane's folder (the folder list's one folder for a pane never opened) into the pane,
// without changing the folder list.
void list_pane(const MenuHandle& pane);
// The selection inside the list, the scroll offsets inside the Menu's grid and the selected cell
// inside the Menu's window; for a Menu just filled anew or laid out in another view mode.
void keep_selection_in_view(const Menu& menu, Listing& listing);
