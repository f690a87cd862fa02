#include "shell/letter_jump.h"

#include "shell/bindings.h"

#include "config/text_characters.h"
#include "listing/content_item.h"
#include "hw/joystick.h"
#include "model.h"

namespace {

// The remainder of a negative number is negative in C++, hence the added count: -1 gives -1, then
// 26, while 29 gives 2 both times.
int wrapped(int letter) { return ((letter % kJumpLetterCount) + kJumpLetterCount) % kJumpLetterCount; }

// The open jump's initials, found again when a listing's contents were rendered since.
std::uint32_t initials_found(const Listing& menu, bool again) {
    Shell::LetterJump& jump = model.shell.letter_jump;
    if (again || jump.present_at != model.frame.contents_changes) {
        jump.present = jump_letters_present(menu.content);
        jump.present_at = model.frame.contents_changes;
    }
    return jump.present;
}

// Moves the chosen initial by step and the selection with it. An initial without entries is
// passed over, one initial on in the step's direction, to the next one that has entries.
void choose(int letter, int step = 0, bool opening = false) {
    Shell::LetterJump& jump = model.shell.letter_jump;
    jump.letter = wrapped(letter);
    Listing* menu = current_listing();
    if (!menu) return;
    const std::uint32_t present = initials_found(*menu, opening);
    for (int tries = 0; step != 0 && present != 0 && !(present >> jump.letter & 1u) && tries < kJumpLetterCount;
         ++tries)
        jump.letter = wrapped(jump.letter + (step > 0 ? 1 : -1));
    const int target = jump_target(menu->content, jump.letter);
    if (target >= 0 && target != menu->selected_index) {
        menu->selected_index = target;
        model.shell.scrolling = true;
    }
}

void close_jump(bool keep) {
    Shell::LetterJump& jump = model.shell.letter_jump;
    jump.open = false;
    Listing* menu = current_listing();
    // An index past the end of the present content is not restored.
    if (!keep && menu && jump.return_index < static_cast<int>(menu->content.size()) &&
        menu->selected_index != jump.return_index) {
        menu->selected_index = jump.return_index;
        model.shell.scrolling = true;
    }
    model.shell.rebuild_context = true;
}

}  // namespace

int jump_letter_of(const std::string& name) {
    CharacterReader reader(name);
    if (reader.done()) return 0;
    const char base = base_letter(reader.next());
    return base ? base - 'a' + 1 : 0;
}

std::uint32_t jump_letters_present(const std::vector<ContentItem>& content) {
    std::uint32_t present = 0;
    for (const ContentItem& item : content) present |= 1u << jump_letter_of(item.texts.label());
    return present;
}

int jump_target(const std::vector<ContentItem>& content, int letter) {
    int best = -1;
    int best_letter = kJumpLetterCount;
    for (std::size_t i = 0; i < content.size(); ++i) {
        const int initial = jump_letter_of(content[i].texts.label());
        if (initial >= letter && initial < best_letter) {
            best = static_cast<int>(i);
            best_letter = initial;
            if (initial == letter) break;
        }
    }
    if (best < 0 && !content.empty()) best = static_cast<int>(content.size()) - 1;
    return best;
}

std::uint32_t open_jump_letters() {
    const Listing* menu = model.shell.letter_jump.open ? current_listing() : nullptr;
    return menu ? initials_found(*menu, false) : 0;
}

bool letter_jump_available() {
    const int layer = model.shell.current_layer;
    if (model.config.sort != ListingOrder::Name) return false;
    if (layer != kBookmarkLayer && layer != kFileManagerLayer) return false;
    const Listing* menu = current_listing();
    return menu && !menu->content.empty();
}

void open_letter_jump() {
    Listing* menu = current_listing();
    if (!menu) return;
    Shell::LetterJump& jump = model.shell.letter_jump;
    jump.open = true;
    jump.return_index = menu->selected_index;
    const ContentItem* item = selected_item(*menu);
    // The first entry of the initial one is at is a press away too.
    choose(item ? jump_letter_of(item->texts.label()) : 0, 0, true);
}

bool letter_jump_press(const SDL_Event& event) {
    Shell::LetterJump& jump = model.shell.letter_jump;
    if (!jump.open) return false;
    auto pressed = [&](InputAction action) { return presses(event, action); };
    if (pressed(InputAction::Right)) choose(jump.letter + 1, 1);
    else if (pressed(InputAction::Left)) choose(jump.letter - 1, -1);
    else if (pressed(InputAction::Down)) choose(jump.letter + kJumpColumns, 1);
    else if (pressed(InputAction::Up)) choose(jump.letter - kJumpColumns, -1);
    else if (pressed(InputAction::Next)) choose(jump.letter + 3, 1);
    else if (pressed(InputAction::Previous)) choose(jump.letter - 3, -1);
    else if (pressed(InputAction::Accept) || pressed(InputAction::Jump)) close_jump(true);
    else if (pressed(InputAction::Cancel)) close_jump(false);
    return true;
}
