#pragma once
// Turning the folders of the folder list (model.folders) into menu entries.
#include "config/config_records.h"
#include "config/skin_records.h"
#include "content/game_list.h"
#include "listing/listing.h"

#include <memory>
#include <string>
#include <vector>

// The folders that one operation reads, kept where it lists a folder twice (both file manager
// panes on one folder; a Bookmark's folder, walked for its subfolders and then listed), so that
// the second listing takes the names the first read and each folder is read once. The second
// walk reads every status the first did, so that the log is as if the folder had been read anew.
// A kept folder is taken once and let go.
class FolderReads {
public:
    // keep_scanned: whether scans keep what they read for a later scan (the first pane's for the
    // second's); a folder tree's walk always keeps its folder.
    explicit FolderReads(bool keep_scanned);
    FolderReads(const FolderReads&) = delete;
    FolderReads& operator=(const FolderReads&) = delete;
    ~FolderReads();
    struct Kept;

private:
    friend void add_folder_tree(const std::string& path, FolderReads* reads);
    friend void scan_folders(const Menu& menu, Listing& items, const std::string& filter, FolderReads* reads,
                             const ListingNames& names);
    bool keep_scanned_;
    std::unique_ptr<Kept> kept_;
};

// Appends the folder at path (relative: from the base directory) and its immediate subfolders to
// the folder list.
void add_folder_tree(const std::string& path, FolderReads* reads = nullptr);
// add_folder_tree for each path of the bookmark, then scan_folders with its extensions.
void scan_bookmark(const Menu& menu, Listing& listing, const Bookmark& bookmark);
// Scans every folder of the folder list and appends the entries that pass the filter. A file that
// its folder's game list names shows the list's name and, without a picture of its own, its box art.
void scan_folders(const Menu& menu, Listing& items, const std::string& filter, FolderReads* reads = nullptr,
                  const ListingNames& names = {});
// Appends an FT_File item for each path that names a regular file (a link followed), in the order
// given, up to most of them, with the pictures a scan would find for them. Each path costs one
// status read and no folder's: a file may lie among thousands of others. A picture of the file's
// own is decoded when its item is first drawn.
void scan_files(const Menu& menu, Listing& items, const std::vector<std::string>& paths, std::size_t most);
// A path of the configuration as the front-end opens it: an absolute one as it is, "." the base
// directory itself, any other relative one taken from the base directory.
std::string path_from_base(const std::string& path);
// The ".." rule: one final character dropped, then everything from the last '/' on cut; a folder
// directly below the root leads to "/".
std::string parent_path(const std::string& path);
// One entry of the folder list for a path: name after the last '/', parent before it. A relative
// path is taken from the base directory.
ContentItem folder_entry(const std::string& path);
