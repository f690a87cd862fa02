#include "shell/settings_screen.h"

#include "launch/settings_changes.h"
#include "render/settings_view.h"
#include "shell/bindings.h"

bool settings_screen_press(const SDL_Event& event) {
    if (!model.settings.open) return false;
    auto pressed = [&](InputAction action) { return presses(event, action); };
    const bool skin_row = model.settings.row == kSkinRow;
    if (pressed(InputAction::Down)) move_settings_row(1);
    else if (pressed(InputAction::Up)) move_settings_row(-1);
    else if (pressed(InputAction::Right)) change_setting(1);
    else if (pressed(InputAction::Left)) change_setting(-1);
    else if (pressed(InputAction::Options)) reset_setting();
    else if (pressed(InputAction::Accept) && skin_row) wear_shown_skin();
    else if (pressed(InputAction::Accept) || pressed(InputAction::Cancel)) close_settings();
    return true;
}

void key_settings(SettingsKey& part) {
    const SettingsState& state = model.settings;
    part.open = state.open;
    part.row = state.open ? state.row : 0;
    part.changes = state.changes;
}

void draw_settings(SDL_Surface* screen, const SettingsKey& part) {
    if (!part.open) return;
    draw_settings_screen(screen, settings_view(), model.skin.settings, model.skin.dialog);
}
