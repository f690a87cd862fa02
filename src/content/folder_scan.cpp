#include "content/folder_scan.h"

#include "config/limits.h"
#include "config/picture_cache.h"
#include "config/picture_file.h"
#include "config/regular_file.h"
#include "config/strings.h"
#include "content/listing_order.h"
#include "hw/quit_request.h"
#include "model.h"
#include "render/primitives.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace {

// Pictures at least this large are not used as their own thumbnail: loading them would take long.
constexpr long long kOwnThumbnailLimit = 512000;
constexpr const char* kPictureExtensions = "jpg JPG gif GIF png PNG";

// Every path composed here must fit the kPathMax-byte buffers the system's paths are held in.
bool fits(const std::string& path) { return path.size() <= kPathMax - 1; }

void log_too_long(const std::string& path) {
    std::fprintf(stderr, "Error - path too long(%s)\n", path.c_str());
}

// A relative path is taken from the base directory: scans change the working directory, so a
// path relative to it would name a different folder after every scan. "." is the base directory
// itself, listed under its own name, so that an installation that may lie anywhere can name it.
std::string from_base(const std::string& path) {
    if (!path.empty() && path.front() == '/') return path;
    if (path == ".") return model.paths.base_dir;
    return model.paths.base_dir + "/" + path;
}

// An open folder is closed once, also when memory runs out while it is read.
struct FolderClose {
    void operator()(DIR* folder) const { closedir(folder); }
};
using OpenFolder = std::unique_ptr<DIR, FolderClose>;

// Out of memory, a scan keeps what it listed so far and says so.
void log_cut_short(const char* what) { std::fprintf(stderr, "*** ERROR: out of memory - %s is cut short\n", what); }

bool only_slashes(const std::string& path) {
    return !path.empty() && path.find_first_not_of('/') == std::string::npos;
}

// One folder's entries, read once, in the order the folder yields them. The thumbnail search
// rules candidates out by name against it, so a file without a picture costs no system call.
// Every candidate that may be missing is a name ending in ".png" (a file that is its own picture
// is there: it is being listed), so only such names are kept for the look-up.
struct Listing {
    struct Entry {
        std::string name;
        unsigned char type = DT_UNKNOWN;  // as readdir gives it; DT_UNKNOWN where the file system does not
    };
    std::vector<Entry> entries;
    std::unordered_set<std::string_view> pictures;  // views into entries: the names ending in ".png"
    // Whether the names are all the folder holds. A folder that could not be read proves nothing:
    // every candidate in it is then tried by opening it.
    bool complete = false;

    bool may_hold(const std::string& png_name) const {
        return !complete || (!pictures.empty() && pictures.count(png_name) != 0);
    }
};

void read_entries(DIR* folder, Listing& listing) {
    while (const dirent* entry = readdir(folder)) listing.entries.push_back({entry->d_name, entry->d_type});
}

// The names read kept for the thumbnail search's look-up; only a listing indexed so rules
// candidates out. A walk that looks up no picture (the folder tree's) leaves its listing unindexed.
void index_pictures(Listing& listing) {
    for (const Listing::Entry& entry : listing.entries) {
        const std::string& name = entry.name;
        if (name.size() >= 4 && name.compare(name.size() - 4, 4, ".png") == 0) listing.pictures.insert(name);
    }
    listing.complete = true;
}

// The listing of a folder the scan does not walk (the base directory's icons folder). A folder
// that is not there holds nothing; one that is there but cannot be read is left open to trying.
Listing read_listing(const std::string& path) {
    Listing listing;
    const OpenFolder folder(fits(path) ? opendir(path.c_str()) : nullptr);
    if (!folder) {
        listing.complete = errno == ENOENT || errno == ENOTDIR;
        return listing;
    }
    read_entries(folder.get(), listing);
    index_pictures(listing);
    return listing;
}

// What a walk knows of an entry: whether it is a folder or a regular file, and, only when it was
// asked for, the size.
struct EntryKind {
    bool folder = false;
    bool regular = false;
};

// Walks one open folder the way every scan does: the working directory is changed to the folder
// (once it succeeds it is not tried again; the scan enters no other folder in between). An entry's
// type comes from readdir where the file system gives it; otherwise, and for symbolic links (which
// are followed), its status is read by name relative to the open folder itself, so an entry is
// never confused with one of the same name in whatever folder the working directory is in. An
// entry whose status can't be read is skipped. visit(entry, kind, size) may call size() for the
// file's size, which reads the status where it was not read yet (-1 when that fails: the entry is
// then skipped, and the failure logged as any other).
template <typename Visit>
void walk_folder(DIR* folder, const Listing& listing, const std::string& path, Visit visit) {
    bool inside = false;
    for (const Listing::Entry& entry : listing.entries) {
        if (quit_requested()) return;  // the front-end is ending: what is listed is enough
        if (!inside) {
            inside = chdir(path.c_str()) == 0;
            if (!inside) std::fprintf(stderr, "Error - chdir(%s)\n", path.c_str());
        }
        struct stat status {};
        bool have_status = false;
        auto read_status = [&] {
            have_status = fstatat(dirfd(folder), entry.name.c_str(), &status, 0) == 0;
            if (!have_status) std::fprintf(stderr, "Error - stat(%s)\n", entry.name.c_str());
            return have_status;
        };
        EntryKind kind;
        // Outside the folder its entries' status may not be readable even where readdir knows
        // their type; the status is then read for every entry, as it says so in the log.
        if (inside && (entry.type == DT_DIR || entry.type == DT_REG)) {
            kind.folder = entry.type == DT_DIR;
            kind.regular = entry.type == DT_REG;
        } else {
            if (!read_status()) continue;
            kind.folder = S_ISDIR(status.st_mode);
            kind.regular = S_ISREG(status.st_mode);
        }
        auto size = [&]() -> long long {
            if (!have_status && !read_status()) return -1;
            return static_cast<long long>(status.st_size);
        };
        visit(entry.name, kind, size);
    }
}

// A candidate counts when it opens for reading as a regular file: a FIFO, a socket or a device
// named like a picture would hold the scan for good.
bool can_open(const std::string& path) { return fits(path) && regular_file_opens(path); }

// The picture of a listed file, and whether it is one that many files share (the Bookmark's or the
// skin's default) rather than one of the file's own.
struct ThumbnailChoice {
    std::string path;
    bool shared = false;
};

// The Bookmark whose defaultthumbnail listed files fall back to: only while the top layer's selected
// item is a Group and the group layer's a Bookmark, whose indexes name the Group and its Bookmark.
// A listing made with anything else selected (the file manager opened from the top menu or by a
// Group's command) takes none, whatever Bookmark was opened before.
const Bookmark* selected_bookmark() {
    const Menu* top = menu_at(kTopLayer, 0);
    const Menu* groups = menu_at(kGroupLayer, 0);
    const ContentItem* group = top ? selected_item(*top) : nullptr;
    const ContentItem* bookmark = groups ? selected_item(*groups) : nullptr;
    if (!group || group->kind != FT_Group || !bookmark || bookmark->kind != FT_Bookmark) return nullptr;
    if (group->index < 0 || group->index >= static_cast<int>(model.config.groups.size())) return nullptr;
    const Group& found = model.config.groups[static_cast<std::size_t>(group->index)];
    if (bookmark->index < 0 || bookmark->index >= static_cast<int>(found.bookmark.size())) return nullptr;
    return &found.bookmark[static_cast<std::size_t>(bookmark->index)];
}

// What the thumbnail search of one scan reads once: the base directory's icons folder and the
// defaults every file without a picture of its own falls back to.
struct ThumbnailSearch {
    std::string icons;  // "$BASE$/icons/", expanded
    Listing icon_names;
    std::optional<std::string> bookmark_default;  // the Bookmark's defaultthumbnail, when it opens
    std::string skin_default;

    ThumbnailSearch() {
        icons = expand_path_macros("$BASE$/icons/");
        icon_names = read_listing(icons.substr(0, icons.size() - 1));
        if (const Bookmark* bookmark = selected_bookmark()) {
            if (can_open(bookmark->defaultthumbnail)) bookmark_default = bookmark->defaultthumbnail;
        }
        skin_default = expand_path_macros("$SKIN$/icons/default.png");
    }

    // The image file that stands for a listed file of folder: the first candidate that exists and
    // can be opened. Only a candidate whose name its folder holds is opened.
    ThumbnailChoice find(const std::string& folder, const Listing& listing, const std::string& name,
                         long long size) const {
        const std::optional<std::string> extension = file_extension(name);
        const std::string base_name =
            extension ? name.substr(0, name.size() - extension->size() - 1) : name;

        const bool picture =
            extension && std::string(kPictureExtensions).find(*extension) != std::string::npos;
        if (picture && size < kOwnThumbnailLimit) {
            if (can_open(folder + "/" + name)) return {folder + "/" + name};
        } else if (listing.may_hold(base_name + ".png") && can_open(folder + "/" + base_name + ".png")) {
            return {folder + "/" + base_name + ".png"};
        }

        // The macro is expanded before the name is added, so that a name holding "$SKIN$" or
        // "$BASE$" is looked up as it is written.
        const std::string icon_name = base_name + ".png";
        if (icon_names.may_hold(icon_name) && can_open(icons + icon_name)) return {icons + icon_name};

        if (bookmark_default) return {*bookmark_default, true};
        return {skin_default, true};
    }
};

// The picture loaded, brought to the icon size and converted to the display's format with alpha;
// the unscaled picture is freed at once.
Surface fitted_thumbnail(SDL_Surface* loaded, int icon_size) {
    if (!loaded) return nullptr;
    const Surface scaled = scale_icon(loaded, icon_size);
    return Surface(SDL_DisplayFormatAlpha(scaled ? scaled.get() : loaded));
}

Surface load_file_thumbnail(const std::string& path, int icon_size) {
    Surface loaded = load_picture(path);
    return fitted_thumbnail(loaded.get(), icon_size);
}

// The pictures that many items of one scan share (the folder icon and the default thumbnails) are
// loaded and scaled once per scan, and every item that shows one holds that one picture.
struct ThumbnailCache {
    int icon_size = 0;
    std::map<std::string, SharedSurface> shared;

    SharedSurface file_thumbnail(const ThumbnailChoice& choice) {
        if (!choice.shared) return load_file_thumbnail(choice.path, icon_size);
        auto [slot, loaded_now] = shared.try_emplace(choice.path);
        // The default thumbnails are decoded once for every scan; each scan fits them to its size.
        if (loaded_now) slot->second = fitted_thumbnail(shared_picture(&model.pictures, choice.path).get(), icon_size);
        return slot->second;
    }

    // The folder icon, unscaled: decoded once for every scan.
    SharedSurface folder;
    bool folder_loaded = false;
    SharedSurface folder_icon() {
        if (!folder_loaded) folder = shared_picture(&model.pictures, expand_path_macros("$SKIN$/icons/folder.png"));
        folder_loaded = true;
        return folder;
    }
};

ContentItem folder_item(const std::string& name, const std::string& path, int index, ThumbnailCache& cache) {
    ContentItem item;
    item.kind = FT_Folder;
    item.index = index;
    item.filename = name;
    item.fullpath = path;
    item.size = kSizeFolder;
    item.thumbnail = cache.folder_icon();
    return item;
}

// Room for a folder's entries at once, growing geometrically so that many small folders do not
// copy the list again and again.
void make_room(std::vector<ContentItem>& content, std::size_t more) {
    const std::size_t needed = content.size() + more;
    if (needed > content.capacity()) content.reserve(std::max(needed, content.capacity() * 2));
}

// Lists one folder of the folder list into the menu; file_count runs over the whole scan.
void scan_one_folder(Menu& menu, const std::string& path, bool all, const std::string& filter,
                     const ThumbnailSearch& search, ThumbnailCache& cache, int& file_count) {
    const OpenFolder folder(opendir(path.c_str()));
    if (!folder) return;
    Listing listing;
    read_entries(folder.get(), listing);
    index_pictures(listing);
    make_room(menu.content, listing.entries.size());
    walk_folder(folder.get(), listing, path, [&](const std::string& name, const EntryKind& kind, auto size) {
        if (kind.folder) {
            if (!all) return;
            if (name == "..") {
                // The root has no parent to lead to.
                if (only_slashes(path)) return;
                menu.content.push_back(folder_item(name, parent_path(path), file_count, cache));
                return;
            }
            const std::string target = path + "/" + name + "/";
            if (!fits(target)) {
                log_too_long(target);
                return;
            }
            menu.content.push_back(folder_item(name, target, file_count, cache));
            return;
        }
        if (!kind.regular) return;

        const std::optional<std::string> extension = file_extension(name);
        const bool listed = all || (extension && filter.find(*extension) != std::string::npos);
        if (!listed) return;
        if (!fits(path + "/" + name)) {
            log_too_long(path + "/" + name);
            return;
        }
        const long long bytes = size();
        if (bytes < 0) return;
        ContentItem item;
        item.kind = FT_File;
        item.index = file_count;
        item.filename = name;
        item.fullpath = path;
        // A size beyond the 32-bit field is shown as its largest value, never as a negative marker.
        item.size = bytes > INT_MAX ? INT_MAX : static_cast<int>(bytes);
        item.thumbnail = cache.file_thumbnail(search.find(path, listing, name, bytes));
        menu.content.push_back(std::move(item));
        ++file_count;
    });
}

}  // namespace

std::string parent_path(const std::string& path) {
    if (path.empty()) return "/";
    const std::string shortened = path.substr(0, path.size() - 1);
    const std::size_t slash = shortened.rfind('/');
    // A folder directly below the root leads to the root.
    if (slash == std::string::npos || slash == 0) return "/";
    return shortened.substr(0, slash);
}

ContentItem folder_entry(const std::string& path) {
    const std::string full = from_base(path);
    const std::size_t slash = full.rfind('/');
    ContentItem entry;
    entry.kind = FT_Folder;
    entry.filename = full.substr(slash + 1);
    entry.fullpath = full.substr(0, slash);
    entry.size = kSizeFolder;
    return entry;
}

void add_folder_tree(const std::string& path) {
    try {
        const std::string full = from_base(path);
        if (!fits(full)) {
            log_too_long(full);
            return;
        }
        const OpenFolder folder(opendir(full.c_str()));
        if (!folder) return;
        model.folders.push_back(folder_entry(full));
        Listing listing;
        read_entries(folder.get(), listing);
        walk_folder(folder.get(), listing, full, [&](const std::string& name, const EntryKind& kind, auto) {
            if (!kind.folder) return;
            if (!fits(full + "/" + name)) {
                log_too_long(full + "/" + name);
                return;
            }
            ContentItem entry;
            entry.kind = FT_Folder;
            entry.filename = name;
            entry.fullpath = full;
            entry.size = kSizeFolder;
            model.folders.push_back(std::move(entry));
        });
    } catch (const std::bad_alloc&) {
        log_cut_short("the folder list");
    }
}

void scan_bookmark(Menu& menu, const Bookmark& bookmark) {
    for (const std::string& path : bookmark.path) add_folder_tree(path);
    if (!bookmark.path.empty()) scan_folders(menu, bookmark.extensions);
}

void scan_folders(Menu& menu, const std::string& filter) {
    std::fprintf(stderr, "Scanning folders for applicable files:\n");
    const bool all = filter == "ALL";
    // Where each folder's entries begin: a sorted listing is sorted folder by folder.
    std::vector<std::size_t> runs;
    try {
        const ThumbnailSearch search;
        ThumbnailCache cache;
        cache.icon_size = current_behavior(menu).iconsize;
        int file_count = 0;
        for (const ContentItem& entry : model.folders) {
            if (quit_requested()) break;
            if (entry.filename == "." || entry.filename == "..") continue;
            const std::string path = entry.fullpath + "/" + entry.filename;
            if (!fits(path)) {
                log_too_long(path);
                continue;
            }
            runs.push_back(menu.content.size());
            scan_one_folder(menu, path, all, filter, search, cache, file_count);
        }
    } catch (const std::bad_alloc&) {
        // Every item is appended whole or not at all: the menu keeps what was listed.
        log_cut_short("the listing");
    }
    if (model.config.sort == ListingOrder::Name) sort_listing(menu.content, runs);
}

void scan_files(Menu& menu, const std::vector<std::string>& paths) {
    try {
        const ThumbnailSearch search;
        ThumbnailCache cache;
        cache.icon_size = current_behavior(menu).iconsize;
        int file_count = 0;
        for (const std::string& path : paths) {
            const std::size_t slash = path.rfind('/');
            if (slash == std::string::npos || !fits(path)) continue;
            const std::string folder = slash == 0 ? "/" : path.substr(0, slash);
            const std::string name = path.substr(slash + 1);
            struct stat status {};
            if (name.empty() || stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) continue;
            const Listing listing = read_listing(folder);
            ContentItem item;
            item.kind = FT_File;
            item.index = file_count++;
            item.filename = name;
            item.fullpath = slash == 0 ? "" : folder;
            item.size = status.st_size > INT_MAX ? INT_MAX : static_cast<int>(status.st_size);
            item.thumbnail = cache.file_thumbnail(search.find(folder, listing, name, status.st_size));
            menu.content.push_back(std::move(item));
        }
    } catch (const std::bad_alloc&) {
        log_cut_short("the listing");
    }
}
