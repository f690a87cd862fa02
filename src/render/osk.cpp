// STUB: replaced by the real implementation.
#include "render/osk.h"
std::optional<std::string> edit_text(SDL_Surface*, const std::string&, const Dialog&, std::vector<Menu>&) { return std::nullopt; }
