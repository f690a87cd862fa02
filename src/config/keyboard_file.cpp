/*
 * Reads the on-screen keyboard's layouts, from the skin directory or from the built-in text,
 * through one table whose single rule appends a Menu for each menu element. Both loaders add to
 * the caller's vector without clearing it, so layouts already there keep their numbers.
 */
#include "config/keyboard_file.h"

#include "config/builtin_files.h"
#include "config/picture_cache.h"
#include "config/skin.h"
#include "config/skin_elements.h"
#include "config/strings.h"

#include <string>
#include <vector>

namespace {

// Only the direct children are layouts; a layout's number is its position in the list.
void add_layout(std::vector<Menu>& layouts, xmlNode* node) { layouts.push_back(init_menu(node->children)); }

constexpr ElementRule kKeyboardRules[] = {
    {"menu", ElementKind::Elements, stored_by<std::vector<Menu>, add_layout>, &kMenuElements},
};

}  // namespace

const ElementList kKeyboardElements{kKeyboardRules};

bool load_keyboard(const Paths& paths, std::vector<Menu>& layouts, PictureCache& pictures, FileProblem* problem) {
    const PicturesHanded handed(pictures);
    ElementFile file{join_strings(paths.skin_dir, "/osk_quillmate.xml"), "error: could not parse osk_quillmate.xml",
                     "OSK", "Starting to initialize OSK.\n", "OSK Processed. \n"};
    // The tally carries on from what pictures has counted so far: after a skin file with 1000
    // menus, 24 layouts still fit under kSkinMenusMax.
    file.tally = &pictures.tally;
    // False may also come after layouts were appended, when a limit is passed while the records
    // are made.
    return read_element_file(file, kKeyboardElements, layouts, problem);
}

bool load_builtin_keyboard(std::vector<Menu>& layouts, PictureCache& pictures) {
    const PicturesHanded handed(pictures);
    // Must outlive the reading, as file only points to it.
    const std::string text = builtin_file("osk_quillmate.xml");
    const ElementFile file{"(built-in)/osk_quillmate.xml", "error: could not parse the built-in osk_quillmate.xml",
                           "OSK", "Starting to initialize OSK.\n", "OSK Processed. \n", &text, &pictures.tally};
    return read_element_file(file, kKeyboardElements, layouts);
}
