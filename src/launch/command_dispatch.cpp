#include "launch/command_dispatch.h"

#include "config/strings.h"
#include "content/file_manager.h"
#include "content/menu_refresh.h"
#include "content/played_files.h"
#include "model.h"

#include <climits>
#include <cstdio>
#include <cstdlib>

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
bool named_menu(const Command& command, std::size_t first, int& layer, int& menu) {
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

ViewMode view_mode(int mode) {
    switch (mode) {
        case 0: return {"List", "$SKIN$/icons/viewlist.png"};
        case 1: return {"Icon", "$SKIN$/icons/viewicon.png"};
        case 2: return {"Big Icon", "$SKIN$/icons/viewbig.png"};
        case 3: return {"Details", "$SKIN$/icons/viewdetails.png"};
        default: return {"Unknown", "$SKIN$/icons/default.png"};
    }
}

void view_command(Command& command) {
    std::fprintf(stderr, "View Command selected.\n");
    int layer = 0;
    int menu_index = 0;
    if (!named_menu(command, 0, layer, menu_index)) return;
    Menu& menu = *menu_at(layer, menu_index);
    // 0 and 1 alternate; from 2 the mode climbs. A mode without a Behavior is laid out by the first.
    const int mode = menu.defaultbehavior;
    menu.defaultbehavior = mode == 1 ? 0 : (mode < INT_MAX ? mode + 1 : mode);
    const ViewMode named = view_mode(menu.defaultbehavior);
    command.label = named.label;
    command.thumbnail = expand_path_macros(named.thumbnail);
    refresh_menu(layer, menu_index);
}

void carry_out(Command& command) {
    const std::string& id = command.id;
    int layer = 0;
    int menu = 0;
    int dest_layer = 0;
    int dest_menu = 0;
    if (id == "VIEW") {
        view_command(command);
    } else if (id == "FMGR") {
        if (!command.data.empty()) open_file_manager(command.data[0]);
    } else if (id == "FM_RENM") {
        if (named_menu(command, 0, layer, menu)) rename_item(layer, menu);
    } else if (id == "FM_COPY") {
        if (named_menu(command, 0, layer, menu) && named_menu(command, 2, dest_layer, dest_menu))
            copy_item(layer, menu, dest_layer, dest_menu);
    } else if (id == "FM_MOVE") {
        if (named_menu(command, 0, layer, menu) && named_menu(command, 2, dest_layer, dest_menu))
            move_item(layer, menu, dest_layer, dest_menu);
    } else if (id == "FM_DELT") {
        if (named_menu(command, 0, layer, menu)) delete_item(layer, menu);
    } else if (id == "FM_NFOL") {
        if (named_menu(command, 0, layer, menu)) new_folder(layer, menu);
    } else if (id == "FAVOURITE") {
        if (named_menu(command, 0, layer, menu)) toggle_favourite(layer, menu);
    }
}

bool changes_storage(const std::string& id) {
    for (const char* known : {"FM_RENM", "FM_COPY", "FM_MOVE", "FM_DELT", "FM_NFOL", "FAVOURITE"})
        if (id == known) return true;
    return false;
}

}  // namespace

void dispatch_command(Command& command) {
    std::fprintf(stderr, "I've gotten a command:\nID:%s\nLabel:%s\n", command.id.c_str(), command.label.c_str());
    log_data(command);
    carry_out(command);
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
    if (Layer* layer = layer_at(kContextLayer)) layer->target = layer->startposition;
    if (Menu* menu = menu_at(kContextLayer, 0)) {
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
        const int menu_index = model.skin.layers[static_cast<std::size_t>(layer)].current_menu;
        if (command.data.size() < 2) command.data.resize(2);
        command.data[0] = decimal_string(layer);
        std::fprintf(stderr, "*** CAUGHT - FT_ContextCommand - data[0] = %d\n", layer);
        command.data[1] = decimal_string(menu_index);
        std::fprintf(stderr, "*** CAUGHT - FT_ContextCommand - data[1] = %d\n", menu_index);
        // After a file operation (or a change of the favourites) the context menu closes: the pane's listing changed under it, and
        // its selection is to be seen before the next command acts on it.
        const bool file_operation = changes_storage(command.id);
        dispatch_command(command);
        if (file_operation && model.shell.current_layer == kContextLayer) close_context_menu();
    }
    std::fprintf(stderr, "*** FINISHED - FT_ContextCommand\n");
}
