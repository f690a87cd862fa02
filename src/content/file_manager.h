#pragma once
// The two-pane file manager and the commands that change the storage.
#include "listing/content_item.h"
#include "content/folder_scan.h"

#include <array>
#include <cstddef>
#include <string>

struct MenuHandle;  // model.h

// The floaters the file manager moves, by index in the skin's floater list: it brings the first
// two in and sends the next two out. Back from the file manager sends these three home; floater
// 2 keeps the start position the file manager gave it as its target.
inline constexpr std::array<std::size_t, 2> kFileManagerFloatersIn = {0, 1};
inline constexpr std::array<std::size_t, 2> kFileManagerFloatersOut = {2, 3};
inline constexpr std::array<std::size_t, 3> kFloatersHomeFromFileManager = {0, 1, 3};

// Lists the folder in pane 0 or 1 of the file manager layer, makes it the current folder and the
// file manager layer the current layer. With reads, a folder read before in the same operation is
// not read again.
void open_folder(int pane, const std::string& path, FolderReads* reads = nullptr);
// "FMGR": both panes on path, and the layers slide to the file manager.
void open_file_manager(const std::string& path);
// Activation of an FT_Folder item.
void activate_folder(const ContentItem& item);

// "FM_RENM", "FM_COPY", "FM_MOVE", "FM_DELT", "FM_NFOL", on the selected item of the named Menu; a
// copy and a move into the selected item of the destination Menu.
void rename_item(const MenuHandle& named);
void copy_item(const MenuHandle& named, const MenuHandle& destination);
void move_item(const MenuHandle& named, const MenuHandle& destination);
void delete_item(const MenuHandle& named);
void new_folder(const MenuHandle& named);
