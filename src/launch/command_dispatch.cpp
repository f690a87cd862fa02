#include "launch/command_dispatch.h"

#include "config/strings.h"
#include "content/file_manager.h"
#include "content/item_details.h"
#include "content/listing_search.h"
#include "content/menu_refresh.h"
#include "content/played_files.h"
#include "content/shown_command.h"
#include "launch/settings_changes.h"
#include "model.h"

#include <climits>
#include <cstdio>
#include <optional>

namespace {

void log_data(const Command& command) {
    for (std::size_t i = 0; i < command.data.size(); ++i)
        std::fprintf(stderr, "Data[%d]: %s\n", static_cast<int>(i), command.data[i].c_str());
}

// The Menu that the command's data values at first and first + 1 name, found once here and handed
// to the operation; nothing when they name none.
std::optional<MenuHandle> named_menu(const Command& command, std::size_t first) {
    int layer = 0;
    int menu = 0;
    if (!command_menu(command, first, layer, menu)) return std::nullopt;
    return menu_handle(layer, menu);
}

// The command's label and thumbnail stay the skin's: from now on it shows the chosen mode's,
// found in the listing (content/shown_command.h).
void view_command(const Command& command) {
    std::fprintf(stderr, "View Command selected.\n");
    const std::optional<MenuHandle> named = named_menu(command, 0);
    if (!named) return;
    Listing& listing = named->listing;
    // 0 and 1 alternate; from 2 the mode climbs. A mode without a Behavior is laid out by the first.
    const int mode = listing.view_mode;
    listing.view_mode = mode == 1 ? 0 : (mode < INT_MAX ? mode + 1 : mode);
    listing.view_chosen = true;
    refresh_menu(*named);
}

void file_manager_command(const Command& command) {
    // The settings screen's first folder, where one was chosen, stands for the command's.
    if (!command.data.empty()) open_file_manager(first_folder(command.data[0]));
}

void settings_command(const Command&) { open_settings(); }

// The file operations act on the selected item of the Menu that data values 0 and 1 name; a copy
// and a move put it in the Menu that values 2 and 3 name.
template <void (*operation)(const MenuHandle& named)>
void on_selected_item(const Command& command) {
    if (const std::optional<MenuHandle> named = named_menu(command, 0)) operation(*named);
}

template <void (*operation)(const MenuHandle& named, const MenuHandle& destination)>
void on_selected_item_to(const Command& command) {
    const std::optional<MenuHandle> named = named_menu(command, 0);
    if (!named) return;
    if (const std::optional<MenuHandle> destination = named_menu(command, 2)) operation(*named, *destination);
}

// Every command id the front-end carries out, with what carries it out. An id is compared exactly,
// letter case included; an id not listed is only logged.
struct CommandHandler {
    const char* id;
    void (*carry_out)(const Command& command);
    bool changes_storage;  // a file operation (or the settings screen): the context menu that ran it closes after it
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
    {"PLAYED_REMOVE", on_selected_item<remove_from_played>, true},
    {"CONTROLS", [](const Command&) { model.shell.show_controls = true; }, false},
    {"SETTINGS", settings_command, true},
    {"DETAILS", on_selected_item<show_details>, true},
    {"SEARCH", on_selected_item<search_listing>, true},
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
    // The label as it now is: a "VIEW" shows the mode it chose.
    command = shown_command(command);
    std::fprintf(stderr, "Returned Command:\nID:%s\nLabel:%s\n", command.id.c_str(), command.label.c_str());
    log_data(command);
    std::fprintf(stderr, "Command Processed...\n");
}

void activate_command(const ContentItem& item) {
    // The item belongs to a menu the command may list anew; keep what is needed of it first.
    const int kind = item.kind;
    const int index = item.index;
    const std::vector<Command>* commands = nullptr;
    if (kind == FT_Command) {
        commands = &model.config.commands;
    } else if (kind == FT_MenuCommand) {
        if (const Menu* menu = current_menu_of(model.shell.current_layer)) commands = &menu->command;
    }
    if (!commands || index < 0 || index >= static_cast<int>(commands->size())) return;
    // The record stays as loaded; what is dispatched is the command as it shows.
    Command command = shown_command((*commands)[static_cast<std::size_t>(index)]);
    dispatch_command(command);
}

void close_context_menu() {
    Shell& shell = model.shell;
    // It goes back down as far aside as it opened (shell/main_loop.cpp places it).
    if (const Layer* layer = layer_at(kContextLayer)) {
        LayerPlace& place = *layer_place(kContextLayer);
        const long long aside = shell.context_aside;
        place.target = layer->startposition;
        place.target.x = static_cast<int>(std::clamp<long long>(layer->startposition.x + aside, INT_MIN, INT_MAX));
    }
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
    const Menu* source = context_source_of(layer);
    if (source && index >= 0 && index < static_cast<int>(source->context.size())) {
        // A copy given the Menu it acts on: the skin's record stays as loaded.
        Command command = source->context[static_cast<std::size_t>(index)];
        const int menu_index = layer_place(layer)->current_menu;
        if (command.data.size() < 2) command.data.resize(2);
        command.data[0] = decimal_string(layer);
        std::fprintf(stderr, "*** CAUGHT - FT_ContextCommand - data[0] = %d\n", layer);
        command.data[1] = decimal_string(menu_index);
        std::fprintf(stderr, "*** CAUGHT - FT_ContextCommand - data[1] = %d\n", menu_index);
        command = shown_command(command);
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
