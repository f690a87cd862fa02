#pragma once
// conf_quillmate.xml: the skin name, groups with their bookmarks, commands and actions.
#include "config/config_records.h"
#include "config/elements.h"
#include "config/paths.h"

#include <libxml/tree.h>

#include <string>
#include <vector>

// Start-up stage 9: reads conf_quillmate.xml of the base directory into config and paths (skin
// name and skin directory, from the base directory). False when it cannot be read or parsed: the
// message has been written, why is in problem when given, and nothing was read.
bool load_configuration(Config& config, Paths& paths, FileProblem* problem = nullptr);
// The bundled configuration built into the program (config/builtin_files.h), its folders relative
// to the base directory, for a configuration that cannot be read: into an empty config.
void load_builtin_configuration(Config& config, Paths& paths);

// The skin name conf_quillmate.xml in the working directory gives (the last skin element), read
// without building any record or logging; empty when the file cannot be read or names none.
std::string configured_skin_name();

// Each loader takes the first child node of the record's element.
Command init_command(xmlNode* first_child);
Mount init_mount(xmlNode* first_child);
Action init_action(xmlNode* first_child);
Bookmark init_bookmark(xmlNode* first_child);
Group init_group(xmlNode* first_child);
// Every command child, each read by init_command; logs nothing of its own.
std::vector<Command> init_command_list(xmlNode* first_child);
