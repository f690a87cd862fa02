#include "content/folder_scan.h"

#include "config/limits.h"
#include "config/strings.h"
#include "model.h"
#include "render/primitives.h"

#include <SDL/SDL_image.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <map>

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
// path relative to it would name a different folder after every scan.
std::string from_base(const std::string& path) {
    if (!path.empty() && path.front() == '/') return path;
    return model.paths.base_dir + "/" + path;
}

bool only_slashes(const std::string& path) {
    return !path.empty() && path.find_first_not_of('/') == std::string::npos;
}

// Walks one open folder the way every scan does: the working directory is changed to the folder
// (once it succeeds it is not tried again; the scan enters no other folder in between), and the
// status of each entry is read by its name, following symbolic links. The status is read relative
// to the open folder itself, so an entry is never confused with one of the same name in whatever
// folder the working directory happens to be in. An entry whose status can't be read is skipped.
template <typename Visit>
void walk_folder(DIR* folder, const std::string& path, Visit visit) {
    bool inside = false;
    while (const dirent* entry = readdir(folder)) {
        if (!inside) {
            inside = chdir(path.c_str()) == 0;
            if (!inside) std::fprintf(stderr, "Error - chdir(%s)\n", path.c_str());
        }
        struct stat status {};
        if (fstatat(dirfd(folder), entry->d_name, &status, 0) != 0) {
            std::fprintf(stderr, "Error - stat(%s)\n", entry->d_name);
            continue;
        }
        visit(std::string(entry->d_name), status);
    }
}

bool can_open(const std::string& path) {
    if (!fits(path)) return false;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    std::fclose(file);
    return true;
}

// The picture of a listed file, and whether it is one that many files share (the Bookmark's or the
// skin's default) rather than one of the file's own.
struct ThumbnailChoice {
    std::string path;
    bool shared = false;
};

// The image file that stands for a listed file: the first candidate that can be opened.
ThumbnailChoice find_thumbnail(const std::string& folder, const std::string& name, long long size) {
    const std::optional<std::string> extension = file_extension(name);
    const std::string base_name = extension ? name.substr(0, name.size() - extension->size() - 1) : name;

    const bool picture = extension && std::string(kPictureExtensions).find(*extension) != std::string::npos;
    const std::string beside = picture && size < kOwnThumbnailLimit ? folder + "/" + name
                                                                    : folder + "/" + base_name + ".png";
    if (can_open(beside)) return {beside};

    // The macro is expanded before the name is added, so that a name holding "$SKIN$" or "$BASE$"
    // is looked up as it is written.
    const std::string icon = expand_path_macros("$BASE$/icons/") + base_name + ".png";
    if (can_open(icon)) return {icon};

    if (const Bookmark* bookmark = selected_bookmark()) {
        if (can_open(bookmark->defaultthumbnail)) return {bookmark->defaultthumbnail, true};
    }
    return {expand_path_macros("$SKIN$/icons/default.png"), true};
}

// The picture loaded, brought to the icon size and converted to the display's format with alpha.
Surface load_file_thumbnail(const std::string& path, int icon_size) {
    Surface loaded(IMG_Load(path.c_str()));
    if (!loaded) return nullptr;
    SDL_Surface* fitted = scale_icon(loaded.get(), icon_size);
    Surface scaled(fitted != loaded.get() ? fitted : nullptr);
    return Surface(SDL_DisplayFormatAlpha(scaled ? scaled.get() : loaded.get()));
}

// An exact copy, alpha channel included, that its item owns alone.
Surface copy_surface(SDL_Surface* surface) {
    return surface ? Surface(SDL_ConvertSurface(surface, surface->format, surface->flags)) : nullptr;
}

// The pictures that many items of one scan share (the folder icon and the default thumbnails) are
// loaded and scaled once per scan; each item gets a copy of its own.
struct ThumbnailCache {
    int icon_size = 0;
    std::map<std::string, Surface> shared;

    Surface file_thumbnail(const ThumbnailChoice& choice) {
        if (!choice.shared) return load_file_thumbnail(choice.path, icon_size);
        auto [slot, loaded_now] = shared.try_emplace(choice.path);
        if (loaded_now) slot->second = load_file_thumbnail(choice.path, icon_size);
        return copy_surface(slot->second.get());
    }

    // The folder icon, as it is on disk: neither scaled nor converted.
    Surface folder;
    bool folder_loaded = false;
    Surface folder_icon() {
        if (!folder_loaded) folder.reset(IMG_Load(expand_path_macros("$SKIN$/icons/folder.png").c_str()));
        folder_loaded = true;
        return copy_surface(folder.get());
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

// Lists one folder of the folder list into the menu; file_count runs over the whole scan.
void scan_one_folder(Menu& menu, const std::string& path, bool all, const std::string& filter,
                     ThumbnailCache& cache, int& file_count) {
    DIR* folder = opendir(path.c_str());
    if (!folder) return;
    walk_folder(folder, path, [&](const std::string& name, const struct stat& status) {
        if (S_ISDIR(status.st_mode)) {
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
        if (!S_ISREG(status.st_mode)) return;

        const std::optional<std::string> extension = file_extension(name);
        const bool listed = all || (extension && filter.find(*extension) != std::string::npos);
        if (!listed) return;
        if (!fits(path + "/" + name)) {
            log_too_long(path + "/" + name);
            return;
        }
        ContentItem item;
        item.kind = FT_File;
        item.index = file_count;
        item.filename = name;
        item.fullpath = path;
        // A size beyond the 32-bit field is shown as its largest value, never as a negative marker.
        item.size = status.st_size > INT_MAX ? INT_MAX : static_cast<int>(status.st_size);
        item.thumbnail = cache.file_thumbnail(find_thumbnail(path, name, status.st_size));
        menu.content.push_back(std::move(item));
        ++file_count;
    });
    closedir(folder);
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
    const std::string full = from_base(path);
    if (!fits(full)) {
        log_too_long(full);
        return;
    }
    DIR* folder = opendir(full.c_str());
    if (!folder) return;
    model.folders.push_back(folder_entry(full));
    walk_folder(folder, full, [&](const std::string& name, const struct stat& status) {
        if (!S_ISDIR(status.st_mode)) return;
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
    closedir(folder);
}

void scan_bookmark(Menu& menu, const Bookmark& bookmark) {
    for (const std::string& path : bookmark.path) add_folder_tree(path);
    if (!bookmark.path.empty()) scan_folders(menu, bookmark.extensions);
}

void scan_folders(Menu& menu, const std::string& filter) {
    std::fprintf(stderr, "Scanning folders for applicable files:\n");
    const bool all = filter == "ALL";
    ThumbnailCache cache;
    cache.icon_size = current_behavior(menu).iconsize;
    int file_count = 0;
    for (const ContentItem& entry : model.folders) {
        if (entry.filename == "." || entry.filename == "..") continue;
        const std::string path = entry.fullpath + "/" + entry.filename;
        if (!fits(path)) {
            log_too_long(path);
            continue;
        }
        scan_one_folder(menu, path, all, filter, cache, file_count);
    }
}
