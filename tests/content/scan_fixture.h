#pragma once
// Ground of the folder-scanning and group-opening tests: a skin directory with its folder and
// default icons, real folder trees in the temporary base directory, and the order the system's
// readdir yields entries in (directory order is not sorted, so expectations follow it).
#include "support/test_support.h"

#include <dirent.h>
#include <sys/stat.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

// Icon sizes that tell the thumbnail candidates apart: each candidate image has its own width.
inline constexpr int kFolderIconWidth = 8;
inline constexpr int kDefaultIconWidth = 4;

// The names a folder yields, in readdir's order.
inline std::vector<std::string> readdir_order(const std::string& path) {
    std::vector<std::string> names;
    if (DIR* dir = opendir(path.c_str())) {
        while (const dirent* entry = readdir(dir)) names.emplace_back(entry->d_name);
        closedir(dir);
    }
    return names;
}

// The names of readdir_order(path) that are in wanted, in that order.
inline std::vector<std::string> readdir_order_of(const std::string& path, const std::set<std::string>& wanted) {
    std::vector<std::string> names;
    for (const std::string& name : readdir_order(path))
        if (wanted.count(name)) names.push_back(name);
    return names;
}

inline std::vector<std::string> item_names(const Menu& menu) {
    std::vector<std::string> names;
    for (const ContentItem& item : menu.content) names.push_back(item.filename);
    return names;
}

inline const ContentItem* find_item(const Menu& menu, const std::string& name) {
    for (const ContentItem& item : menu.content)
        if (item.filename == name) return &item;
    return nullptr;
}

inline void make_folder(const std::string& path) { std::filesystem::create_directories(path); }

// A skin directory under the base directory holding icons/folder.png and icons/default.png.
inline void make_skin_dir() {
    model.paths.skin_name = "test";
    model.paths.skin_dir = model.paths.base_dir + "/skin/test";
    save_image(model.paths.skin_dir + "/icons/folder.png", kFolderIconWidth, kFolderIconWidth);
    save_image(model.paths.skin_dir + "/icons/default.png", kDefaultIconWidth, kDefaultIconWidth);
}

// A Menu with one Behavior that leaves icons as they are.
inline Menu plain_menu() {
    Menu menu;
    menu.behavior.emplace_back();
    return menu;
}
