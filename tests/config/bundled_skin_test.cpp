// The bundled skin, dusk, as a user meets it: labels of the bundled names fit their cells in every
// layout, VIEW's second mode shows the big cards, and context menus offer only what works where
// they open.
#include "config/keyboard_file.h"
#include "config/skin.h"
#include "render/menu_render.h"
#include "render/primitives.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class BundledSkin : public SdlTest {
protected:
    void SetUp() override {
        SdlTest::SetUp();
        // The skin as the layout script lays it out: its folder with the DejaVu fonts beside it.
        model.paths.skin_name = "dusk";
        model.paths.skin_dir = base / "skin/dusk";
        fs::create_directories(base / "skin");
        fs::copy(std::string(QUILLMATE_SOURCE_DIR) + "/data/skin/dusk", model.paths.skin_dir, fs::copy_options::recursive);
        fs::create_directories(model.paths.skin_dir + "/fonts");
        for (const char* font : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSansMono.ttf"})
            fs::copy_file(std::string("/usr/share/fonts/truetype/dejavu/") + font, model.paths.skin_dir + "/fonts/" + font);
        ASSERT_TRUE(load_skin(model.paths, model.skin, model.pictures));
        ASSERT_GE(model.skin.layers.size(), 5u);
    }
};

int text_width(const Font& font, const std::string& text) {
    int w = 0;
    TTF_SizeText(font.font.get(), text.c_str(), &w, nullptr);
    return w;
}

// What the bundled installation lists in each layer (file labels without their extension): the top
// menu's commands and groups, the bookmarks, the sample files, and the base directory's entries.
const std::vector<std::string> kBundledLabels[] = {
    {"Files", "View", "Games", "Applications"},
    {"Games", "Programs"},
    {"Tiny Golf", "Star Runner", "Cave Flyer", "Block Drop", "Lights Out", "Sokoban", "Puzzles", "hello", "readme"},
    {"..", ".", "apps", "documents", "games", "helper", "icons", "skin", "quillmate", "tp", "conf_quillmate", "welcome"},
};

TEST_F(BundledSkin, LabelsFitTheirCellsInEveryLayout) {
    for (int l = 0; l <= kFileManagerLayer; ++l) {
        for (const Menu& menu : model.skin.layers[static_cast<std::size_t>(l)].menu) {
            for (std::size_t b = 0; b < menu.behavior.size(); ++b) {
                const Behavior& behavior = menu.behavior[b];
                for (const std::string& label : kBundledLabels[l]) {
                    SCOPED_TRACE(::testing::Message() << "layer " << l << ", behavior " << b << ", \"" << label << "\"");
                    // The selected label slides under the marquee, cut at both ends, when it is
                    // over 5 pixels wider than its cell; a normal one is cut at the cell and, in a
                    // row of cells, needs a gap to the next.
                    EXPECT_LE(text_width(menu.selected, label), behavior.spacing.x + 5);
                    if (behavior.limits.x != 1) {
                        EXPECT_LE(text_width(menu.normal, label), behavior.spacing.x - 6);
                    }
                }
            }
        }
    }
}

TEST_F(BundledSkin, ViewSwitchesToTheBigCards) {
    // VIEW alternates between modes 0 and 1, so mode 1 is the menu's layout of the largest icons.
    for (int l = 0; l <= kFileManagerLayer; ++l) {
        for (const Menu& menu : model.skin.layers[static_cast<std::size_t>(l)].menu) {
            ASSERT_GE(menu.behavior.size(), 2u);
            for (const Behavior& other : menu.behavior)
                EXPECT_LE(other.iconsize, menu.behavior[1].iconsize) << "layer " << l;
        }
    }
}

TEST_F(BundledSkin, ContextMenusOfferOnlyWhatWorksThere) {
    // Copies and moves go to a file manager pane, which is in view only in the file manager.
    for (int l = 0; l < kFileManagerLayer; ++l) {
        for (const Menu& menu : model.skin.layers[static_cast<std::size_t>(l)].menu) {
            for (const Command& command : menu.context) {
                EXPECT_NE(command.id, "FM_COPY") << "layer " << l;
                EXPECT_NE(command.id, "FM_MOVE") << "layer " << l;
            }
        }
    }
    // In the file manager each pane copies and moves to the other one.
    const auto& panes = model.skin.layers[kFileManagerLayer].menu;
    ASSERT_EQ(panes.size(), 2u);
    for (std::size_t pane = 0; pane < 2; ++pane) {
        int transfers = 0;
        for (const Command& command : panes[pane].context) {
            if (command.id != "FM_COPY" && command.id != "FM_MOVE") continue;
            ++transfers;
            ASSERT_EQ(command.data.size(), 4u);
            EXPECT_EQ(command.data[2], "3");
            EXPECT_EQ(command.data[3], std::to_string(1 - pane));
        }
        EXPECT_EQ(transfers, 2);
    }
}

// Whether the pixel row y of the picture holds anything but transparent pixels.
bool row_drawn(SDL_Surface* picture, int y) {
    if (y < 0 || y >= picture->h) return false;
    SDL_LockSurface(picture);
    bool drawn = false;
    for (int x = 0; x < picture->w && !drawn; ++x) {
        Uint8 r, g, b, a;
        SDL_GetRGBA(get_pixel(picture, x, y), picture->format, &r, &g, &b, &a);
        drawn = a != 0;
    }
    SDL_UnlockSurface(picture);
    return drawn;
}

TEST_F(BundledSkin, ListsShowWholeRowsOnly) {
    // In every list (and details) layout, at rest on any row, the window's bottom edge falls
    // between two rows: no row's pixels lie on both sides of it.
    model.paths.base_dir = base.path();
    model.paths.template_path = std::string(QUILLMATE_SOURCE_DIR) + "/data/tp.png";
    for (int l = kGroupLayer; l <= kContextLayer; ++l) {
        for (Menu& menu : model.skin.layers[static_cast<std::size_t>(l)].menu) {
            for (std::size_t b = 0; b < menu.behavior.size(); ++b) {
                if (menu.behavior[b].alignment != 0) continue;  // the cards
                SCOPED_TRACE(::testing::Message() << "layer " << l << ", behavior " << b);
                listing_of(menu).view_mode = static_cast<int>(b);
                listing_of(menu).content.clear();
                for (int i = 0; i < 30; ++i) {
                    ContentItem item;
                    item.kind = FT_File;
                    item.set_filename("Item " + std::to_string(i) + ".txt");
                    listing_of(menu).content.push_back(std::move(item));
                }
                testing::internal::CaptureStderr();
                MenuCache cache;
                render_menu_contents(menu, listing_of(menu), cache, model.frame.contents_changes);
                testing::internal::GetCapturedStderr();
                Surface picture(render_whole_picture(menu, listing_of(menu), cache));
                ASSERT_TRUE(picture);
                const int pitch = menu.behavior[b].spacing.y;
                for (int row = 0; row < 5; ++row) {
                    const int edge = row * pitch + menu.clip.h;
                    EXPECT_FALSE(row_drawn(picture.get(), edge - 1) && row_drawn(picture.get(), edge))
                        << "a row cut at the bottom edge, at rest on row " << row;
                    EXPECT_FALSE(row_drawn(picture.get(), row * pitch - 1) && row_drawn(picture.get(), row * pitch))
                        << "a row cut at the top edge, at rest on row " << row;
                }
            }
        }
    }
}

}  // namespace
