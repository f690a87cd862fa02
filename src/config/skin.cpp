#include "config/skin.h"

#include "config/strings.h"
#include "config/xml_reading.h"
#include "model.h"

#include <libxml/parser.h>

#include <cstdio>

DialogImage init_dialogimage(xmlNode* first_child) {
    std::fprintf(stderr, "Init DialogImage...\n");
    DialogImage piece;
    for (xmlNode* node = first_child; node; node = node->next) {
        if (is_element(node, "image")) {
            // "NOIMAGE" leaves the piece without an image, as written: with blanks it is a file name.
            const std::string path = path_value(node);
            piece.image.reset();
            if (path != "NOIMAGE") piece.image = load_image(path);
        } else if (is_element(node, "mode")) {
            piece.mode = number_value(node);
        } else if (is_element(node, "offset")) {
            piece.offset = init_vector(node->children);
        }
    }
    std::fprintf(stderr, "...Success\n");
    return piece;
}

// Several background elements fill the one record: images are appended, other fields replaced.
void init_background(xmlNode* first_child, Background& background) {
    std::fprintf(stderr, "Init Background...");
    for (xmlNode* node = first_child; node; node = node->next) {
        if (is_element(node, "image")) {
            // An image that does not load is left out, so the slideshow holds only drawable images.
            if (Surface image = load_image(path_value(node))) {
                background.opaque.emplace_back(SDL_DisplayFormat(image.get()));
                background.solid.push_back(solid_surface(image.get()));
                background.image.push_back(std::move(image));
            }
        } else if (is_element(node, "behavior")) {
            background.behavior = number_value(node);
        } else if (is_element(node, "attached")) {
            background.attached = number_value(node);
        } else if (is_element(node, "clip")) {
            background.clip = init_clip(node->children);
        } else if (is_element(node, "offset")) {
            background.offset = init_vector(node->children);
        }
    }
    std::fprintf(stderr, "...Success\n");
}

void init_dialog(xmlNode* first_child, Dialog& dialog) {
    std::fprintf(stderr, "Init Dialog...");
    struct Piece {
        const char* name;
        DialogImage Dialog::*field;
    };
    const Piece pieces[] = {
        {"topleft", &Dialog::topleft},       {"top", &Dialog::top},       {"topright", &Dialog::topright},
        {"left", &Dialog::left},             {"center", &Dialog::center}, {"right", &Dialog::right},
        {"bottomleft", &Dialog::bottomleft}, {"bottom", &Dialog::bottom}, {"bottomright", &Dialog::bottomright},
    };
    for (xmlNode* node = first_child; node; node = node->next) {
        if (is_element(node, "minsize")) dialog.minsize = init_vector(node->children);
        else if (is_element(node, "maxsize")) dialog.maxsize = init_vector(node->children);
        else if (is_element(node, "messageoffset")) dialog.messageoffset = init_vector(node->children);
        else if (is_element(node, "labeloffset")) dialog.labeloffset = init_vector(node->children);
        else if (is_element(node, "label")) dialog.label = init_font(node->children);
        else if (is_element(node, "message")) dialog.message = init_font(node->children);
        else {
            for (const Piece& piece : pieces) {
                if (is_element(node, piece.name)) {
                    dialog.*piece.field = init_dialogimage(node->children);
                    break;
                }
            }
        }
    }
    std::fprintf(stderr, "...Success\n");
}

bool load_skin() {
    // Without a skin name there is no skin directory to read from.
    xmlDoc* doc = nullptr;
    if (!model.paths.skin_dir.empty()) {
        const std::string file = join_strings(model.paths.skin_dir, "/skin_quillmate.xml");
        doc = read_xml_file(file);
    }
    if (!doc) {
        std::printf("*** ERROR: Could not parse skin_quillmate.xml\n");
        xmlCleanupParser();
        return false;
    }

    if (xmlNode* top = find_element(xmlDocGetRootElement(doc), "quillmate")) {
        std::fprintf(stderr, "Starting to initialize skin.\n");
        Skin& skin = model.skin;
        for (xmlNode* node = top->children; node; node = node->next) {
            if (is_element(node, "cpuspeed")) skin.cpuspeed = number_value(node);
            else if (is_element(node, "background")) init_background(node->children, skin.background);
            else if (is_element(node, "layer")) skin.layers.push_back(init_layer(node->children));
            else if (is_element(node, "floater")) skin.floaters.push_back(init_floater(node->children));
            else if (is_element(node, "dialog")) init_dialog(node->children, skin.dialog);
        }
        std::fprintf(stderr, "Skin Processed. \n");
    }

    xmlFreeDoc(doc);
    xmlCleanupParser();
    return true;
}
