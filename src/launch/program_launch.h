#pragma once
// Starting the program that an Action names for a file, in place of the front-end's process.
#include "config/config_records.h"
#include "listing/content_item.h"

#include <optional>
#include <string>

// The Action for the extension: the current Bookmark's (bookmark layer only), else the global
// list's; the last applicable one wins. Nothing when none applies.
const Action* choose_action(const std::optional<std::string>& extension);
// The same with the Bookmark whose Actions come first (none: only the global list).
const Action* choose_action(const std::optional<std::string>& extension, const Bookmark* bookmark);
// The five lines of helper/return.sh for the command line.
std::string return_script_text(const std::string& command_line, const std::string& base_dir);
// A path as one double-quoted shell word.
std::string shell_quote(const std::string& path);
// Activation of an FT_File item. Returns only when nothing was launched.
void launch_file(const ContentItem& item, const std::optional<std::string>& extension);
