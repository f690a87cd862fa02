#include "launch/command_dispatch.h"

#include "config/paths.h"
#include "config/strings.h"
#include "content/file_manager.h"
#include "content/menu_refresh.h"
#include "content/played_files.h"
#include "model.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <iterator>

namespace {

// A data value that holds an index, read like atoi: text that is no number reads as 0. A number
// too large for an int names nothing.
int index_value(const std::string& text) {
    const long value = std::strtol(text.c_str(), nullptr, 10);
    if (value < INT_MIN || value > INT_MAX) return -1;
    return static_cast<int>(value);
}

// The Menu named by the data values at first and first + 1; false when they are missing or name
// no Layer or Menu.
bool read_menu_indexes(const Command& command, std::size_t first, int& layer, int& menu) {
    if (command.data.size() < first + 2) return false;
    layer = index_value(command.data[first]);
    menu = index_value(command.data[first + 1]);
    return menu_at(layer, menu) != nullptr;
}

void log_data(const Command& command) {
    for (std::size_t i = 0; i < command.data.size(); ++i)
        std::fprintf(stderr, "Data[%d]: %s\n", static_cast<int>(i), command.data[i].c_str());
}

struct ViewMode {
    const char* label;
    const char* thumbnail;
};

// The view modes a Menu steps through, by their number; a mode past these is "Unknown".
constexpr ViewMode kViewModes[] = {
    {"List", "$SKIN$/icons/viewlist.png"},
    {"Icon", "$SKIN$/icons/viewicon.png"},
    {"Big Icon", "$SKIN$/icons/viewbig.png"},
    {"Details", "$SKIN$/icons/viewdetails.png"},
};
constexpr ViewMode kUnknownViewMode = {"Unknown", kSkinDefaultIcon};

ViewMode view_mode(int mode) {
    if (mode < 0 || mode >= static_cast<int>(std::size(kViewModes))) return kUnknownViewMode;
    return kViewModes[mode];
}

void view_command(Command& command) {
    std::fprintf(stderr, "View Command selected.\n");
    int layer = 0;
    int menu_index = 0;
    if (!read_menu_indexes(command, 0, layer, menu_index)) return;
    Listing& listing = *listing_at(layer, menu_index);
    // 0 and 1 alternate; from 2 the mode climbs. A mode without a Behavior is laid out by the first.
    const int mode = listing.view_mode;
    listing.view_mode = mode == 1 ? 0 : (mode < INT_MAX ? mode + 1 : mode);
    const ViewMode named = view_mode(listing.view_mode);
    command.label = named.label;
    command.thumbnail = expand_path_macros(named.thumbnail);
    refresh_menu(layer, menu_index);
}

void file_manager_command(Command& command) {
    if (!command.data.empty()) open_file_manager(command.data[0]);
}

// The file operations act on the selected item of the Menu that data values 0 and 1 name; a copy
// and a move put it in the Menu that values 2 and 3 name.
template <void (*operation)(int layer, int menu)>
void on_selected_item(Command& command) {
    int layer = 0;
    int menu = 0;
    if (read_menu_indexes(command, 0, layer, menu)) operation(layer, menu);
}

template <void (*operation)(int layer, int menu, int dest_layer, int dest_menu)>
void on_selected_item_to(Command& command) {
    int layer = 0;
    int menu = 0;
    int dest_layer = 0;
    int dest_menu = 0;
    if (read_menu_indexes(command, 0, layer, menu) && read_menu_indexes(command, 2, dest_layer, dest_menu))
        operation(layer, menu, dest_layer, dest_menu);
}

// Every command id the front-end carries out, with what carries it out. An id is compared exactly,
// letter case included; an id not listed is only logged.
struct CommandHandler {
    const char* id;
    void (*carry_out)(Command& command);
    bool changes_storage;  // a file operation: the context menu that ran it closes after it
};

constexpr CommandHandler kCommandHandlers[] = {
    {"VIEW", view_command, false},
    {"FMGR", file_manager_command, false},
    {"FM_RENM", on_selected_item<rename_item>, true},
    {"FM_COPY", on_selected_item_to<copy_item>, true},
    {"FM_MOVE", on_selected_item_to<move_item>, true},
    {"FM_DELT", on_selected_item<delete_item>, true},
    {"FM_NFOL", on_selected_item<new_folder>, true},
    {"FAVOURITE", on_selected_item<toggle_favourite>, true},
};

const CommandHandler* handler_of(const std::string& id) {
    for (const CommandHandler& handler : kCommandHandlers)
        if (id == handler.id) return &handler;
    return nullptr;
}

}  // namespace

void dispatch_command(Command& command) {
    std::fprintf(stderr, "I've gotten a command:\nID:%s\nLabel:%s\n", command.id.c_str(), command.label.c_str());
    log_data(command);
    if (const CommandHandler* handler = handler_of(command.id)) handler->carry_out(command);
    std::fprintf(stderr, "Returned Command:\nID:%s\nLabel:%s\n", command.id.c_str(), command.label.c_str());
    log_data(command);
    std::fprintf(stderr, "Command Processed...\n");
}

void activate_command(const ContentItem& item) {
    // The item belongs to a menu the command may list anew; keep what is needed of it first.
    const int kind = item.kind;
    const int index = item.index;
    std::vector<Command>* commands = nullptr;
    if (kind == FT_Command) {
        commands = &model.config.commands;
    } else if (kind == FT_MenuCommand) {
        if (Menu* menu = current_menu_of(model.shell.current_layer)) commands = &menu->command;
    }
    if (!commands || index < 0 || index >= static_cast<int>(commands->size())) return;
    dispatch_command((*commands)[static_cast<std::size_t>(index)]);
}

void close_context_menu() {
    Shell& shell = model.shell;
    if (const Layer* layer = layer_at(kContextLayer)) layer_place(kContextLayer)->target = layer->startposition;
    if (Listing* menu = listing_at(kContextLayer, 0)) {
        menu->scroll_x = 0;
        menu->scroll_y = 0;
        menu->selected_index = 0;
    }
    // When nothing else is under way the context layer slides alone (see the main loop).
    if (!shell.moving) shell.context_slides_alone = true;
    shell.moving = true;
    shell.scrolling = true;
    shell.current_layer = shell.return_layer;
    shell.rebuild_context = true;
}

void activate_context_command(const ContentItem& item) {
    const int index = item.index;
    std::fprintf(stderr, "*** CAUGHT - FT_ContextCommand\n");
    const int layer = model.shell.return_layer;
    Menu* source = current_menu_of(layer);
    if (source && index >= 0 && index < static_cast<int>(source->context.size())) {
        Command& command = source->context[static_cast<std::size_t>(index)];
        const int menu_index = layer_place(layer)->current_menu;
        if (command.data.size() < 2) command.data.resize(2);
        command.data[0] = decimal_string(layer);
        std::fprintf(stderr, "*** CAUGHT - FT_ContextCommand - data[0] = %d\n", layer);
        command.data[1] = decimal_string(menu_index);
        std::fprintf(stderr, "*** CAUGHT - FT_ContextCommand - data[1] = %d\n", menu_index);
        // After a file operation (or a change of the favourites) the context menu closes: the
        // listing changed under it, and its selection is to be seen before the next command acts
        // on it.
        const CommandHandler* handler = handler_of(command.id);
        const bool file_operation = handler && handler->changes_storage;
        dispatch_command(command);
        if (file_operation && model.shell.current_layer == kContextLayer) close_context_menu();
    }
    std::fprintf(stderr, "*** FINISHED - FT_ContextCommand\n");
}
