#pragma once
// What a command shows, in a menu and in the log. The records stay as they were loaded: a "VIEW"
// command names the view mode the user last chose for the listing it switches, which is found in
// that Listing each time the command is shown.
#include "config/config_records.h"
#include "listing/listing.h"

#include <cstddef>

struct ViewMode {
    const char* label;
    const char* thumbnail;  // a path value
};

// The name and icon of a view mode, by its number; a mode past the named ones is "Unknown" with
// the default icon.
ViewMode view_mode(int mode);

// The Layer and Menu named by the command's data values at first and first + 1, read like atoi
// (text that is no number reads as 0, a number too large for an int names nothing); false when a
// value is missing or they name no Menu.
bool command_menu(const Command& command, std::size_t first, int& layer, int& menu);

// The command as shown: a copy of the record, with the label and (expanded) thumbnail of the view
// mode of `switched` for a "VIEW" command once the user chose a mode there with one; otherwise the
// record's own. `switched` is the Listing the command switches, or nothing.
Command shown_command(const Command& command, const Listing* switched);
// A "FAVOURITE" command is named by what it will do to the Listing's selected file ("Add to
// favourites" / "Remove from favourites"); in a listing of played files "FM_DELT" becomes
// "PLAYED_REMOVE", "Remove from this list", which leaves the file itself alone.
// The same, the switched Listing the one its first two data values name.
Command shown_command(const Command& command);
