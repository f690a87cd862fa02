#pragma once
// Turning the folders of the folder list (model.folders) into menu entries.
#include "config/config_records.h"
#include "config/skin_records.h"

#include <string>
#include <vector>

// Appends the folder at path (relative: from the base directory) and its immediate subfolders to
// the folder list.
void add_folder_tree(const std::string& path);
// add_folder_tree for each path of the bookmark, then scan_folders with its extensions.
void scan_bookmark(Menu& menu, const Bookmark& bookmark);
// Scans every folder of the folder list and appends the entries that pass the filter.
void scan_folders(Menu& menu, const std::string& filter);
// Appends an FT_File item for each path that names a regular file, in the order given, with the
// pictures a scan would find for them.
void scan_files(Menu& menu, const std::vector<std::string>& paths);
// The ".." rule: one final character dropped, then everything from the last '/' on cut; a folder
// directly below the root leads to "/".
std::string parent_path(const std::string& path);
// One entry of the folder list for a path: name after the last '/', parent before it. A relative
// path is taken from the base directory.
ContentItem folder_entry(const std::string& path);
