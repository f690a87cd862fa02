#pragma once
// Ground of the skin loader tests: a skin directory under the test's base folder, XML fragments
// parsed in memory, and a look at the pixels of loaded images.
#include "support/test_support.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <string>
#include <vector>

class SkinLoaderTest : public SdlTest {
protected:
    void SetUp() override {
        SdlTest::SetUp();
        skin_dir = base / "skin/test";
        model.paths.skin_name = "test";
        model.paths.skin_dir = skin_dir;
    }
    void TearDown() override {
        for (xmlDoc* doc : docs_) xmlFreeDoc(doc);
        docs_.clear();
        SdlTest::TearDown();
    }

    // Parses one element and returns its first child node, as the skin walk hands it to a loader.
    // The document lives until the end of the test.
    xmlNode* children_of(const std::string& element) {
        xmlDoc* doc = xmlReadMemory(element.data(), static_cast<int>(element.size()), "fragment.xml", nullptr, 0);
        if (!doc) {
            ADD_FAILURE() << "fixture does not parse: " << element;
            return nullptr;
        }
        docs_.push_back(doc);
        return xmlDocGetRootElement(doc)->children;
    }

    // Writes skin_quillmate.xml into the skin directory.
    void write_skin(const std::string& text) { write_file(skin_dir + "/skin_quillmate.xml", text); }

    std::string skin_dir;

private:
    std::vector<xmlDoc*> docs_;
};

// The colour of pixel (x, y) of a loaded image, as red, green, blue.
inline SDL_Color image_rgb(SDL_Surface* surface, int x, int y) {
    SDL_LockSurface(surface);
    const Uint8* row = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch;
    Uint32 pixel = 0;
    switch (surface->format->BytesPerPixel) {
        case 4: pixel = reinterpret_cast<const Uint32*>(row)[x]; break;
        case 2: pixel = reinterpret_cast<const Uint16*>(row)[x]; break;
        default: pixel = row[x]; break;
    }
    SDL_UnlockSurface(surface);
    SDL_Color c{0, 0, 0, 0};
    SDL_GetRGB(pixel, surface->format, &c.r, &c.g, &c.b);
    return c;
}
