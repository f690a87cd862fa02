#pragma once
// A small skin built in code for the shell's tests: five layers (two panes in the file manager
// layer), four floaters, one-column menus, the recording's clock held still and the loop's start state.
#include "support/test_support.h"

#include <SDL/SDL.h>

#include <string>
#include <utility>

class ShellTest : public SdlTest {
protected:
    void SetUp() override {
        SdlTest::SetUp();
        recording().tick = 1000;
        model.shell.last_tick = 1000;
        for (int l = 0; l < 5; ++l) {
            Layer layer;
            layer.clip = Clip{0, 0, 320, 240};
            layer.speed = 10;
            layer.menu.push_back(make_menu());
            if (l == kFileManagerLayer) layer.menu.push_back(make_menu());
            model.skin.layers.push_back(std::move(layer));
        }
        for (int f = 0; f < 4; ++f) {
            Floater floater;
            floater.speed = 10;
            model.skin.floaters.push_back(std::move(floater));
        }
    }

    // A one-column list: rows 20 pixels apart in a window 100 pixels high.
    static Menu make_menu(Vector limits = {1, 0}) {
        Menu menu;
        Behavior behavior;
        behavior.limits = limits;
        behavior.spacing = Vector{100, 20};
        menu.behavior.push_back(std::move(behavior));
        menu.clip = Clip{0, 0, 200, 100};
        return menu;
    }

    static Menu& menu(int layer, int index = 0) {
        return model.skin.layers[static_cast<std::size_t>(layer)].menu[static_cast<std::size_t>(index)];
    }
    static Listing& listed(int layer, int index = 0) { return *listing_at(layer, index); }
    static Layer& layer(int index) { return model.skin.layers[static_cast<std::size_t>(index)]; }
    static LayerPlace& place(int layer) { return *layer_place(layer); }

    // Appends count items of a kind, named "item 0", "item 1"...
    static void fill(Listing& m, int count, int kind = FT_Command) {
        for (int i = 0; i < count; ++i) {
            ContentItem item;
            item.kind = kind;
            item.index = i;
            item.set_filename("item " + std::to_string(i));
            m.content.push_back(std::move(item));
        }
    }

    static void advance(Uint32 ms) { recording().tick += ms; }
};
