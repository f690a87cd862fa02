#include "shell/prompts.h"

#include "model.h"
#include "shell/dialog.h"
#include "shell/keyboard.h"

void install_prompts() {
    model.prompts.yes_no = [](const std::string& title, const std::string& message) {
        return show_dialog(model.platform.screen, title, message, model.skin.dialog) == 1;
    };
    model.prompts.text = [](const std::string& initial) {
        return edit_text(model.platform.screen, initial, model.skin.dialog, model.keyboard);
    };
}
