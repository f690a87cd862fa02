#include "config/skin_records.h"

const Behavior& current_behavior(const Menu& menu) {
    static const Behavior blank;  // a constant, for a Menu without Behaviors
    if (menu.behavior.empty()) return blank;
    if (menu.defaultbehavior < 0 || menu.defaultbehavior >= static_cast<int>(menu.behavior.size()))
        return menu.behavior.front();
    return menu.behavior[static_cast<std::size_t>(menu.defaultbehavior)];
}
