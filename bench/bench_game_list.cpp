// A folder of 20,000 games described by a 10 MB gamelist.xml, side by side in one run with the same
// folder without it: the first listing (the list read) against the plain listing plus a streaming
// parse of the file alone (xmllint --stream --noout, the floor), later listings (the list kept)
// against the plain listing, and the peak memory of a process that makes each listing. Rounds
// take turns, and the medians are printed with their ratios.
// Usage: bench_game_list [GAMES [ROUNDS]]
#include "bench_support.h"
#include "content/folder_scan.h"
#include "content/game_list.h"
#include "model.h"

#include <SDL/SDL.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// Builds two matching folders of tiny game files, runs the front-end's own folder scan over them
// and prints timings, peak memory and a check of the names. The folder path in root and the global
// model are shared state: lay_out must set root before the model's paths are filled in, and both
// must be done before list_folder scans. Child processes measure memory first, then the rounds run
// in this process, and a last scan checks each item against the list. Cleanup runs whether or not
// the layout succeeded.
extern char** environ;

namespace {

std::string root;

double now_ms() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Takes a copy because sorting reorders it. An even count gives the upper middle value: of four
// values, index 2, the third smallest. No values give 0.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// The same games in two folders, one of them with its gamelist.xml.
bool lay_out(int games, long long& list_bytes) {
    const char* tmp = std::getenv("TMPDIR");
    // mkdtemp replaces the six X characters in place, so the path has to be a writable string. An
    // empty TMPDIR counts as unset.
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/quillmate-bench-gamelist-XXXXXX";
    if (!mkdtemp(pattern.data())) return false;
    // Set only once the folder exists, so an empty root tells main that there is nothing to
    // remove.
    root = pattern;
    std::filesystem::create_directories(root + "/skin/bench/icons");
    for (const char* icon : {"default.png", "folder.png"}) std::ofstream(root + "/skin/bench/icons/" + icon) << "";
    const std::string description(110, 'x');
    std::ofstream list;
    for (const char* kind : {"plain", "listed"}) std::filesystem::create_directories(root + "/" + kind);
    // Every game's box art is there: a link to one picture.
    std::filesystem::create_directories(root + "/listed/media/box2d");
    std::ofstream(root + "/box.png") << "not decoded here";
    list.open(root + "/listed/gamelist.xml", std::ios::binary);
    list << "<?xml version=\"1.0\"?>\n<gameList>\n";
    char name[64];
    for (int i = 0; i < games; ++i) {
        std::snprintf(name, sizeof name, "Game %05d (USA) [!].nes", i);
        for (const char* kind : {"plain", "listed"}) std::ofstream(root + "/" + kind + "/" + name) << "rom";
        // Game 7 gets media/box2d/7.png, the path its thumbnail element names below. The
        // screenshots named by the image elements are never created, so box art is the only
        // picture present.
        std::filesystem::create_hard_link(root + "/box.png", root + "/listed/media/box2d/" + std::to_string(i) + ".png");
        list << "  <game>\n    <path>./" << name << "</path>\n    <name>Described Game " << i
             << "</name>\n    <desc>" << description << "</desc>\n    <image>./media/screenshots/" << i
             << ".png</image>\n    <thumbnail>./media/box2d/" << i
             << ".png</thumbnail>\n    <releasedate>19910101T000000</releasedate>\n"
                "    <developer>Developer</developer>\n    <publisher>Publisher</publisher>\n"
                "    <genre>Platform</genre>\n    <players>1-2</players>\n    <rating>0.8</rating>\n  </game>\n";
    }
    list << "</gameList>\n";
    // Closing flushes the stream, without which file_size could miss text still in the buffer.
    list.close();
    list_bytes = static_cast<long long>(std::filesystem::file_size(root + "/listed/gamelist.xml"));
    return true;
}

// Scans with a fresh menu and listing, so no items carry over between calls. model.game_lists is
// left alone: a second call can use the list kept by the first, and a caller wanting a first read
// must reset it.
std::size_t list_folder(const char* kind) {
    Menu menu;
    menu.behavior.emplace_back();
    Listing listing;
    model.folders.clear();
    model.folders.push_back(folder_entry(root + "/" + kind));
    scan_folders(menu, listing, "nes");
    return listing.content.size();
}

// The time covers starting the process, parsing and exiting. A failed spawn or a non-zero exit
// gives -1, which no real duration can be.
double xmllint_ms() {
    const std::string file = root + "/listed/gamelist.xml";
    const char* argv[] = {"/usr/bin/xmllint", "--stream", "--noout", file.c_str(), nullptr};
    const double start = now_ms();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, const_cast<char**>(argv), environ) != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? now_ms() - start : -1;
}

}  // namespace

int main(int argc, char** argv) {
    const int games = argc > 1 ? std::atoi(argv[1]) : 20000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 7;
    // The final 0 keeps a driver already set in the environment.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (SDL_Init(SDL_INIT_VIDEO) < 0 || !(platform.screen = SDL_SetVideoMode(320, 240, 16, SDL_DOUBLEBUF))) {
        std::fprintf(stderr, "SDL does not start: %s\n", SDL_GetError());
        return 1;
    }
    long long list_bytes = 0;
    int status = 0;
    if (!lay_out(games, list_bytes)) {
        std::fprintf(stderr, "the folders could not be made\n");
        status = 1;
    } else {
        model.paths.base_dir = root;
        model.paths.skin_name = "bench";
        model.paths.skin_dir = root + "/skin/bench";
        // Peak memory of a process that makes one listing, before anything else is measured.
        const ChildRun ground = run_in_child([] { return true; });
        const ChildRun plain_peak = run_in_child([&] { return list_folder("plain") == static_cast<std::size_t>(games); });
        // The second scan runs in the same child, so the peak includes the kept list being used
        // again. Both scans must find every game for the run to count as ok.
        const ChildRun listed_peak = run_in_child([&] {
            const bool listed = list_folder("listed") == static_cast<std::size_t>(games);
            return listed && list_folder("listed") == static_cast<std::size_t>(games);
        });
        std::vector<double> plain, lint, first, later;
        bool named = true;
        {
            Quiet quiet;
            list_folder("plain");  // the folders' pages in the cache for every round alike
            for (int round = 0; round < rounds; ++round) {
                double start = now_ms();
                list_folder("plain");
                plain.push_back(now_ms() - start);
                lint.push_back(xmllint_ms());
                // Dropping the cache forces the next scan to read the file. It happens before the
                // clock starts, so freeing the old list is not timed.
                model.game_lists = GameListCache{};
                start = now_ms();
                list_folder("listed");
                first.push_back(now_ms() - start);
                start = now_ms();
                list_folder("listed");
                later.push_back(now_ms() - start);
            }
            // list_folder returns only a count, so the scan is repeated here with a listing whose
            // items can be inspected.
            Menu menu;
            menu.behavior.emplace_back();
            Listing listing;
            model.folders.clear();
            model.folders.push_back(folder_entry(root + "/listed"));
            scan_folders(menu, listing, "nes");
            // rfind from position 0 is a prefix test: "Described Game 7" passes, while a label
            // made from the file name, "Game 00007", fails. One failing item leaves named false
            // for good.
            for (const ContentItem& item : listing.content)
                named = named && item.texts.label().view().rfind("Described Game ", 0) == 0 &&
                        item.texts.picture() == ItemPicture::Listed;
        }
        const double p = median(plain), x = median(lint), f = median(first), l = median(later);
        std::printf("games %d, gamelist.xml %.1f MB, %d rounds (medians)\n", games, list_bytes / 1e6, rounds);
        std::printf("plain listing          %8.1f ms\n", p);
        std::printf("xmllint --stream       %8.1f ms\n", x);
        // With plain 100 ms, xmllint 60 ms and a first listing of 200 ms, this prints 200 / 160 =
        // 1.25x.
        std::printf("first listing (read)   %8.1f ms   %.2fx of plain + xmllint (target 1.5x)\n", f, f / (p + x));
        std::printf("later listing (kept)   %8.1f ms   %.2fx of plain (target 2x)\n", l, l / p);
        std::printf("peak memory: no work %.1f MiB, plain listing %.1f MiB, two listings with the list %.1f MiB "
                    "(target 48 MiB)\n",
                    ground.peak_kb / 1024.0, plain_peak.peak_kb / 1024.0, listed_peak.peak_kb / 1024.0);
        std::printf("names and pictures as the list says: %s\n", named && plain_peak.ok && listed_peak.ok ? "yes" : "NO");
        // x is a median, so with 7 rounds it turns negative once four xmllint runs have failed.
        // The printed targets do not affect the exit status.
        if (!named || x < 0) status = 1;
    }
    // Releases what the model holds while SDL is still running.
    model = Model{};
    if (!root.empty()) {
        std::error_code ignored;
        // The error_code overload keeps a failed removal from throwing, so the status is still
        // returned.
        std::filesystem::remove_all(root, ignored);
    }
    SDL_Quit();
    return status;
}
