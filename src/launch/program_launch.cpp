// STUB: replaced by the real implementation.
#include "launch/program_launch.h"
const Action* choose_action(const std::optional<std::string>&) { return nullptr; }
std::string return_script_text(const std::string&, const std::string&) { return {}; }
std::string shell_quote(const std::string& p) { return p; }
void launch_file(const ContentItem&, const std::optional<std::string>&) {}
