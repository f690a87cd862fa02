#include "config/skin_records.h"

const Behavior& current_behavior(const Menu& menu, int view_mode) {
    static const Behavior blank;  // a constant, for a Menu without Behaviors
    if (menu.behavior.empty()) return blank;
    if (view_mode < 0 || view_mode >= static_cast<int>(menu.behavior.size())) return menu.behavior.front();
    return menu.behavior[static_cast<std::size_t>(view_mode)];
}
