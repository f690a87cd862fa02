#include "content/file_manager.h"

#include "config/limits.h"
#include "content/copy_folder.h"
#include "content/entry_placing.h"
#include "content/folder_scan.h"
#include "content/held_folder.h"
#include "content/installation_files.h"
#include "content/menu_contents.h"
#include "content/menu_refresh.h"
#include "content/utility.h"
#include "model.h"
#include "content/played_files.h"
#include "render/menu_render.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

namespace {

constexpr const char* kFilter = "ALL";
// Names are typed on the on-screen keyboard; a skin without a keyboard file has none.
constexpr const char* kNoKeyboard = "the skin has no on-screen keyboard.";

bool is_storage_item(const ContentItem* item) {
    return item && (item->kind == FT_File || item->kind == FT_Folder);
}

// "." and ".." are the listed folder and its parent, not entries of it.
bool stands_for_a_listed_folder(const ContentItem& item) {
    return item.filename() == "." || item.filename() == "..";
}

bool path_fits(const std::string& path) { return path.size() <= kPathMax - 1; }

// The folder text of an item as a new folder's parent: a file item's fullpath is its folder.
std::string destination_text(const ContentItem& item) { return item.fullpath() + "/"; }

// A path handed to a utility or to rename names the entry itself: with a final "/" a symbolic link
// to a folder would stand for the folder it leads to, and rm would empty that folder.
std::string without_final_slash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// The entry an operation acts on.
std::string entry_path(const ContentItem& item) {
    if (item.kind == FT_Folder) return without_final_slash(item.fullpath());
    return item.fullpath() + "/" + item.filename();
}

// The folder that holds the entry, whose listing the operation changes.
std::string entry_folder(const ContentItem& item) {
    if (item.kind == FT_Folder) return parent_path(item.fullpath());
    // A file of the root is listed with an empty folder text.
    const std::string folder = item.fullpath();
    return folder.empty() ? "/" : folder;
}

// A folder's text without the final "/" and "/." that the "." item's path ends in.
std::string plain_folder(const std::string& text) {
    std::string folder = without_final_slash(text);
    while (folder.size() > 2 && folder.compare(folder.size() - 2, 2, "/.") == 0)
        folder = without_final_slash(folder.substr(0, folder.size() - 2));
    return folder;
}

// The folder a copy or a move goes into: the selected folder, or the selected file's folder. The
// "." item stands for the listed folder itself, and is named as that folder.
std::string into_folder(const ContentItem& target) { return plain_folder(target.fullpath()); }

// Every failure and refusal is written to the log and shown, so that nothing that did not happen
// looks as if it had.
void show_file_error(const std::string& message) { ask_yes_no("ERROR", message + "\n B=OK"); }

void refuse_operation(const char* operation, const std::string& why) {
    std::fprintf(stderr, "*** ERROR - %s refused: %s\n", operation, why.c_str());
    show_file_error(std::string("Cannot ") + operation + ":\n " + why);
}

// "." and ".." are the folder listed and the one above it, not entries of their own.
std::string listed_folder_refusal(const std::string& name) {
    return name == "." ? "\".\" is the folder listed here itself, not an entry in it."
                       : "\"" + name + "\" is the folder above the one listed here, not an entry in it.";
}

// A new name is one entry of a folder: not empty, no "/", and not one of the folder's own entries.
bool valid_name(const std::string& name) {
    return !name.empty() && name.find('/') == std::string::npos && name != "." && name != "..";
}

// The item the selection goes to when the selected one is removed: the one after it, or the one
// before it at the end of the list.
struct Neighbour {
    std::string filename;
    std::string fullpath;
};

std::optional<Neighbour> neighbour_of(const Listing& listing) {
    const int count = static_cast<int>(listing.content.size());
    const int selected = listing.selected_index;
    if (selected < 0 || selected >= count || count < 2) return std::nullopt;
    const int next = selected + 1 < count ? selected + 1 : selected - 1;
    const ContentItem& item = listing.content[static_cast<std::size_t>(next)];
    return Neighbour{item.filename(), item.fullpath()};
}

// After an operation the named Menu is listed again, and so is every file manager pane that lists
// one of the folders the operation changed. When the operation removed the selected item, the
// selection goes to its neighbour, so that it stands on an item the user saw beside it.
void list_changes(const MenuHandle& named, const std::vector<std::string>& folders,
                  const std::optional<Neighbour>& neighbour = std::nullopt) {
    if (neighbour)
        refresh_menu_selecting(named, neighbour->filename, neighbour->fullpath);
    else
        refresh_menu(named);
    for (const std::string& folder : folders) refresh_panes_listing(folder, named);
}

// Whether the folder lists an entry by exactly this name. Where the file system ignores case, a
// name that differs only in case finds an entry without being listed.
bool listed_by_name(const HeldFolder& folder, const std::string& name) {
    const int own = openat(folder.fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* entries = own < 0 ? nullptr : fdopendir(own);
    if (!entries) {
        if (own >= 0) close(own);
        return false;
    }
    bool listed = false;
    while (const dirent* entry = readdir(entries)) {
        if (name == entry->d_name) {
            listed = true;
            break;
        }
    }
    closedir(entries);
    return listed;
}

// Whether the new name finds the entry of the old name itself, so that the name it has is no other
// entry's: the item named again as it is, or in another case where the file system ignores case. A
// second link of the same file is another entry, listed under that very name.
bool names_the_item_itself(const HeldFolder& folder, const std::string& old_name, const std::string& new_name) {
    struct stat wanted {};
    if (fstatat(folder.fd(), new_name.c_str(), &wanted, AT_SYMLINK_NOFOLLOW) != 0) return false;
    struct stat current {};
    if (fstatat(folder.fd(), old_name.c_str(), &current, AT_SYMLINK_NOFOLLOW) != 0) return false;
    if (wanted.st_dev != current.st_dev || wanted.st_ino != current.st_ino) return false;
    if (S_ISDIR(current.st_mode) || current.st_nlink < 2) return true;
    return new_name == old_name || !listed_by_name(folder, new_name);
}

// The entry an operation was asked about: its folder, held from the question to the act, its name
// in that folder and what it was when the question was built.
struct AskedEntry {
    HeldFolder folder;
    std::string name;
    std::string path;  // as the question names it
    EntryIdentity identity;
};

// Holds the item's folder and reads what the entry is; nothing, and why, when either fails.
std::optional<AskedEntry> hold_entry(const ContentItem& item, std::string& why) {
    AskedEntry asked{HeldFolder(entry_folder(item)), item.filename(), entry_path(item), {}};
    if (!asked.folder.is_open()) {
        why = "the folder " + asked.folder.path() + "\n cannot be opened: " + std::strerror(asked.folder.error());
        return std::nullopt;
    }
    const std::optional<EntryIdentity> identity = asked.folder.entry(asked.name);
    if (!identity) {
        why = asked.path + "\n is not there any more.";
        return std::nullopt;
    }
    asked.identity = *identity;
    return asked;
}

// Why the asked entry may not be acted on now: its folder was moved or replaced, or its name
// now names another entry (another file, a folder, a link) than the one the user was asked about.
std::optional<std::string> changed_since_asked(const AskedEntry& asked) {
    if (const std::optional<std::string> why = asked.folder.replaced()) return *why + "\n Nothing was done.";
    const std::optional<EntryIdentity> now = asked.folder.entry(asked.name);
    if (!now || *now != asked.identity)
        return asked.path + "\n changed meanwhile: it is not the entry\n you were asked about. Nothing was done.";
    return std::nullopt;
}

std::optional<std::string> replaced_meanwhile(const HeldFolder& folder) {
    if (const std::optional<std::string> why = folder.replaced()) return *why + "\n Nothing was done.";
    return std::nullopt;
}

// A second question, naming what it is, before an operation takes one of the installation's own
// files away from where the front-end looks for it: true when the user still wants it.
bool confirmed_for_installation(const char* verb, const AskedEntry& asked) {
    const std::optional<std::string> part = installation_part(asked.folder.fd(), asked.name);
    if (!part) return true;
    std::fprintf(stderr, "*** ASKING AGAIN: %s is %s\n", asked.path.c_str(), part->c_str());
    // What it is comes first: a long path is what a full dialog cuts.
    return ask_yes_no("CONFIRM AGAIN", "This is " + *part + ",\n part of quillmate's own installation:\n without it"
                                       " quillmate may not start again.\n " + verb + " " + asked.path +
                                       " anyway?\n B=YES X=NO");
}

bool exists(const std::string& path) {
    struct stat status {};
    return lstat(path.c_str(), &status) == 0;
}

// Whether the folder is the directory itself or lies anywhere below it, links resolved.
bool inside(const std::string& folder, const std::string& directory) {
    char* resolved_folder = realpath(folder.c_str(), nullptr);
    char* resolved_directory = realpath(directory.c_str(), nullptr);
    bool within = false;
    if (resolved_folder && resolved_directory) {
        const std::string f = resolved_folder;
        std::string d = resolved_directory;
        if (d.back() != '/') d += '/';
        within = f + "/" == d || f.compare(0, d.size(), d) == 0;
    }
    std::free(resolved_folder);
    std::free(resolved_directory);
    return within;
}

// Why the entry at source may not arrive at arrival in folder, or nothing when it may. Nothing is
// ever written over nor merged into: asked before the question and again after the answer.
std::optional<std::string> transfer_refusal(const std::string& source, const std::string& folder,
                                            const std::string& arrival) {
    if (!path_fits(source) || !path_fits(arrival)) return "the path is too long.";
    if (exists(arrival)) return arrival + "\n already exists.";
    struct stat status {};
    // A link is copied or moved as the link, so only a folder itself can hold its destination.
    if (lstat(source.c_str(), &status) == 0 && S_ISDIR(status.st_mode) && inside(folder, source))
        return source + "\n cannot go into itself or its own subfolder.";
    return std::nullopt;
}

// Why a utility failed, for the dialog: the reason at the end of its first message line ("cp:
// error writing 'x': No space left on device"), which names no temporary path.
std::string reason_of(const UtilityRun& run) {
    std::string line = run.message.substr(0, run.message.find('\n'));
    const std::size_t colon = line.rfind(": ");
    if (colon != std::string::npos) line = line.substr(colon + 2);
    if (line.empty()) return run.status < 0 ? "the utility did not run to its end." : "the utility failed.";
    return line;
}

std::string reason_of(int error) {
    if (error == EEXIST) return "another entry took the name meanwhile; it was left as it is.";
    return std::strerror(error);
}

// A copy is made in a folder of the operation's own beside the destination and takes its name
// only when whole: nothing of the user's is written over, and a failure removes only what the
// operation made. What removing it tells the user goes at the end of the error dialog.
std::string remove_copy(CopyFolder& copy, const HeldFolder& destination) {
    if (!copy.remove(destination)) {
        std::fprintf(stderr, "*** ERROR - the partial copy %s could not be removed\n", copy.folder().path().c_str());
        return "\n The partial copy could not be removed:\n " + copy.folder().path();
    }
    std::fprintf(stderr, "*** REMOVED PARTIAL COPY: %s\n", copy.entry_path().c_str());
    return "\n The partial copy was removed.";
}

// Copies the asked entry into the destination folder under its name; nothing when it worked, else
// the reason and what became of the partial copy. cp starts in the copy folder held, and writes
// nothing but there; what it read is checked to be what the user was asked about before the copy
// takes its name.
std::optional<std::string> copy_entry(const AskedEntry& source, const HeldFolder& destination) {
    CopyFolder copy(destination);
    if (!copy.is_made()) return std::string(std::strerror(copy.error()));
    // "--" ends the options: a name that begins with "-" is a path like any other; -P copies a
    // link as the link.
    const UtilityRun run = run_utility({"cp", "-r", "-P", "--", source.path, kCopyEntry}, copy.folder().fd());
    if (run.status != 0) return reason_of(run) + remove_copy(copy, destination);
    if (const std::optional<std::string> why = changed_since_asked(source))
        return *why + remove_copy(copy, destination);
    const int placed = place_entry_at(copy.folder().fd(), kCopyEntry, destination.fd(), source.name);
    if (placed != 0) return reason_of(placed) + remove_copy(copy, destination);
    copy.finish(destination);
    return std::nullopt;
}

// The move: one rename on the same file system; across file systems a whole copy first, then the
// source removed, while it is still the entry copied. Nothing when it worked.
std::optional<std::string> move_entry(const AskedEntry& source, const HeldFolder& destination,
                                      const std::string& arrival) {
    const int renamed = place_entry_at(source.folder.fd(), source.name, destination.fd(), source.name);
    if (renamed == 0) return std::nullopt;
    if (renamed != EXDEV) return reason_of(renamed);
    if (const std::optional<std::string> failed = copy_entry(source, destination))
        return *failed + "\n " + source.path + " is as it was.";
    if (const std::optional<std::string> why = changed_since_asked(source))
        return "the copy at " + arrival + " is whole, but the source was not removed:\n " + *why;
    const UtilityRun removal = run_utility({"rm", "-r", "-f", "--", source.name}, source.folder.fd());
    if (removal.status != 0 || source.folder.entry(source.name))
        return "the copy at " + arrival + " is whole, but the source could not be removed:\n " + reason_of(removal);
    return std::nullopt;
}

// The folder to make a new folder in, ending in "/": the "." item's path; in a listing without
// one, the folder that a refresh lists (the folder list's only entry), else the folder of the
// selected file.
std::optional<std::string> new_folder_parent(const Listing& listing) {
    for (const ContentItem& item : listing.content)
        if (item.filename() == ".") return item.fullpath();
    if (model.folders.size() == 1) {
        const ContentItem& entry = model.folders.front();
        std::string folder = path_in(entry.fullpath(), entry.filename());
        if (folder.empty() || folder.back() != '/') folder += "/";
        return folder;
    }
    const ContentItem* item = selected_item(listing);
    if (item && item->kind == FT_File) return destination_text(*item);
    return std::nullopt;
}

enum class Transfer { Copy, Move };

void transfer_item(Transfer kind, const MenuHandle& named, const MenuHandle& destination_menu) {
    const bool copying = kind == Transfer::Copy;
    const char* operation = copying ? "copy" : "move";
    const ContentItem* item = selected_item(named.listing);
    const ContentItem* target = selected_item(destination_menu.listing);
    std::vector<std::string> changed;
    std::optional<Neighbour> neighbour;
    std::string source;
    if (!is_storage_item(item)) {
        refuse_operation(operation, "the selected item is not a file or folder.");
    } else if (stands_for_a_listed_folder(*item)) {
        // "." would pour the whole folder into the destination, ".." its parent.
        refuse_operation(operation, listed_folder_refusal(item->filename()));
    } else if (!is_storage_item(target)) {
        refuse_operation(operation, "the destination is not a file or folder.");
    } else {
        source = entry_path(*item);
        const std::string name = item->filename();
        const std::string folder = into_folder(*target);
        // The arrival is named in full, so nothing lands inside an entry of the same name.
        const std::string arrival = path_in(folder, name);
        if (!copying) {
            changed.push_back(entry_folder(*item));
            neighbour = neighbour_of(named.listing);
        }
        changed.push_back(folder);
        std::string why_not;
        std::optional<AskedEntry> asked;
        // Both folders are held from the question to the act.
        HeldFolder destination;
        if (const std::optional<std::string> why = transfer_refusal(source, folder, arrival)) {
            refuse_operation(operation, *why);
        } else if (const std::optional<std::string> missing = missing_utility({"cp", "rm"})) {
            // A move across file systems copies and removes too.
            refuse_operation(operation, *missing);
        } else if (!(asked = hold_entry(*item, why_not))) {
            refuse_operation(operation, why_not);
        } else if (!(destination = HeldFolder(folder)).is_open()) {
            refuse_operation(operation,
                             "the folder " + folder + "\n cannot be opened: " + std::strerror(destination.error()));
        } else {
            // The question names the entry and the path it will have.
            const std::string question = copying ? "Copy " + source + "\n to " + arrival + "?\n B=YES X=NO"
                                                 : "Move " + source + "\n to " + arrival + "?\n B=YES X=NO";
            if (!copying) std::fprintf(stderr, "%s", question.c_str());
            if (ask_yes_no(copying ? "CONFIRM COPY" : "CONFIRM MOVE", question) &&
                (copying || confirmed_for_installation("Move", *asked))) {
                // The storage may have changed while the question was shown: the entry must be the
                // one asked about and the folders the ones the user saw; the paths are then theirs.
                std::optional<std::string> why_now = changed_since_asked(*asked);
                if (!why_now) why_now = replaced_meanwhile(destination);
                if (!why_now) why_now = transfer_refusal(source, folder, arrival);
                if (why_now) {
                    refuse_operation(operation, *why_now);
                } else if (const std::optional<std::string> failed =
                               copying ? copy_entry(*asked, destination) : move_entry(*asked, destination, arrival)) {
                    std::fprintf(stderr, "*** ERROR - %s FAILED: %s to %s: %s\n", copying ? "COPY" : "MOVE",
                                 source.c_str(), arrival.c_str(), failed->c_str());
                    show_file_error(std::string(copying ? "Copy" : "Move") + " failed:\n " + source + "\n to " +
                               folder + "\n " + *failed);
                }
            } else {
                std::fprintf(stderr, "%s", copying ? "*** CANCEL COPY FILE" : "*** CANCEL MOVE FILE");
            }
        }
    }
    list_changes(named, changed, !source.empty() && !exists(source) ? neighbour : std::nullopt);
    // The destination Menu lists the arrival too, when it is no pane (those are listed above).
    if (destination_menu.layer != kFileManagerLayer &&
        (destination_menu.layer != named.layer || destination_menu.index != named.index))
        refresh_menu(destination_menu);
}

}  // namespace

void open_folder(int pane, const std::string& path, FolderReads* reads) {
    const std::optional<MenuHandle> shown = menu_handle(kFileManagerLayer, pane);
    if (!shown) {
        std::fprintf(stderr, "*** ERROR - the skin has no file manager pane %d\n", pane);
        return;
    }
    std::fprintf(stderr, "*** INIT - Filemanager\n");
    std::fprintf(stderr, "*** INIT - Filemanager - patharray: %s\n", path.c_str());
    model.folders.clear();
    model.folders.push_back(folder_entry(path));
    std::vector<std::string>& pane_folders = model.listed.pane_folders;
    if (pane_folders.size() <= static_cast<std::size_t>(pane)) pane_folders.resize(static_cast<std::size_t>(pane) + 1);
    pane_folders[static_cast<std::size_t>(pane)] = path;
    std::fprintf(stderr, "*** INIT - Filemanager - Scan File List\n");
    clear_menu(shown->listing);
    scan_folders(shown->menu, shown->listing, kFilter, reads);
    mark_favourites(shown->listing);
    render_menu_contents(shown->menu, shown->listing, shown->cache, model.frame.contents_changes);
    model.shell.current_layer = kFileManagerLayer;
    // What the context menu offers follows what the pane lists.
    model.shell.rebuild_context = true;
}

namespace {

// The layers and floaters slide from wherever they are to the file manager.
void slide_to_file_manager() {
    const std::vector<Floater>& floaters = model.skin.floaters;
    for (int i : {kTopLayer, kFileManagerLayer})
        if (const Layer* layer = layer_at(i)) layer_place(i)->target = layer->endposition;
    for (int i : {kGroupLayer, kBookmarkLayer, kContextLayer})
        if (const Layer* layer = layer_at(i)) layer_place(i)->target = layer->startposition;
    for (std::size_t i : kFileManagerFloatersIn)
        if (i < floaters.size()) floater_place(static_cast<int>(i))->target = floaters[i].endposition;
    for (std::size_t i : kFileManagerFloatersOut)
        if (i < floaters.size()) floater_place(static_cast<int>(i))->target = floaters[i].startposition;
    model.shell.moving = true;
    model.shell.context_slides_alone = false;
    model.shell.rebuild_context = true;
}

// A pane freshly opened shows its first item.
void show_from_top(int pane) {
    if (Listing* listing = listing_at(kFileManagerLayer, pane)) {
        listing->selected_index = 0;
        listing->scroll_x = 0;
        listing->scroll_y = 0;
    }
}

}  // namespace

void open_file_manager(const std::string& path) {
    // Both panes list the folder: it is read once.
    FolderReads reads(true);
    open_folder(0, path, &reads);
    open_folder(1, path, &reads);
    slide_to_file_manager();
    for (int pane : {0, 1}) show_from_top(pane);
}

void activate_folder(const ContentItem& item) {
    // The item belongs to a listing that open_folder empties: keep its path first.
    const std::string path = item.fullpath();
    const bool from_elsewhere = model.shell.current_layer != kFileManagerLayer;
    const LayerPlace* current = layer_place(model.shell.current_layer);
    int pane = current ? current->current_menu : 0;
    if (!menu_at(kFileManagerLayer, pane)) pane = 0;
    open_folder(pane, path);
    show_from_top(pane);
    // A folder opened from a Bookmark listing gives the focus to the file manager: it must also
    // come into view, as it does for "FMGR".
    if (from_elsewhere) slide_to_file_manager();
}

void rename_item(const MenuHandle& named) {
    const ContentItem* item = selected_item(named.listing);
    if (!is_storage_item(item)) {
        refuse_operation("rename", "the selected item is not a file or folder.");
        return;
    }
    std::fprintf(stderr, "**** ATTEMPTING RENAME OF: layer[%d].menu[%d].content[%d].filename=%s\n", named.layer,
                 named.index, named.listing.selected_index, item->filename().c_str());
    if (stands_for_a_listed_folder(*item)) {
        refuse_operation("rename", listed_folder_refusal(item->filename()));
        return;
    }
    if (model.keyboard.empty()) {
        refuse_operation("rename", kNoKeyboard);
        return;
    }
    const bool folder = item->kind == FT_Folder;
    const std::string filename = item->filename();
    const std::string fullpath = item->fullpath();
    // The folder is held while the name is typed: the rename acts in the folder the user saw.
    std::string why_not;
    const std::optional<AskedEntry> asked = hold_entry(*item, why_not);
    if (!asked) {
        refuse_operation("rename", why_not);
        // The listing shows what is there now.
        list_changes(named, {entry_folder(*item)});
        return;
    }

    const std::optional<std::string> name = ask_text(filename, "Rename " + filename);
    if (!name) {
        std::fprintf(stderr, "**** USER CANCELED RENAME\n");
        return;
    }
    if (!valid_name(*name)) {
        refuse_operation("rename", "\"" + *name + "\" cannot be the name of a file or folder.");
        return;
    }
    const std::string old_path = folder ? without_final_slash(fullpath) : fullpath + "/" + filename;
    const std::string new_path = folder ? path_in(parent_path(fullpath), *name) : fullpath + "/" + *name;
    if (!path_fits(old_path) || !path_fits(new_path)) {
        refuse_operation("rename", "the path is too long.");
        return;
    }
    if (!confirmed_for_installation("Rename", *asked)) {
        std::fprintf(stderr, "**** USER CANCELED RENAME\n");
        return;
    }
    const int at = asked->folder.fd();
    // A name another entry has is told as such, also where that entry is a second link of this one.
    const bool taken = asked->folder.replaced() == std::nullopt && asked->folder.entry(*name) &&
                       !names_the_item_itself(asked->folder, asked->name, *name);
    if (taken) {
        refuse_operation("rename", new_path + "\n already exists.");
        return;
    }
    if (const std::optional<std::string> why = changed_since_asked(*asked)) {
        refuse_operation("rename", *why);
        return;
    }
    // The name is given only while nothing has it, in one step: an entry that takes it meanwhile
    // (another program, a copy running) is never replaced, as rename(2) would replace it.
    int error = place_entry_at(at, asked->name, at, *name);
    // The name that is taken may be the item's own, where rename(2) replaces nothing.
    if (error == EEXIST && names_the_item_itself(asked->folder, asked->name, *name))
        error = renameat(at, asked->name.c_str(), at, name->c_str()) == 0 ? 0 : errno;
    if (error == EEXIST) {
        refuse_operation("rename", new_path + "\n already exists.");
        return;
    }
    const int renamed = error == 0 ? 0 : -1;
    std::fprintf(stderr, "**** ORIGINAL: %s EDITED: %s\n", old_path.c_str(), new_path.c_str());
    if (renamed != 0) {
        std::fprintf(stderr, "**** RENAME FAILED: %s to %s: %s\n", old_path.c_str(), new_path.c_str(),
                     std::strerror(error));
        show_file_error("Rename failed:\n " + old_path + "\n to " + new_path + "\n " + std::strerror(error));
    }
    refresh_menu_selecting(named, renamed == 0 ? *name : filename);
    refresh_panes_listing(folder ? parent_path(fullpath) : fullpath, named);
}

void copy_item(const MenuHandle& named, const MenuHandle& destination) {
    transfer_item(Transfer::Copy, named, destination);
}

void move_item(const MenuHandle& named, const MenuHandle& destination) {
    transfer_item(Transfer::Move, named, destination);
}

void delete_item(const MenuHandle& named) {
    const ContentItem* item = selected_item(named.listing);
    std::vector<std::string> changed;
    std::optional<Neighbour> neighbour;
    std::string path;
    std::string why_not;
    std::optional<AskedEntry> asked;
    if (!is_storage_item(item)) {
        refuse_operation("delete", "the selected item is not a file or folder.");
    } else if (stands_for_a_listed_folder(*item)) {
        refuse_operation("delete", listed_folder_refusal(item->filename()));
    } else {
        // The question names the entry rm is given.
        path = entry_path(*item);
        changed.push_back(entry_folder(*item));
        neighbour = neighbour_of(named.listing);
        if (!path_fits(path)) {
            refuse_operation("delete", "the path is too long.");
        } else if (const std::optional<std::string> missing = missing_utility({"rm"})) {
            refuse_operation("delete", *missing);
        } else if (!(asked = hold_entry(*item, why_not))) {
            refuse_operation("delete", why_not);
        } else if (ask_yes_no("CONFIRM DELETE",
                              "Delete " + path + "?\n This operation cannot be undone.\n B=YES X=NO") &&
                   confirmed_for_installation("Delete", *asked)) {
            // Only the entry asked about, in the folder the user saw: rm starts in that folder and
            // is given the entry's name alone.
            if (const std::optional<std::string> why = changed_since_asked(*asked)) {
                refuse_operation("delete", *why);
            } else {
                const UtilityRun removal = run_utility({"rm", "-r", "-f", "--", asked->name}, asked->folder.fd());
                if (removal.status != 0 || asked->folder.entry(asked->name)) {
                    std::fprintf(stderr, "*** ERROR - DELETE FAILED: %s\n", path.c_str());
                    show_file_error("Delete failed:\n " + path + "\n " + reason_of(removal));
                }
            }
        } else {
            std::fprintf(stderr, "*** CANCEL DELETE FILE");
        }
    }
    list_changes(named, changed, !path.empty() && !exists(path) ? neighbour : std::nullopt);
}

void new_folder(const MenuHandle& named) {
    const std::optional<std::string> parent = new_folder_parent(named.listing);
    if (!parent) {
        refuse_operation("make a new folder", "the listing names no folder.");
        return;
    }
    std::fprintf(stderr, "*** MAKE FOLDER IN: %s\n", parent->c_str());
    if (model.keyboard.empty()) {
        refuse_operation("make a new folder", kNoKeyboard);
        return;
    }
    if (const std::optional<std::string> missing = missing_utility({"mkdir"})) {
        refuse_operation("make a new folder", *missing);
        return;
    }
    // The folder is held while the name is typed: the new folder is made in the folder the user saw.
    const HeldFolder held(plain_folder(*parent));
    if (!held.is_open()) {
        refuse_operation("make a new folder", "the folder " + *parent + "\n cannot be opened: " +
                                                  std::strerror(held.error()));
        return;
    }
    const std::optional<std::string> name = ask_text("name me", "New folder in " + plain_folder(*parent));
    if (!name) {
        std::fprintf(stderr, "**** User canceled New Folder Creation\n");
        return;
    }
    if (!valid_name(*name)) {
        refuse_operation("make a new folder", "\"" + *name + "\" cannot be the name of a folder.");
        return;
    }
    const std::string path = *parent + *name;
    if (!path_fits(path)) {
        refuse_operation("make a new folder", "the path is too long.");
        return;
    }
    if (const std::optional<std::string> why = replaced_meanwhile(held)) {
        refuse_operation("make a new folder", *why);
        return;
    }
    const UtilityRun made = run_utility({"mkdir", "--", *name}, held.fd());
    if (made.status == 0) {
        std::fprintf(stderr, "**** New Folder Created: %s\n", ("mkdir " + path).c_str());
    } else {
        std::fprintf(stderr, "**** New Folder NOT Created: %s\n", ("mkdir " + path).c_str());
        show_file_error("New folder failed:\n " + path + "\n " + reason_of(made));
    }
    list_changes(named, {*parent});
}
