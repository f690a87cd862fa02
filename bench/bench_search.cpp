// The search of a listing of 20,000 games on the bundled skin, key by key, as typed on the
// keyboard: each key counts the entries its text keeps and shows the keyboard's pass with that
// count on its title, which has to fit in one pass at 60 passes a second (16.7 ms). Beside it,
// the filter applied to the listing when typing is done, with the frame that shows it. The games
// are named by a gamelist.xml, so the search goes through the shown names.
// Usage: bench_search [GAMES]
#include "bench_support.h"
#include "content/group_opening.h"
#include "content/listing_search.h"
#include "model.h"
#include "shell/keyboard.h"
#include "shell/main_loop.h"

#include <SDL/SDL.h>
#include <SDL/SDL_ttf.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

double now_ms() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void lay_out_games(const std::string& installation, int games) {
    const std::string folder = installation + "/big";
    std::filesystem::create_directories(folder);
    std::ofstream list(folder + "/gamelist.xml");
    list << "<?xml version=\"1.0\"?>\n<gameList>\n";
    char name[64];
    for (int i = 0; i < games; ++i) {
        std::snprintf(name, sizeof name, "g%05d.gpe", i);
        std::ofstream(folder + "/" + name) << "rom";
        list << "<game><path>./" << name << "</path><name>Described Game " << i << "</name></game>\n";
    }
    list << "</gameList>\n";
    std::ofstream conf(installation + "/conf_quillmate.xml");
    conf << "<quillmate><skin>dusk</skin><sort>name</sort><group><title>Big</title><preferred>Big</preferred>"
            "<bookmark><name>Big</name><extensions>gpe</extensions><path>"
         << folder << "</path></bookmark></group></quillmate>\n";
}

}  // namespace

int main(int argc, char** argv) {
    const int games = argc > 1 ? std::atoi(argv[1]) : 20000;
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const std::string installation = lay_out_installation();
    if (installation.empty()) {
        std::fprintf(stderr, "the installation could not be laid out\n");
        return 1;
    }
    lay_out_games(installation, games);
    if (chdir(installation.c_str()) != 0 || SDL_Init(SDL_INIT_VIDEO) < 0 || TTF_Init() == -1 ||
        !(platform.screen = SDL_SetVideoMode(320, 240, 16, SDL_DOUBLEBUF))) {
        std::fprintf(stderr, "SDL does not start\n");
        return 1;
    }
    std::vector<double> keys, applied;
    std::vector<std::size_t> counted, shown;
    {
        Quiet quiet(true);
        if (!settle_frontend(installation)) return 1;
        open_group(0, 0);
        model.shell.current_layer = kBookmarkLayer;
        for (LayerPlace& layer : model.shell.layers) layer.position = layer.target;
        for (Place& floater : model.shell.floaters) floater.position = floater.target;
        model.shell.rate = 60.0f;
        for (int i = 0; i < 10; ++i) run_pass();
        // Typed key by key, then taken back key by key.
        const std::string typed = "game 1234";
        std::vector<std::string> texts;
        for (std::size_t n = 1; n <= typed.size(); ++n) texts.push_back(typed.substr(0, n));
        for (std::size_t n = typed.size(); n-- > 0;) texts.push_back(typed.substr(0, n));

        // The keyboard's passes as SEARCH opens it, each key from its text to the pass shown.
        std::size_t count = 0;
        const TextFollower follow = [&count](const std::string& text) {
            const SearchCount found = follow_search(kBookmarkLayer, 0, text);
            count = found.matching;
            return search_title(found.matching, found.whole, !text.empty());
        };
        Layouts layouts = keyboard_layouts(model.keyboard, model.listings.keyboard);
        Editing editing = start_editing("");
        KeyboardView view = open_keyboard_view(platform.screen, model.skin.dialog, "Search", editing.text, follow);
        show_keyboard_pass(platform.screen, view, editing, layouts, model.drawing.keyboard, model.skin.dialog, follow);
        for (const std::string& text : texts) {
            const double start = now_ms();
            editing.text = text;
            editing.cursor = text.size();
            show_keyboard_pass(platform.screen, view, editing, layouts, model.drawing.keyboard, model.skin.dialog,
                               follow);
            keys.push_back(now_ms() - start);
            counted.push_back(count);
        }

        // The filter applied when typing is done, and the frame that shows the filtered listing.
        for (const std::string& text : texts) {
            const double start = now_ms();
            filter_listing(kBookmarkLayer, 0, text);
            model.shell.rate = 60.0f;
            run_pass();
            applied.push_back(now_ms() - start);
            shown.push_back(listing_at(kBookmarkLayer, 0)->content.size());
        }
    }
    const auto median_and_slowest = [](std::vector<double> times) {
        std::sort(times.begin(), times.end());
        return std::pair{times[times.size() / 2], times.back()};
    };
    const auto [key_median, key_slowest] = median_and_slowest(keys);
    const auto [applied_median, applied_slowest] = median_and_slowest(applied);
    std::printf("search of %d games, %zu keys (typed, then taken back): a key on the keyboard, median %.2f ms, "
                "slowest %.2f ms (one pass at 60 a second: 16.7 ms)\n",
                games, keys.size(), key_median, key_slowest);
    std::printf("the same texts applied to the listing when typing is done, with its frame: median %.2f ms, "
                "slowest %.2f ms\n",
                applied_median, applied_slowest);
    std::printf("entries counted after each key:");
    for (std::size_t n : counted) std::printf(" %zu", n);
    std::printf("\nentries shown after each text applied:");
    for (std::size_t n : shown) std::printf(" %zu", n);
    std::printf("\n");
    model = Model{};
    TTF_Quit();
    SDL_Quit();
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::path(installation).parent_path(), ignored);
    return 0;
}
