/*
 * Turns the user's place in the layers into a small tab-separated text and brings the model back
 * to it. Saving runs capture_resume_state, resume_text and the file write; start-up runs the file
 * read, parse_resume and restore_resume_state. Restoring changes the shared model in a fixed
 * order: view modes, then the Group or folders, then the selections in the listings so filled.
 * Layers and floaters are put straight at their final places. When something saved is gone, a near
 * substitute is shown, and the notes gathered on the way end up in one log line.
 */
#include "content/resume_state.h"

#include "config/log.h"
#include "config/state_file.h"
#include "content/file_manager.h"
#include "content/folder_scan.h"
#include "content/group_opening.h"
#include "content/menu_refresh.h"
#include "content/remembered_bookmark.h"
#include "model.h"
#include "render/menu_render.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// parse_resume compares the first line with this exactly. A change to the meaning of the lines
// needs another header, or files already on disk would be misread.
constexpr const char* kHeader = "quillmate resume 1";
// A resume file holds some thirty short lines; anything near this is no file the front-end wrote.
constexpr std::size_t kResumeMax = 16 * 1024;

// A number of the resume file: -1 or a count below a hundred million.
std::optional<int> resume_number(const std::string& text) { return state_number(text, 10, 99999999); }

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

// Relative folders (an installation that may be moved) are the base directory's.
// An empty path of the resume file stands for the base directory too.
std::string from_base(const std::string& path) { return path.empty() ? model.paths.base_dir : path_from_base(path); }

// An empty path counts as the base directory. stat follows symbolic links, so a link to a folder
// is a folder, while a link to nothing is not.
bool is_folder(const std::string& path) {
    struct stat status {};
    return stat(from_base(path).c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// The folder itself when it is there, else the nearest folder above it that is.
std::string nearest_folder(std::string path) {
    // The path is made whole first, so that the climb can go on above the base directory.
    path = from_base(path);
    // Each round cuts the last part, so the loop ends. With "/media/usb/games/" gone, the slash at
    // the end is dropped, then "/media/usb" is tried, then "/media", then "/" is returned.
    while (!is_folder(path)) {
        while (path.size() > 1 && path.back() == '/') path.pop_back();
        const std::size_t slash = path.rfind('/');
        if (slash == std::string::npos || slash == 0) return "/";
        path.resize(slash);
    }
    return path;
}

// Null means nothing was saved for that Menu, which select_saved accepts.
const MenuResume* saved_menu(const ResumeState& state, int layer, int menu) {
    for (const MenuResume& saved : state.menus)
        if (saved.layer == layer && saved.menu == menu) return &saved;
    return nullptr;
}

// The selection goes to the saved item where the listing still holds it, else to the saved place.
// False when a saved item is gone.
bool select_saved(const Menu& menu, Listing& listing, const MenuResume* saved) {
    // With no saved name there is nothing to miss: a Menu that was not saved, or whose selected
    // item was neither file nor folder, counts as found and causes no note.
    bool found = !saved || saved->filename.empty();
    if (saved) {
        // The index is the fallback when the name search fails. If the file at index 4 was
        // deleted, the selection stays at 4, on whatever now stands there.
        listing.selected_index = saved->selected;
        for (std::size_t i = 0; i < listing.content.size() && !saved->filename.empty(); ++i) {
            const ContentItem& item = listing.content[i];
            // Folder and name must both match, since a listing of played files can hold the same
            // file name from two folders.
            if (item.filename() == saved->filename && item.fullpath() == saved->fullpath) {
                listing.selected_index = static_cast<int>(i);
                found = true;
                break;
            }
        }
    }
    keep_selection_in_view(menu, listing);
    return found;
}

// Position and target are made equal, so no distance is left to slide.
template <typename Object, typename Where>
void place_without_slide(const Object& object, Where& place, bool at_end) {
    place.target = at_end ? object.endposition : object.startposition;
    place.position = place.target;
}

// The group and bookmark layers as opening a Group leaves them, already in place.
std::string resume_group(const ResumeState& state, std::vector<std::string>& notes) {
    const RememberedBookmark found =
        find_remembered(state.group, state.group_title, state.bookmark, state.bookmark_name);
    // The place found now, not the saved one, is used from here on: a Group saved at 2 that has
    // moved to 5 is opened at 5.
    const int g = found.group;
    if (g < 0) {
        notes.push_back("the group " + quoted(state.group_title) + " is gone");
        // An empty text makes restore_resume_state fall back to the top menu. Nothing of the model
        // has been changed here yet.
        return "";
    }
    const Group& group = model.config.groups[static_cast<std::size_t>(g)];
    int b = found.bookmark;
    // In a Group without Bookmarks none can have gone, so no note is made.
    if (b < 0 && !group.bookmark.empty()) notes.push_back("the bookmark " + quoted(state.bookmark_name) + " is gone");

    const auto& layers = model.skin.layers;
    for (std::size_t i = 0; i < layers.size(); ++i)
        place_without_slide(layers[i], *layer_place(static_cast<int>(i)),
                            static_cast<int>(i) != kFileManagerLayer && static_cast<int>(i) != kContextLayer);
    for (std::size_t i = 0; i < model.skin.floaters.size(); ++i)
        place_without_slide(model.skin.floaters[i], *floater_place(static_cast<int>(i)), true);

    // The top menu's selection must agree with the Group being opened. This replaces the selection
    // that restore_resume_state set from the saved index, which may be out of date.
    if (Menu* top = menu_at(kTopLayer, 0)) {
        Listing& list = *listing_at(kTopLayer, 0);
        for (std::size_t i = 0; i < list.content.size(); ++i)
            if (list.content[i].kind == FT_Group && list.content[i].index == g)
                list.selected_index = static_cast<int>(i);
        keep_selection_in_view(*top, list);
    }
    // Without its Bookmark the saved layer no longer fits, so the bookmark layer is shown.
    const int shown = b < 0 ? kBookmarkLayer : state.layer;
    model.shell.current_layer = shown;
    // Opening is muted because a resume reports itself in a single line. Each mute needs its
    // unmute, or later messages would be lost.
    mute_log();
    open_group(g, b);
    unmute_log();
    // The saved selections belong to the Bookmark that is gone, so they are not applied.
    if (b < 0) return "the group " + quoted(group.title);

    Menu* group_menu = menu_at(kGroupLayer, 0);
    Menu* bookmark_menu = menu_at(kBookmarkLayer, 0);
    // Selections come after open_group, as a name can be looked up only in the listing that was
    // opened.
    if (group_menu) select_saved(*group_menu, *listing_at(kGroupLayer, 0), saved_menu(state, kGroupLayer, 0));
    const MenuResume* listing = saved_menu(state, kBookmarkLayer, 0);
    std::string what = "the group " + quoted(group.title) + ", bookmark " +
                       quoted(group.bookmark[static_cast<std::size_t>(b)].name);
    if (bookmark_menu) {
        // select_saved returns false only for a saved entry with a file name, so listing is not
        // null in the note below.
        if (!select_saved(*bookmark_menu, *listing_at(kBookmarkLayer, 0), listing))
            notes.push_back(quoted(listing->filename) + " is gone, the listing is shown");
        else if (listing && !listing->filename.empty())
            what += ", " + quoted(listing->filename);
    }
    if (state.layer == kGroupLayer) what += ", on the group layer";
    return what;
}

std::string resume_file_manager(const ResumeState& state, std::vector<std::string>& notes) {
    const Layer* panes = layer_at(kFileManagerLayer);
    if (!panes || panes->menu.empty()) {
        notes.push_back("the skin has no file manager");
        return "";
    }
    const int count = static_cast<int>(panes->menu.size());
    // The file's pane number was checked as a number only. Pane 1 saved under a skin that now has
    // one pane becomes pane 0.
    const int current = state.current_pane >= 0 && state.current_pane < count ? state.current_pane : 0;
    // Sized by the skin's panes: folders saved for further panes are ignored, and panes without a
    // saved folder start empty.
    std::vector<std::string> folders(static_cast<std::size_t>(count));
    for (int p = 0; p < count; ++p) {
        const std::size_t i = static_cast<std::size_t>(p);
        if (i < state.pane_folders.size()) folders[i] = state.pane_folders[i];
    }
    // A pane never opened shows what the other one shows, as the file manager opens both on one folder.
    for (std::string& folder : folders)
        if (folder.empty()) folder = folders[static_cast<std::size_t>(current)];
    std::string what = "the file manager";
    // The current pane is opened last: the folder list is its folder.
    std::vector<int> order;
    // With three panes and pane 1 current the order is 0, 2, 1.
    for (int p = 0; p < count; ++p)
        if (p != current) order.push_back(p);
    order.push_back(current);
    // Panes on one folder read it once.
    FolderReads reads(true);
    for (const int p : order) {
        std::string& folder = folders[static_cast<std::size_t>(p)];
        // Still empty only when the current pane had no saved folder either.
        if (folder.empty()) folder = model.paths.base_dir;
        if (!is_folder(folder)) {
            const std::string nearest = nearest_folder(folder);
            notes.push_back("the folder " + quoted(folder) + " is gone, " + quoted(nearest) + " is shown");
            // Stored back into folders, so that the log line names the folder shown and not the
            // missing one.
            folder = nearest;
        }
        mute_log();
        open_folder(p, folder, &reads);
        unmute_log();
    }
    // A second pass, in pane order, once the folders are open: the selections need filled
    // listings, and the text reads from pane 0 upwards.
    for (int p = 0; p < count; ++p) {
        const Menu& pane = panes->menu[static_cast<std::size_t>(p)];
        const MenuResume* saved = saved_menu(state, kFileManagerLayer, p);
        const bool found = select_saved(pane, *listing_at(kFileManagerLayer, p), saved);
        what += std::string(p == 0 ? " on " : " and ") + quoted(folders[static_cast<std::size_t>(p)]);
        if (!found) notes.push_back(quoted(saved->filename) + " is gone, the folder is shown");
        else if (saved && !saved->filename.empty() && p == current) what += " at " + quoted(saved->filename);
    }
    layer_place(kFileManagerLayer)->current_menu = current;

    // The reverse of resume_group for the group, bookmark and file manager layers; the top layer
    // is at its end place in both. Layers the skin lacks are passed by.
    for (int l : {kTopLayer, kFileManagerLayer})
        if (const Layer* layer = layer_at(l)) place_without_slide(*layer, *layer_place(l), true);
    for (int l : {kGroupLayer, kBookmarkLayer, kContextLayer})
        if (const Layer* layer = layer_at(l)) place_without_slide(*layer, *layer_place(l), false);
    const auto& floaters = model.skin.floaters;
    // The floater numbers are fixed while a skin may hold fewer, hence the bounds test.
    for (std::size_t f : kFileManagerFloatersIn)
        if (f < floaters.size()) place_without_slide(floaters[f], *floater_place(static_cast<int>(f)), true);
    for (std::size_t f : kFileManagerFloatersOut)
        if (f < floaters.size()) place_without_slide(floaters[f], *floater_place(static_cast<int>(f)), false);
    model.shell.current_layer = kFileManagerLayer;
    return what + ", pane " + std::to_string(current);
}

}  // namespace

ResumeState capture_resume_state() {
    ResumeState state;
    // The context layer is not a place to resume in, so the layer to return to from it is saved
    // instead.
    state.layer = model.shell.current_layer == kContextLayer ? model.shell.return_layer : model.shell.current_layer;
    // A Bookmark is saved only along with its Group, since find_remembered looks for it inside
    // that Group.
    if (const Group* group = listed_group()) {
        state.group = model.listed.group;
        state.group_title = group->title;
        if (const Bookmark* bookmark = listed_bookmark()) {
            state.bookmark = model.listed.bookmark;
            state.bookmark_name = bookmark->name;
        }
    }
    if (const LayerPlace* panes = layer_place(kFileManagerLayer)) state.current_pane = panes->current_menu;
    state.pane_folders = model.listed.pane_folders;
    for (int l = kTopLayer; l <= kFileManagerLayer; ++l) {
        const Layer* layer = layer_at(l);
        if (!layer) continue;
        for (std::size_t m = 0; m < layer->menu.size(); ++m) {
            const Listing& listing = *listing_at(l, static_cast<int>(m));
            // Filled by position, so the values must follow the order of the fields in MenuResume.
            MenuResume saved{l, static_cast<int>(m), listing.view_mode, listing.selected_index, {}, {}};
            // Other kinds of item keep an empty name and are restored by index alone.
            if (const ContentItem* item = selected_item(listing);
                item && (item->kind == FT_File || item->kind == FT_Folder)) {
                saved.fullpath = item->fullpath();
                saved.filename = item->filename();
            }
            state.menus.push_back(std::move(saved));
        }
    }
    return state;
}

std::string resume_text(const ResumeState& state) {
    std::string text = std::string(kHeader) + "\n";
    text += "layer\t" + std::to_string(state.layer) + "\n";
    text += "group\t" + std::to_string(state.group) + "\t" + escape_field(state.group_title) + "\n";
    text += "bookmark\t" + std::to_string(state.bookmark) + "\t" + escape_field(state.bookmark_name) + "\n";
    text += "pane\t" + std::to_string(state.current_pane) + "\n";
    // The pane's number is the line's place among the folder lines, so a pane never opened still
    // gets its line: with "" and "/b" the second line must remain pane 1.
    for (const std::string& folder : state.pane_folders) text += "folder\t" + escape_field(folder) + "\n";
    for (const MenuResume& menu : state.menus)
        text += "menu\t" + std::to_string(menu.layer) + "\t" + std::to_string(menu.menu) + "\t" +
                std::to_string(menu.mode) + "\t" + std::to_string(menu.selected) + "\t" +
                escape_field(menu.fullpath) + "\t" + escape_field(menu.filename) + "\n";
    return text;
}

// Lines are known by their key and may come in another order or be absent, in which case the
// defaults of ResumeState stand.
std::optional<ResumeState> parse_resume(const std::string& text) {
    std::vector<std::string> lines;
    if (!split_lines(text, lines) || lines.empty() || lines[0] != kHeader) return std::nullopt;
    ResumeState state;
    std::vector<std::string> f;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        if (!split_fields(lines[i], f)) return std::nullopt;
        const std::string& key = f[0];
        if (key == "layer" && f.size() == 2) {
            const auto layer = resume_number(f[1]);
            // resume_number lets -1 through, but a layer must be one of those from the top to the
            // file manager.
            if (!layer || *layer < kTopLayer || *layer > kFileManagerLayer) return std::nullopt;
            state.layer = *layer;
        } else if ((key == "group" || key == "bookmark") && f.size() == 3) {
            // Not compared with the configuration here; find_remembered does that when the state
            // is restored.
            const auto position = resume_number(f[1]);
            if (!position) return std::nullopt;
            (key == "group" ? state.group : state.bookmark) = *position;
            (key == "group" ? state.group_title : state.bookmark_name) = f[2];
        } else if (key == "pane" && f.size() == 2) {
            const auto pane = resume_number(f[1]);
            if (!pane) return std::nullopt;
            state.current_pane = *pane;
        } else if (key == "folder" && f.size() == 2 && state.pane_folders.size() < 16) {
            state.pane_folders.push_back(f[1]);
        } else if (key == "menu" && f.size() == 7 && state.menus.size() < 64) {
            MenuResume menu;
            const auto layer = resume_number(f[1]), index = resume_number(f[2]);
            const auto mode = resume_number(f[3]), selected = resume_number(f[4]);
            // Only the numbers' form is checked. restore_resume_state passes over a Menu the skin
            // does not have and a mode the Menu does not offer.
            if (!layer || !index || !mode || !selected) return std::nullopt;
            menu = {*layer, *index, *mode, *selected, f[5], f[6]};
            state.menus.push_back(std::move(menu));
        } else {
            // Reached by an unknown key, a wrong count of fields, a 17th folder or a 65th menu.
            // The whole text is refused, so no half-read state is restored.
            return std::nullopt;
        }
    }
    return state;
}

void save_resume_state() {
    if (!model.config.resume) return;
    write_state_file(kResumeFile, resume_text(capture_resume_state()));
}

std::string restore_resume_state(const ResumeState& state) {
    // View modes first: the listings below are laid out in them.
    for (const MenuResume& saved : state.menus) {
        Menu* menu = menu_at(saved.layer, saved.menu);
        Listing* listing = listing_at(saved.layer, saved.menu);
        // The Menu is tested first, so listing is read only where a Menu exists. The mode must be
        // an index into behavior: with three entries, 0 to 2 are accepted.
        if (!menu || saved.layer > kFileManagerLayer || saved.mode < 0 ||
            saved.mode >= static_cast<int>(menu->behavior.size()) || saved.mode == listing->view_mode)
            continue;
        listing->view_mode = saved.mode;
        // Neither branch below opens the top menu anew, so its changed mode must be rendered here.
        if (saved.layer == kTopLayer && saved.menu == 0) {
            mute_log();
            render_menu_contents(*menu, *listing, *menu_cache(saved.layer, saved.menu), model.frame.contents_changes);
            unmute_log();
        }
    }
    if (Menu* top = menu_at(kTopLayer, 0))
        select_saved(*top, *listing_at(kTopLayer, 0), saved_menu(state, kTopLayer, 0));

    std::vector<std::string> notes;
    std::string what;
    if (state.layer == kGroupLayer || state.layer == kBookmarkLayer)
        what = resume_group(state, notes);
    else if (state.layer == kFileManagerLayer)
        what = resume_file_manager(state, notes);
    // Empty when the state was saved on the top layer, or when its Group or the file manager is
    // gone; in the latter cases a note says so.
    if (what.empty()) {
        what = "the top menu";
        model.shell.current_layer = kTopLayer;
    }
    model.shell.moving = false;
    model.shell.rebuild_context = true;
    std::string line = "*** RESUMED: " + what;
    // A lost Group gives: *** RESUMED: the top menu: the group "Arcade" is gone. Further notes
    // follow after semicolons.
    for (std::size_t i = 0; i < notes.size(); ++i) line += (i == 0 ? ": " : "; ") + notes[i];
    return line;
}

void resume_where_left() {
    if (!model.config.resume) return;
    const StateRead read = read_state_file(kResumeFile, kResumeMax);
    if (read.status == StateRead::Absent) return;
    std::optional<ResumeState> state;
    std::string reason = read.reason;
    if (read.status == StateRead::Read) {
        state = parse_resume(read.text);
        if (!state) reason = "it is not a state the front-end wrote";
    }
    // Covers both a failed read and a refused text. Start-up then goes on with the model as it
    // was.
    if (!state) {
        std::fprintf(stderr, "*** %s passed over: %s\n", kResumeFile, reason.c_str());
        return;
    }
    std::fprintf(stderr, "%s\n", restore_resume_state(*state).c_str());
}
