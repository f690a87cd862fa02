// STUB: replaced by the real implementation.
#include "config/configuration.h"
void load_configuration() {}
Command init_command(xmlNode*) { return {}; }
Mount init_mount(xmlNode*) { return {}; }
Action init_action(xmlNode*) { return {}; }
Bookmark init_bookmark(xmlNode*) { return {}; }
Group init_group(xmlNode*) { return {}; }
std::vector<Command> init_command_list(xmlNode*) { return {}; }
