#include "shell/prompts.h"

#include "hw/platform.h"
#include "model.h"
#include "shell/dialog.h"
#include "shell/keyboard.h"

void install_prompts() {
    model.prompts.yes_no = [](const std::string& title, const std::string& message) {
        return show_dialog(platform.screen, title, message, model.skin.dialog) == 1;
    };
    model.prompts.text = [](const std::string& initial, const std::string& title, const TextFollower& follow) {
        return edit_text(platform.screen, initial, model.skin.dialog, model.keyboard, model.listings.keyboard,
                         model.drawing.keyboard, title, follow);
    };
}
