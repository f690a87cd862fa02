/*
 * Builds the copy of a command record that is displayed, rewriting its label, icon or id to suit
 * the listing it acts on. The one-argument form finds that Listing from the command's data and
 * passes it to the two-argument form, which does the rewriting. Nothing is cached, so a changed
 * view mode or selection shows at the next call.
 */
#include "content/shown_command.h"

#include "config/paths.h"
#include "config/strings.h"
#include "content/played_files.h"
#include "model.h"

#include <climits>
#include <cstdlib>
#include <iterator>

namespace {

// The view modes a Menu steps through, by their number.
constexpr ViewMode kViewModes[] = {
    {"List", "$SKIN$/icons/viewlist.png"},
    {"Icon", "$SKIN$/icons/viewicon.png"},
    {"Big Icon", "$SKIN$/icons/viewbig.png"},
    {"Details", "$SKIN$/icons/viewdetails.png"},
};
constexpr ViewMode kUnknownViewMode = {"Unknown", kSkinDefaultIcon};

// Where long has 64 bits, 4294967296 would be narrowed to 0 and name a real layer; the range test
// gives -1 instead.
int index_value(const std::string& text) {
    const long value = std::strtol(text.c_str(), nullptr, 10);
    if (value < INT_MIN || value > INT_MAX) return -1;
    return static_cast<int>(value);
}

}  // namespace

ViewMode view_mode(int mode) {
    if (mode < 0 || mode >= static_cast<int>(std::size(kViewModes))) return kUnknownViewMode;
    return kViewModes[mode];
}

bool command_menu(const Command& command, std::size_t first, int& layer, int& menu) {
    // A missing value leaves layer and menu untouched, whereas a pair that names no Menu has
    // already been stored when false is returned.
    if (command.data.size() < first + 2) return false;
    layer = index_value(command.data[first]);
    menu = index_value(command.data[first + 1]);
    return menu_at(layer, menu) != nullptr;
}

Command shown_command(const Command& command, const Listing* switched) {
    Command shown = command;
    if (command.id == "VIEW" && switched && switched->view_chosen) {
        const ViewMode named = view_mode(switched->view_mode);
        shown.label = named.label;
        shown.thumbnail = expand_path_macros(named.thumbnail);
    }
    if (command.id == "FAVOURITE" && switched) {
        const ContentItem* item = selected_item(*switched);
        // With no selection, or with a folder selected, the label stays "Add to favourites".
        const bool is = item && item->kind == FT_File && is_favourite(item->fullpath() + "/" + item->filename());
        shown.label = is ? "Remove from favourites" : "Add to favourites";
    }
    if (command.id == "FM_DELT" && played_kind_shown(switched)) {
        shown.id = "PLAYED_REMOVE";
        shown.label = "Remove from this list";
    }
    return shown;
}

Command shown_command(const Command& command) {
    if (command.id != "VIEW" && command.id != "FAVOURITE" && command.id != "FM_DELT") return command;
    int layer = 0;
    int menu = 0;
    return shown_command(command, command_menu(command, 0, layer, menu) ? listing_at(layer, menu) : nullptr);
}
