#include "content/folder_scan.h"

#include "config/limits.h"
#include "config/paths.h"
#include "config/picture_cache.h"
#include "config/picture_file.h"
#include "config/regular_file.h"
#include "config/state_file.h"
#include "config/strings.h"
#include "content/copy_folder.h"
#include "content/listing_order.h"
#include "hw/folder_entries.h"
#include "hw/quit_request.h"
#include "model.h"
#include "render/primitives.h"
#include "config/out_of_memory.h"
#include "hw/video.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <cstdio>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// Pictures at least this large are not used as their own thumbnail: loading them would take long.
constexpr long long kOwnThumbnailLimit = 512000;
constexpr const char* kPictureExtensions = "jpg JPG gif GIF png PNG";

// Every path composed here must fit the kPathMax-byte buffers the system's paths are held in.
bool fits(const std::string& path) { return path.size() <= kPathMax - 1; }
// Whether folder + "/" + name would fit, without composing it.
bool fits_in(std::string_view folder, std::string_view name) { return folder.size() + 1 + name.size() <= kPathMax - 1; }

// The text after a name's last dot, as file_extension gives it, read in place.
std::optional<std::string_view> extension_of(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) return std::nullopt;
    return name.substr(dot + 1);
}

void log_too_long(const std::string& path) {
    std::fprintf(stderr, "Error - path too long(%s)\n", path.c_str());
}

// A relative path is taken from the base directory: scans change the working directory, so a
// path relative to it would name a different folder after every scan. "." is the base directory
// itself, listed under its own name, so that an installation that may lie anywhere can name it.
// An open folder is closed once, also when memory runs out while it is read.
class OpenFolder {
public:
    OpenFolder() = default;
    explicit OpenFolder(const std::string& path) : fd_(open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}
    OpenFolder(OpenFolder&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    OpenFolder& operator=(OpenFolder&& other) noexcept {
        std::swap(fd_, other.fd_);
        return *this;
    }
    OpenFolder(const OpenFolder&) = delete;
    OpenFolder& operator=(const OpenFolder&) = delete;
    ~OpenFolder() {
        if (fd_ >= 0) close(fd_);
    }
    int fd() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

// Out of memory, a scan keeps what it listed so far and says so.
void log_cut_short(const char* what) { note_out_of_memory(what); }

bool only_slashes(const std::string& path) {
    return !path.empty() && path.find_first_not_of('/') == std::string::npos;
}

// One folder's entries, read once, in the order the folder yields them: the names side by side,
// each ended by a NUL. The thumbnail search rules candidates in and out by name against it, so a
// file without a picture costs no system call, and one with a picture beside it none either. Every
// candidate that may be missing is a name ending in ".png" (a file that is its own picture is
// there: it is being listed), so only such names are kept for the look-up, with their types.
struct FolderListing {
    struct Entry {
        std::uint32_t name = 0;  // where the name starts in names
        unsigned char type = DT_UNKNOWN;  // as readdir gives it; DT_UNKNOWN where the file system does not
    };
    std::vector<char> names;  // moved, never copied, so the views below stay valid
    std::vector<Entry> entries;
    std::unordered_map<std::string_view, unsigned char> pictures;  // views into names: the names ending in ".png"
    // Whether the names are all the folder holds. A folder that could not be read, or not to its
    // end, proves nothing: every candidate in it is then tried by opening it.
    bool complete = false;
    bool read_to_end = false;  // the folder was read to its end without an error
    int read_error = 0;        // errno of the read that failed, where one did
    bool names_game_list = false;  // an entry is named as a game list (known once indexed)

    std::string_view name_of(const Entry& entry) const { return names.data() + entry.name; }
    // Whether the folder holds a regular file of that name: known from the names alone, or only
    // by opening it (a folder not read whole, a link, a file system that gives no types).
    enum class Holds { No, Yes, Unknown };
    Holds holds(std::string_view png_name) const {
        if (!complete) return Holds::Unknown;
        if (pictures.empty()) return Holds::No;  // most folders: no name to hash
        const auto found = pictures.find(png_name);
        if (found == pictures.end()) return Holds::No;
        if (found->second == DT_REG) return Holds::Yes;
        return found->second == DT_UNKNOWN || found->second == DT_LNK ? Holds::Unknown : Holds::No;
    }
};

void read_entries(FolderEntryReader& reader, const OpenFolder& folder, FolderListing& listing) {
    listing.read_to_end = reader.read(folder.fd(), [&listing](std::string_view name, unsigned char type) {
        if (listing.names.size() + name.size() + 1 > UINT32_MAX) throw std::bad_alloc();
        listing.entries.push_back({static_cast<std::uint32_t>(listing.names.size()), type});
        listing.names.insert(listing.names.end(), name.begin(), name.end());
        listing.names.push_back('\0');
    });
    if (!listing.read_to_end) listing.read_error = errno;
}

// The names read kept for the thumbnail search's look-up; only a listing indexed so rules
// candidates out. A walk that looks up no picture (the folder tree's) leaves its listing unindexed.
void index_pictures(FolderListing& listing) {
    if (listing.complete || !listing.read_to_end) return;
    for (const FolderListing::Entry& entry : listing.entries) {
        const std::string_view name = listing.name_of(entry);
        if (name.size() >= 4 && name.compare(name.size() - 4, 4, ".png") == 0) listing.pictures.emplace(name, entry.type);
        else if (name == kGameListName) listing.names_game_list = true;
    }
    listing.complete = true;
}

// The listing of a folder the scan does not walk (the base directory's icons folder). A folder
// that is not there holds nothing; one that is there but cannot be read is left open to trying.
FolderListing read_listing(const std::string& path, FolderEntryReader& reader) {
    FolderListing listing;
    if (!fits(path)) return listing;
    const OpenFolder folder(path);
    if (!folder) {
        listing.complete = errno == ENOENT || errno == ENOTDIR;
        return listing;
    }
    read_entries(reader, folder, listing);
    index_pictures(listing);
    return listing;
}

// What a walk knows of an entry: whether it is a folder or a regular file.
struct EntryKind {
    bool folder = false;
    bool regular = false;
};

// Walks one open folder the way every scan does: the working directory is changed to the folder
// (once it succeeds it is not tried again; the scan enters no other folder in between). An entry's
// type comes from readdir where the file system gives it; otherwise, and for symbolic links (which
// are followed), its status is read by name relative to the open folder itself, so an entry is
// never confused with one of the same name in whatever folder the working directory is in. An
// entry whose status can't be read is skipped. visit(name, kind, size) may call size() for the
// file's size, which reads the status where it was not read yet (-1 when that fails: the entry is
// then skipped, and the failure logged as any other); a file whose size is not asked for costs no
// status read when readdir gives its type.
template <typename Visit>
void walk_folder(const OpenFolder& folder, const FolderListing& listing, const std::string& path, Visit visit) {
    bool inside = false;
    for (const FolderListing::Entry& entry : listing.entries) {
        if (quit_requested()) return;  // the front-end is ending: what is listed is enough
        if (!inside) {
            inside = chdir(path.c_str()) == 0;
            if (!inside) std::fprintf(stderr, "Error - chdir(%s)\n", path.c_str());
        }
        struct stat status {};
        bool have_status = false;
        auto read_status = [&] {
            have_status = fstatat(folder.fd(), listing.name_of(entry).data(), &status, 0) == 0;
            if (!have_status) std::fprintf(stderr, "Error - stat(%s)\n", listing.name_of(entry).data());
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
        visit(listing.name_of(entry), kind, size);
    }
}

// A candidate counts when it opens for reading as a regular file: a FIFO, a socket or a device
// named like a picture would hold the scan for good.
bool picture_opens(const std::string& path) { return fits(path) && regular_file_opens(path); }

// The picture of a listed file: one of the file's own, decoded when the item is first drawn (where
// it lies, as the item's texts tell it), or one that many files share (the Bookmark's or the
// skin's default), decoded and fitted once per scan.
struct ThumbnailChoice {
    const std::string* path = nullptr;  // a shared one's, held by the search; nothing for the file's own
    ItemPicture own = ItemPicture::None;  // None for a shared one
    bool shared() const { return own == ItemPicture::None; }
};

// The Bookmark whose defaultthumbnail listed files fall back to: only while the top layer's selected
// item is a Group and the group layer's a Bookmark, whose indexes name the Group and its Bookmark.
// A listing made with anything else selected (the file manager opened from the top menu or by a
// Group's command) takes none, whatever Bookmark was opened before.
const Bookmark* selected_bookmark() {
    const Listing* top = listing_at(kTopLayer, 0);
    const Listing* groups = listing_at(kGroupLayer, 0);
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
    FolderListing icon_names;
    std::optional<std::string> bookmark_default;  // the Bookmark's defaultthumbnail, when it opens
    std::string skin_default;

    explicit ThumbnailSearch(FolderEntryReader& reader) {
        icons = expand_path_macros("$BASE$/icons/");
        icon_names = read_listing(icons.substr(0, icons.size() - 1), reader);
        if (const Bookmark* bookmark = selected_bookmark()) {
            if (picture_opens(bookmark->defaultthumbnail)) bookmark_default = bookmark->defaultthumbnail;
        }
        skin_default = expand_path_macros(kSkinDefaultIcon);
    }

    // The image file that stands for a listed file of folder: the first candidate that is there.
    // A candidate is taken by its name in its folder's listing, as a regular file, without opening
    // it (a picture that does not decode shows the default icon when drawn); only where the listing
    // cannot tell is it opened. Paths are composed only to open a candidate.
    // own_size() is the file's size, asked for only where the choice depends on it: for a picture.
    template <typename Size>
    std::optional<ThumbnailChoice> find(const std::string& folder, const FolderListing& listing,
                                        std::string_view name, Size own_size) const {
        const std::optional<std::string_view> extension = extension_of(name);
        const std::string_view base_name =
            extension ? name.substr(0, name.size() - extension->size() - 1) : name;

        const bool picture =
            extension && std::string_view(kPictureExtensions).find(*extension) != std::string_view::npos;
        const long long size = picture ? own_size() : 0;
        if (size < 0) return std::nullopt;
        // The base name with ".png" after it, composed in place (a name is at most a path long).
        char png[kPathMax + 8];
        const bool png_fits = base_name.size() + 4 < sizeof png;
        if (png_fits) {
            std::memcpy(png, base_name.data(), base_name.size());
            std::memcpy(png + base_name.size(), ".png", 4);
        }
        const std::string_view png_name(png, png_fits ? base_name.size() + 4 : 0);
        // The listed file is a regular file: it is its own candidate as it stands.
        if (picture && size < kOwnThumbnailLimit) {
            if (fits_in(folder, name)) return ThumbnailChoice{nullptr, ItemPicture::Own};
        } else if (png_fits && there(listing, folder, "/", png_name)) {
            return ThumbnailChoice{nullptr, ItemPicture::Beside};
        }

        // The macro is expanded before the name is added, so that a name holding "$SKIN$" or
        // "$BASE$" is looked up as it is written.
        if (png_fits && there(icon_names, icons, "", png_name)) return ThumbnailChoice{nullptr, ItemPicture::Icons};

        if (bookmark_default) return ThumbnailChoice{&*bookmark_default};
        return ThumbnailChoice{&skin_default};
    }

    // Whether the picture name in the folder (its path, then separator) is a candidate.
    static bool there(const FolderListing& listing, std::string_view folder, std::string_view separator,
                      std::string_view name) {
        switch (listing.holds(name)) {
            case FolderListing::Holds::Yes:
                return folder.size() + separator.size() + name.size() <= kPathMax - 1;
            case FolderListing::Holds::No:
                return false;
            case FolderListing::Holds::Unknown:
                break;
        }
        std::string path(folder);
        path += separator;
        path += name;
        return picture_opens(path);
    }
};

// The picture loaded, brought to the icon size and converted to the display's format with alpha;
// the unscaled picture is freed at once.
Surface fitted_thumbnail(SDL_Surface* loaded, int icon_size) {
    if (!loaded) return nullptr;
    const Surface scaled = scale_icon(loaded, icon_size);
    return Surface(display_format_alpha(scaled ? scaled.get() : loaded));
}


// The pictures that many items of one scan share (the folder icon and the default thumbnails) are
// loaded and scaled once per scan, and every item that shows one holds that one picture.
struct ThumbnailCache {
    int icon_size = 0;
    std::map<std::string, SharedSurface> shared;

    // The last shared one asked for, by the search's path: files in a row mostly share one.
    const std::string* last_path = nullptr;
    SharedSurface last;

    SharedSurface file_thumbnail(const ThumbnailChoice& choice) {
        if (choice.path == last_path) return last;
        auto [slot, loaded_now] = shared.try_emplace(*choice.path);
        // The default thumbnails are decoded once for every scan; each scan fits them to its size.
        if (loaded_now) slot->second = fitted_thumbnail(shared_picture(&model.pictures, *choice.path).get(), icon_size);
        last_path = choice.path;
        last = slot->second;
        return last;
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

ContentItem folder_item(ItemTexts texts, int index, ThumbnailCache& cache) {
    ContentItem item;
    item.kind = FT_Folder;
    item.index = index;
    item.texts = std::move(texts);
    item.thumbnail = cache.folder_icon();
    return item;
}

// Room for a folder's entries at once, growing geometrically so that many small folders do not
// copy the list again and again.
void make_room(std::vector<ContentItem>& content, std::size_t more) {
    const std::size_t needed = content.size() + more;
    if (needed > content.capacity()) content.reserve(std::max(needed, content.capacity() * 2));
}

// A folder read, and the names it held, kept for a second listing of it.
struct FolderRead {
    OpenFolder folder;
    FolderListing listing;
};

}  // namespace

struct FolderReads::Kept {
    std::map<std::string, FolderRead> reads;
    FolderEntryReader reader;  // every folder of the operation is read through its buffer
    // The room of the last listing let go, for the next folder's names: folder after folder
    // reuses it instead of taking its own from the allocator and handing it back.
    std::vector<char> spare_names;
    std::vector<FolderListing::Entry> spare_entries;
};

FolderReads::FolderReads(bool keep_scanned) : keep_scanned_(keep_scanned), kept_(std::make_unique<Kept>()) {}
FolderReads::~FolderReads() = default;

namespace {

// The folder at path, opened and read, or taken from the reads kept for it (and let go there).
// Nothing when it does not open.
std::optional<FolderRead> read_folder(const std::string& path, FolderReads::Kept& kept) {
    if (auto found = kept.reads.find(path); found != kept.reads.end()) {
        FolderRead read = std::move(found->second);
        kept.reads.erase(found);
        return read;
    }
    FolderRead read{OpenFolder(path), {}};
    if (!read.folder) return std::nullopt;
    read.listing.names = std::move(kept.spare_names);
    read.listing.entries = std::move(kept.spare_entries);
    read.listing.names.clear();
    read.listing.entries.clear();
    read_entries(kept.reader, read.folder, read.listing);
    return read;
}

// A read no longer needed leaves its room to the next.
void let_go(FolderRead& read, FolderReads::Kept& kept) {
    read.listing.pictures.clear();  // its views into the names go first
    kept.spare_names = std::move(read.listing.names);
    kept.spare_entries = std::move(read.listing.entries);
}

// The note of a folder that could not be read, or not to its end, by its own name: the pane's
// header shows where it lies.
void note_unread(Listing& items, const std::string& path, int reason) {
    std::string name = path;
    while (name.size() > 1 && name.back() == '/') name.pop_back();
    if (const std::size_t slash = name.rfind('/'); slash != std::string::npos && name.size() > 1)
        name.erase(0, slash + 1);
    if (!items.note.empty()) items.note += "\n";
    items.note += "Cannot read " + name + ": " + std::strerror(reason);
}

// Lists one folder of the folder list into the menu; file_count runs over the whole scan. The
// items share the folder's path and keep their names in a few blocks.
void scan_one_folder(Listing& items, const std::string& path, bool all, const std::string& filter,
                     const ThumbnailSearch& search, ThumbnailCache& cache, int& file_count, FolderReads::Kept& kept,
                     bool keep_read, const ListingNames& names) {
    std::optional<FolderRead> read = read_folder(path, kept);
    if (!read) {
        note_unread(items, path, errno);
        // A file manager pane keeps its way back up.
        if (all && !only_slashes(path)) {
            SharedPathTexts texts(path, SharedPathTexts::record_bytes(".."));
            items.content.push_back(folder_item(texts.with_own_path("..", parent_path(path)), file_count, cache));
        }
        return;
    }
    FolderListing& listing = read->listing;
    // What was read before the failure is listed; the note tells that it may not be all.
    if (!listing.read_to_end) note_unread(items, path, listing.read_error);
    index_pictures(listing);
    const std::shared_ptr<const GameList> games =
        game_list_of(model.game_lists, path, listing.complete && !listing.names_game_list);
    make_room(items.content, listing.entries.size());
    // Every name, each with its record's tag: the names that pass the filter take no more.
    SharedPathTexts texts(path, listing.names.size() + listing.entries.size() * SharedPathTexts::record_bytes(""));
    walk_folder(read->folder, listing, path, [&](std::string_view name_view, const EntryKind& kind, auto size) {
        if (kind.folder) {
            // What a front-end that ended during a copy left behind is taken away, not listed; a
            // preview (--screenshot) changes nothing on the disk, so there it stays.
            if (copy_folder_name(name_view) && !state_preview.active &&
                remove_leftover_copy(read->folder.fd(), path, std::string(name_view)))
                return;
            if (!all) return;
            if (name_view == "..") {
                // The root has no parent to lead to.
                if (only_slashes(path)) return;
                items.content.push_back(
                    folder_item(texts.with_own_path(name_view, parent_path(path)), file_count, cache));
                return;
            }
            const std::string target = path + "/" + std::string(name_view) + "/";
            if (!fits(target)) {
                log_too_long(target);
                return;
            }
            items.content.push_back(folder_item(texts.with_own_path(name_view, target), file_count, cache));
            return;
        }
        if (!kind.regular) return;

        const std::optional<std::string_view> extension = extension_of(name_view);
        const bool listed = all || (extension && filter.find(*extension) != std::string::npos);
        if (!listed) return;
        if (!fits_in(path, name_view)) {
            log_too_long(path + "/" + std::string(name_view));
            return;
        }
        const std::optional<ThumbnailChoice> picture = search.find(path, listing, name_view, size);
        if (!picture) return;
        ContentItem item;
        item.kind = FT_File;
        item.index = file_count;
        // A picture of the file's own is decoded when the item is first drawn; its texts say where it
        // lies. So is the box art of its game list's entry, where it has none of its own.
        const GameEntry* game = games ? games->find(name_view) : nullptr;
        ShownAs shown;
        if (game) {
            shown.label = game->name();
            // Kept as the path inside the folder: the item's path is the folder.
            if (picture->shared()) shown.picture = game->box_art(names.art);
        }
        item.texts = texts.with_shared_path(name_view, picture->own, game ? &shown : nullptr);
        if (picture->shared() && shown.picture.empty()) item.thumbnail = cache.file_thumbnail(*picture);
        items.content.push_back(std::move(item));
        ++file_count;
    });
    if (keep_read) kept.reads.insert_or_assign(path, std::move(*read));
    else let_go(*read, kept);
}

}  // namespace

std::string path_from_base(const std::string& path) {
    if (!path.empty() && path.front() == '/') return path;
    if (path == ".") return model.paths.base_dir;
    return model.paths.base_dir + "/" + path;
}

std::string parent_path(const std::string& path) {
    if (path.empty()) return "/";
    const std::string shortened = path.substr(0, path.size() - 1);
    const std::size_t slash = shortened.rfind('/');
    // A folder directly below the root leads to the root.
    if (slash == std::string::npos || slash == 0) return "/";
    return shortened.substr(0, slash);
}

ContentItem folder_entry(const std::string& path) {
    const std::string full = path_from_base(path);
    const std::size_t slash = full.rfind('/');
    ContentItem entry;
    entry.kind = FT_Folder;
    entry.texts = ItemTexts(std::string_view(full).substr(slash + 1), std::string_view(full).substr(0, slash));
    return entry;
}

void add_folder_tree(const std::string& path, FolderReads* reads) {
    try {
        const std::string full = path_from_base(path);
        if (!fits(full)) {
            log_too_long(full);
            return;
        }
        FolderReads::Kept alone;  // for this folder only
        FolderReads::Kept& kept = reads ? *reads->kept_ : alone;
        std::optional<FolderRead> read = read_folder(full, kept);
        if (!read) return;
        model.folders.push_back(folder_entry(full));
        SharedPathTexts texts(full, 0);
        walk_folder(read->folder, read->listing, full, [&](std::string_view name, const EntryKind& kind, auto) {
            if (!kind.folder) return;
            if (!fits(full + "/" + std::string(name))) {
                log_too_long(full + "/" + std::string(name));
                return;
            }
            ContentItem entry;
            entry.kind = FT_Folder;
            entry.texts = texts.with_shared_path(name);
            model.folders.push_back(std::move(entry));
        });
        // The scan that follows lists this folder too: it takes these names.
        if (reads) reads->kept_->reads.insert_or_assign(full, std::move(*read));
    } catch (const std::bad_alloc&) {
        log_cut_short("the folder list is cut short");
    }
}

void scan_bookmark(const Menu& menu, Listing& listing, const Bookmark& bookmark) {
    FolderReads reads(false);
    for (const std::string& path : bookmark.path) add_folder_tree(path, &reads);
    if (!bookmark.path.empty())
        scan_folders(menu, listing, bookmark.extensions, &reads, {box_art_of(bookmark.boxart), bookmark.hidetags});
}

void scan_folders(const Menu& menu, Listing& items, const std::string& filter, FolderReads* reads,
                  const ListingNames& names) {
    std::fprintf(stderr, "Scanning folders for applicable files:\n");
    const bool all = filter == "ALL";
    items.whole_names = all;
    // Where each folder's entries begin: a sorted listing is sorted folder by folder.
    std::vector<std::size_t> runs;
    FolderReads::Kept alone;  // for a scan of its own
    FolderReads::Kept& kept = reads ? *reads->kept_ : alone;
    try {
        const ThumbnailSearch search(kept.reader);
        ThumbnailCache cache;
        cache.icon_size = current_behavior(menu, items.view_mode).iconsize;
        int file_count = 0;
        for (const ContentItem& entry : model.folders) {
            if (quit_requested()) break;
            if (entry.filename() == "." || entry.filename() == "..") continue;
            const std::string path = entry.fullpath() + "/" + entry.filename();
            if (!fits(path)) {
                log_too_long(path);
                continue;
            }
            runs.push_back(items.content.size());
            scan_one_folder(items, path, all, filter, search, cache, file_count, kept, reads && reads->keep_scanned_,
                            names);
        }
    } catch (const std::bad_alloc&) {
        // Every item is appended whole or not at all: the menu keeps what was listed.
        log_cut_short("the listing is cut short");
    }
    if (names.hide_tags && !runs.empty()) label_untagged(items.content, runs.front());
    if (model.config.sort == ListingOrder::Name) sort_listing(items.content, runs);
}

void scan_files(const Menu& menu, Listing& items, const std::vector<std::string>& paths, std::size_t most) {
    try {
        FolderEntryReader reader;
        const ThumbnailSearch search(reader);
        ThumbnailCache cache;
        cache.icon_size = current_behavior(menu, items.view_mode).iconsize;
        // No file's folder is read: a picture beside a file is looked for by its own name.
        const FolderListing unread;
        int file_count = 0;
        for (const std::string& path : paths) {
            if (static_cast<std::size_t>(file_count) >= most) break;
            if (quit_requested()) break;  // the front-end is ending: what is listed is enough
            const std::size_t slash = path.rfind('/');
            if (slash == std::string::npos || !fits(path)) continue;
            const std::string folder = slash == 0 ? "/" : path.substr(0, slash);
            const std::string name = path.substr(slash + 1);
            struct stat status {};
            if (name.empty() || stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) continue;
            const long long size = status.st_size;
            const std::optional<ThumbnailChoice> picture = search.find(folder, unread, name, [size] { return size; });
            ContentItem item;
            item.kind = FT_File;
            item.index = file_count++;
            // A picture of the file's own is decoded when the item is first drawn; its texts say where
            // it lies. Its folder's game list names it here too (each list read once, and kept).
            const std::shared_ptr<const GameList> games = game_list_of(model.game_lists, folder);
            const GameEntry* game = games ? games->find(name) : nullptr;
            ShownAs shown;
            if (game) {
                shown.label = game->name();
                if (picture && picture->shared()) shown.picture = game->box_art(BoxArt::Thumbnail);
            }
            item.texts = ItemTexts(name, slash == 0 ? "" : folder, picture ? picture->own : ItemPicture::None, shown);
            if (picture && picture->shared() && shown.picture.empty()) item.thumbnail = cache.file_thumbnail(*picture);
            items.content.push_back(std::move(item));
        }
    } catch (const std::bad_alloc&) {
        log_cut_short("the listing is cut short");
    }
}
