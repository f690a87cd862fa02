#pragma once
// The two-pane file manager and the commands that change the storage.
#include "content/content_item.h"

#include <string>

// Lists the folder in pane 0 or 1 of the file manager layer, makes it the current folder and the
// file manager layer the current layer.
void open_folder(int pane, const std::string& path);
// "FMGR": both panes on path, and the layers slide to the file manager.
void open_file_manager(const std::string& path);
// Activation of an FT_Folder item.
void activate_folder(const ContentItem& item);

// "FM_RENM", "FM_COPY", "FM_MOVE", "FM_DELT", "FM_NFOL", on the selected item of the named Menu.
void rename_item(int layer, int menu);
void copy_item(int layer, int menu, int dest_layer, int dest_menu);
void move_item(int layer, int menu, int dest_layer, int dest_menu);
void delete_item(int layer, int menu);
void new_folder(int layer, int menu);
