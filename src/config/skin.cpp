#include "config/skin.h"

#include "config/builtin_files.h"
#include "config/picture_cache.h"
#include "config/skin_elements.h"
#include "config/strings.h"
#include "config/xml_reading.h"

#include <cstdio>
#include <utility>

namespace {

// "NOIMAGE" leaves the piece without an image, as written: with blanks it is a file name.
void load_piece_image(DialogImage& piece, xmlNode* node) {
    const std::string path = path_value(node);
    piece.image.reset();
    if (path != "NOIMAGE") piece.image = skin_picture(loading_pictures(), path);
}

// An image that does not load is left out, so the slideshow holds only images whose headers are
// sound. Its copies are made when it is first drawn.
void add_background_image(Background& background, xmlNode* node) {
    if (SkinPicture image = skin_picture(loading_pictures(), path_value(node)); image.named())
        background.image.push_back(std::move(image));
}

}  // namespace

constexpr ElementRule kDialogImageRules[] = {
    {"image", ElementKind::ImageOrNone, stored_by<DialogImage, load_piece_image>},
    {"mode", ElementKind::Number, number_into<&DialogImage::mode>},
    vector_rule<&DialogImage::offset>("offset"),
};
const ElementList kDialogImageElements{kDialogImageRules};

constexpr ElementRule kBackgroundRules[] = {
    {"image", ElementKind::Image, stored_by<Background, add_background_image>},
    {"behavior", ElementKind::Number, number_into<&Background::behavior>, nullptr, Bound{1, LLONG_MAX, "the fade step"}},
    {"attached", ElementKind::Number, number_into<&Background::attached>},
    clip_rule<&Background::clip>("clip"),
    vector_rule<&Background::offset>("offset"),
};
const ElementList kBackgroundElements{kBackgroundRules};

template <DialogImage Dialog::*Piece>
constexpr ElementRule piece_rule(const char* tag) {
    return {tag, ElementKind::Elements, record_into<Piece, init_dialogimage>, &kDialogImageElements};
}

constexpr ElementRule kDialogRules[] = {
    vector_rule<&Dialog::minsize>("minsize"),
    vector_rule<&Dialog::maxsize>("maxsize"),
    vector_rule<&Dialog::messageoffset>("messageoffset"),
    vector_rule<&Dialog::labeloffset>("labeloffset"),
    font_rule<&Dialog::label>("label"),
    font_rule<&Dialog::message>("message"),
    // The corners, edges and middle of the frame.
    piece_rule<&Dialog::topleft>("topleft"),
    piece_rule<&Dialog::top>("top"),
    piece_rule<&Dialog::topright>("topright"),
    piece_rule<&Dialog::left>("left"),
    piece_rule<&Dialog::center>("center"),
    piece_rule<&Dialog::right>("right"),
    piece_rule<&Dialog::bottomleft>("bottomleft"),
    piece_rule<&Dialog::bottom>("bottom"),
    piece_rule<&Dialog::bottomright>("bottomright"),
};
const ElementList kDialogElements{kDialogRules};

// The background and the dialog are single records that every element of their name fills.
constexpr ElementRule kSkinRules[] = {
    {"cpuspeed", ElementKind::Number, number_into<&Skin::cpuspeed>},
    {"background", ElementKind::Elements, record_filled<&Skin::background, init_background>, &kBackgroundElements},
    {"layer", ElementKind::Elements, record_appended<&Skin::layers, init_layer>, &kLayerElements},
    {"floater", ElementKind::Elements, record_appended<&Skin::floaters, init_floater>, &kFloaterElements},
    {"dialog", ElementKind::Elements, record_filled<&Skin::dialog, init_dialog>, &kDialogElements},
    // A later clock or battery element replaces an earlier one.
    {"clock", ElementKind::Elements, record_into<&Skin::clock, init_clock>, &kClockElements},
    {"battery", ElementKind::Elements, record_into<&Skin::battery, init_battery>, &kBatteryElements},
    {"settings", ElementKind::Elements, record_into<&Skin::settings, init_settings_look>, &kSettingsLookElements},
};
const ElementList kSkinElements{kSkinRules};


DialogImage init_dialogimage(xmlNode* first_child) {
    return read_record<DialogImage>("Init DialogImage...\n", kDialogImageElements, first_child);
}

// Several background elements fill the one record: images are appended, other fields replaced.
void init_background(xmlNode* first_child, Background& background) {
    fill_record("Init Background...", kBackgroundElements, first_child, background);
}

void init_dialog(xmlNode* first_child, Dialog& dialog) {
    fill_record("Init Dialog...", kDialogElements, first_child, dialog);
}

bool load_skin(const Paths& paths, Skin& skin, PictureCache& pictures, FileProblem* problem) {
    const PicturesHanded handed(pictures);
    // Without a skin name there is no skin directory to read from.
    const std::string& dir = paths.skin_dir;
    ElementFile file{dir.empty() ? std::string() : join_strings(dir, "/skin_quillmate.xml"),
                     "*** ERROR: Could not parse skin_quillmate.xml", "quillmate", "Starting to initialize skin.\n",
                     "Skin Processed. \n"};
    file.tally = &pictures.tally;
    if (dir.empty() && problem) {
        std::printf("%s\n", file.unreadable);
        *problem = FileProblem{join_strings(paths.base_dir, "/conf_quillmate.xml"), 0, "names no <skin>"};
        return false;
    }
    return read_element_file(file, kSkinElements, skin, problem);
}

bool load_builtin_skin(Skin& skin, PictureCache& pictures) {
    const PicturesHanded handed(pictures);
    const std::string text = builtin_file("skin_quillmate.xml");
    ElementFile file{kBuiltinSkinName, "*** ERROR: Could not parse the built-in skin_quillmate.xml", "quillmate",
                     "Starting to initialize skin.\n", "Skin Processed. \n", &text, &pictures.tally};
    return read_element_file(file, kSkinElements, skin);
}
