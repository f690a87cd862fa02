// A Bookmark listing of a large folder as a new user meets it, each case in a fresh process of its
// own so that its peak memory is the whole front-end's: start-up on the bundled skin with one
// Group whose one Bookmark lists the folder, then the key press that opens it, timed up to the
// listing drawn on the screen. Beside it, in a fresh process as well, a bare opendir/readdir/stat
// loop over the same folder; the two alternate, and the ratio is taken pair by pair.
// A third kind of run pages through the listing, one page a press, every pass drawing a frame,
// and reports the slowest pass. With QUILLMATE_BENCH_BEFORE naming another build of this program,
// that build's listing runs in the same installation beside each pair, so that two builds are
// compared in one run.
#include "pressed_key.h"
#include "config/configuration.h"
#include "config/keyboard_file.h"
#include "config/log.h"
#include "config/skin.h"
#include "bench_support.h"
#include "content/menu_contents.h"
#include "hw/video.h"
#include "model.h"
#include "shell/frame.h"
#include "shell/main_loop.h"

#include "../tests/render/png_writer.h"

#include <SDL/SDL.h>
#include <SDL/SDL_ttf.h>
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The laid-out installation and this program's own path, for the child runs.
std::string installation;
std::string self;

std::string folder_of(const std::string& kind, int files) {
    return installation + "/big/" + kind + std::to_string(files);
}

// The folders of a tree: 100 subfolders of one folder, the files shared out among them.
constexpr int kTreeFolders = 100;

// The folders of a Favourites listing and the files in each: the favourite is one of them.
constexpr int kFavouriteFolderFiles = 1000;

// The state file a favourites listing reads.
std::string favourites_file() { return installation + "/state/favourites.txt"; }

// One favourite in each of files folders "dNNN" of 1,000 plain files, with a picture of its own
// beside it, and the list that names them, as the front-end writes it.
bool make_favourites(const std::string& folder, int files) {
    const std::string picture = installation + "/big/picture.png";
    write_png(picture, 64, 64, Rgba{200, 120, 40, 255});
    std::string list = "quillmate favourites 1\n";
    char name[32];
    for (int d = 0; d < files; ++d) {
        std::snprintf(name, sizeof name, "/d%03d", d);
        const std::string sub = folder + name;
        std::filesystem::create_directories(sub);
        for (int i = 0; i < kFavouriteFolderFiles; ++i) {
            std::snprintf(name, sizeof name, "/f%06d.gpe", i);
            const int fd = open((sub + name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd < 0) return false;
            close(fd);
        }
        std::snprintf(name, sizeof name, "/f%06d", d);
        std::error_code ignored;
        std::filesystem::copy_file(picture, sub + name + ".png", std::filesystem::copy_options::overwrite_existing,
                                   ignored);
        std::ofstream(sub + name + ".gpe") << "rom";
        list += "0\t0\tBig\tBig\t" + sub + name + ".gpe\n";
    }
    std::filesystem::create_directories(installation + "/state");
    std::ofstream(favourites_file()) << list;
    return true;
}

// Plain files "fNNNNNN.gpe"; with pictures, each has its own 64x64 "fNNNNNN.png" beside it. A
// tree holds its files in subfolders "dNN" and empty (a million small files would take gigabytes
// of blocks; the listing reads no file's contents).
bool make_folder(const std::string& kind, int files) {
    const std::string folder = folder_of(kind, files);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    std::filesystem::create_directories(folder);
    if (kind == "tree") {
        char name[32];
        for (int d = 0; d < kTreeFolders; ++d) {
            std::snprintf(name, sizeof name, "/d%02d", d);
            const std::string sub = folder + name;
            std::filesystem::create_directories(sub);
            for (int i = d; i < files; i += kTreeFolders) {
                std::snprintf(name, sizeof name, "/f%06d.gpe", i);
                const int fd = open((sub + name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
                if (fd < 0) return false;
                close(fd);
            }
        }
        return true;
    }
    if (kind == "favourites") return make_favourites(folder, files);
    const bool pictures = kind == "pictures";
    const std::string picture = installation + "/big/picture.png";
    if (pictures) write_png(picture, 64, 64, Rgba{200, 120, 40, 255});
    char name[32];
    for (int i = 0; i < files; ++i) {
        std::snprintf(name, sizeof name, "/f%06d.gpe", i);
        std::ofstream(folder + name) << "rom";
        if (pictures) {
            std::snprintf(name, sizeof name, "/f%06d.png", i);
            std::filesystem::copy_file(picture, folder + name, ignored);
        }
    }
    return true;
}

// One Group whose one Bookmark lists the folder; with files_command, a command before it that
// opens the file manager on the folder ("FMGR": both panes list it).
// With favourites, the Bookmark lists the favourites instead.
void write_configuration(const std::string& folder, bool files_command = false, bool favourites = false) {
    std::ofstream conf(installation + "/conf_quillmate.xml");
    conf << "<quillmate><skin>dusk</skin>";
    if (files_command) conf << "<command><id>FMGR</id><label>Files</label><data>" << folder << "</data></command>";
    conf << "<group><title>Big</title><preferred>Big</preferred><bookmark><name>Big</name>";
    if (favourites) conf << "<favourites>1</favourites>";
    else conf << "<extensions>gpe</extensions><path>" << folder << "</path>";
    conf << "</bookmark></group></quillmate>\n";
}

// The view mode the bundled skin's Bookmark listing starts in: 0 its list of 20-pixel icons, 1
// its cards of 64-pixel pictures. Written into the installation's skin, so that another build run
// beside this one lists in the same mode.
void set_bookmark_view(int behavior) {
    const std::string path = installation + "/skin/dusk/skin_quillmate.xml";
    std::ifstream in(path);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    // The Bookmark layer's menu is the skin's third.
    const std::string tag = "<defaultbehavior>";
    std::size_t at = 0;
    for (int i = 0; i < 3 && at != std::string::npos; ++i) at = text.find(tag, i ? at + 1 : 0);
    if (at == std::string::npos) return;
    text[at + tag.size()] = static_cast<char>('0' + behavior);
    std::ofstream(path) << text;
}

// ---- the child runs ----

bool start_frontend() {
    buffer_log();  // as the program's start-up does
    if (SDL_Init(SDL_INIT_VIDEO) < 0 || TTF_Init() == -1) return false;
    platform.screen = SDL_SetVideoMode(320, 240, 16, SDL_DOUBLEBUF);
    if (!platform.screen) return false;
    char cwd[4096];
    if (!getcwd(cwd, sizeof cwd)) return false;
    return settle_frontend(cwd);
}

// One pass that draws a frame, as every pass does while the rate is 30 or more.
void drawing_pass() {
    model.shell.rate = 60.0f;
    run_pass();
}

// Every layer and floater at its target: the listing stands where the slide ends.
void arrive() {
    for (LayerPlace& layer : model.shell.layers) layer.position = layer.target;
    for (Place& floater : model.shell.floaters) floater.position = floater.target;
    model.shell.moving = false;
}

// The key press on the top menu's first item, up to the listing drawn; prints the time, the items
// listed (in the Bookmark's listing, or in the file manager's first pane) and the time clearing
// that listing then takes, its lines logged.
// Then the passes until the window's pictures have all arrived (the contents change no more), and
// prints the time to that too.
int child_listing() {
    if (!start_frontend()) return 3;
    const Clock::time_point start = Clock::now();
    press(SDLK_c);
    drawing_pass();
    arrive();
    draw_frame();
    flip_screen(platform.screen);
    const double elapsed = ms_since(start);
    for (int pass = 0; pass < 10000; ++pass) {
        const unsigned changes = model.frame.contents_changes;
        drawing_pass();
        if (model.frame.contents_changes == changes) break;
    }
    const double pictures = ms_since(start);
    Listing* listing =
        listing_at(model.shell.current_layer == kFileManagerLayer ? kFileManagerLayer : kBookmarkLayer, 0);
    if (!listing) return 4;
    const std::size_t listed = listing->content.size();
    const Clock::time_point clearing = Clock::now();
    clear_menu(*listing);
    flush_log();
    std::printf("%f %zu %f %f\n", elapsed, listed, ms_since(clearing), pictures);
    return 0;
}

// Where the scroll of a list stands once it has caught up with the selection (as the frame's
// scroll step leaves it): the selected row at the top, or the end of the list in view.
int settled_scroll(const Menu& menu, const Listing& listing) {
    const Behavior& b = current_behavior(menu, listing.view_mode);
    if (b.limits.x <= 0) return 0;
    const long long desired = static_cast<long long>(listing.selected_index / b.limits.x) * b.spacing.y;
    const long long maximum =
        static_cast<long long>(b.spacing.y) * static_cast<long long>(listing.content.size()) / b.limits.x -
        (menu.clip.h + b.iconoffset.y);
    return static_cast<int>(-std::max(0LL, std::min(desired, maximum)));
}

// Pages through the list, each press followed by the passes that scroll to it, every pass drawing
// a frame. Scrolling through 100,000 rows at the scroll's pace takes hundreds of thousands of
// passes, so the list is paged through at eleven stations from the first item to the last, ten
// pages at each; the scroll is set where it would stand at a station's start, and the frame
// drawn there first (a window of tiles at once, as a new listing draws) is not counted. Prints
// the slowest pass, the mean pass, the number of passes counted, the items listed and the number
// of passes over 4 ms.
int child_paging() {
    if (!start_frontend()) return 3;
    press(SDLK_c);
    drawing_pass();
    arrive();
    const Menu* menu = menu_at(kBookmarkLayer, 0);
    Listing* listing = listing_at(kBookmarkLayer, 0);
    if (!listing || listing->content.empty()) return 4;
    const int last = static_cast<int>(listing->content.size()) - 1;
    constexpr int kStations = 11;
    constexpr int kPages = 10;
    double slowest = 0;
    double total = 0;
    long passes = 0;
    long slow = 0;  // passes over 4 ms: a quarter of a 60 Hz frame
    for (int station = 0; station < kStations; ++station) {
        const int page = std::max(1, menu->clip.h / std::max(1, current_behavior(*menu, listing->view_mode).spacing.y));
        const long long start = static_cast<long long>(last) * station / (kStations - 1) - (station ? kPages * page : 0);
        listing->selected_index = static_cast<int>(std::clamp<long long>(start, 0, last));
        listing->scroll_y = settled_scroll(*menu, *listing);
        model.shell.scrolling = false;
        drawing_pass();
        for (int k = 0; k < kPages && listing->selected_index + page <= last; ++k) {
            press(SDLK_f);
            do {
                const Clock::time_point begin = Clock::now();
                drawing_pass();
                const double pass = ms_since(begin);
                slowest = std::max(slowest, pass);
                slow += pass > 4.0 ? 1 : 0;
                total += pass;
                ++passes;
            } while (model.shell.scrolling);
        }
    }
    std::printf("%f %f %ld %zu %ld\n", slowest, passes ? total / static_cast<double>(passes) : 0.0, passes,
                listing->content.size(), slow);
    return 0;
}

// Counts the regular files of the folder by their status; with subfolders, those of each
// immediate subfolder too (as a Bookmark lists them).
bool bare_folder(const std::string& folder, bool descend, long& regular) {
    DIR* dir = opendir(folder.c_str());
    if (!dir) return false;
    std::vector<std::string> subfolders;
    while (const dirent* entry = readdir(dir)) {
        struct stat status {};
        const std::string path = folder + "/" + entry->d_name;
        if (stat(path.c_str(), &status) != 0) continue;
        if (S_ISREG(status.st_mode)) ++regular;
        const bool own = std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0;
        if (descend && S_ISDIR(status.st_mode) && !own) subfolders.push_back(path);
    }
    closedir(dir);
    for (const std::string& sub : subfolders) bare_folder(sub, false, regular);
    return true;
}

// Reads the status of each file a list of played files names.
int child_bare_list(const std::string& list) {
    const Clock::time_point start = Clock::now();
    std::ifstream in(list);
    std::string line;
    long regular = 0;
    std::getline(in, line);  // the header
    while (std::getline(in, line)) {
        struct stat status {};
        const std::string path = line.substr(line.rfind('\t') + 1);
        if (stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode)) ++regular;
    }
    std::printf("%f %ld\n", ms_since(start), regular);
    return 0;
}

int child_bare(const std::string& folder) {
    const Clock::time_point start = Clock::now();
    long regular = 0;
    if (!bare_folder(folder, true, regular)) return 3;
    std::printf("%f %ld\n", ms_since(start), regular);
    return 0;
}

// ---- the parent ----

struct ChildResult {
    bool ok = false;
    std::vector<double> figures;  // what the child printed
    double maxrss_mb = 0;
};

// Runs this program again as a child of the given mode. Its log goes to /dev/null: writing it is
// part of the cost, a terminal scrolling it is not.
ChildResult run_child(const std::vector<std::string>& args, const std::string& program = self) {
    ChildResult result;
    int out[2];
    if (pipe(out) != 0) return result;
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        const int log = open("/dev/null", O_WRONLY);
        if (log >= 0) dup2(log, STDERR_FILENO);
        if (chdir(installation.c_str()) != 0) _exit(126);
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    close(out[1]);
    std::string text;
    char buffer[256];
    ssize_t n;
    while ((n = read(out[0], buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(n));
    close(out[0]);
    int status = 0;
    rusage usage{};
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid) return result;
    result.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    result.maxrss_mb = static_cast<double>(usage.ru_maxrss) / 1024.0;
    char* p = text.data();
    char* end = nullptr;
    for (double v = std::strtod(p, &end); end != p; v = std::strtod(p, &end)) {
        result.figures.push_back(v);
        p = end;
    }
    return result;
}

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

constexpr int kPairs = 5;

// The other build whose listing runs beside each pair, if any.
std::string before_program() {
    const char* before = std::getenv("QUILLMATE_BENCH_BEFORE");
    return before && *before ? before : "";
}

// Arguments: kind (0 plain files, 1 files with a picture each beside them, 2 plain files opened in
// the file manager, whose two panes list them with "." and "..", 3 plain files in 100 subfolders
// of the Bookmark's folder, 4 a Favourites listing of one file with a picture beside it in each
// of that many folders of 1,000 files, beside a bare status read of each), number of files, and the Bookmark listing's view mode (0: 20-pixel
// icons, 1: 64-pixel cards). pictures_ms is the time until the window's pictures all arrived.
void BM_KeyPressToListing(benchmark::State& state) {
    const std::string kind = state.range(0) == 1   ? "pictures"
                             : state.range(0) == 3 ? "tree"
                             : state.range(0) == 4 ? "favourites"
                                                   : "plain";
    const bool panes = state.range(0) == 2;
    const bool favourites = state.range(0) == 4;
    const int files = static_cast<int>(state.range(1));
    const std::string folder = folder_of(kind, files);
    if ((!std::filesystem::exists(folder) || (favourites && !std::filesystem::exists(favourites_file()))) &&
        !make_folder(kind, files)) {
        state.SkipWithError("the folder could not be made");
        return;
    }
    write_configuration(folder, panes, favourites);
    set_bookmark_view(state.range(2) == 1 ? 1 : 0);
    const std::string before = before_program();
    std::vector<double> listing, bare, ratio, rss, clearing, before_listing, before_ratio, before_rss, pictures,
        pictures_ratio;
    double listed = 0;
    for (auto _ : state) {
        for (int pair = 0; pair < kPairs; ++pair) {
            const ChildResult a = run_child({"--listing"});
            const ChildResult b =
                favourites ? run_child({"--bare-list", favourites_file()}) : run_child({"--bare", folder});
            if (!a.ok || !b.ok || a.figures.size() < 3 || b.figures.empty()) {
                state.SkipWithError("a child run failed");
                return;
            }
            listing.push_back(a.figures[0]);
            bare.push_back(b.figures[0]);
            ratio.push_back(a.figures[0] / b.figures[0]);
            rss.push_back(a.maxrss_mb);
            clearing.push_back(a.figures[2]);
            if (a.figures.size() >= 4) {
                pictures.push_back(a.figures[3]);
                pictures_ratio.push_back(a.figures[3] / b.figures[0]);
            }
            listed = a.figures[1];
            if (before.empty()) continue;
            const ChildResult c = run_child({"--listing"}, before);
            if (!c.ok || c.figures.size() < 3 || c.figures[1] != listed) {
                state.SkipWithError("the other build's run failed or listed otherwise");
                return;
            }
            before_listing.push_back(c.figures[0]);
            before_ratio.push_back(c.figures[0] / b.figures[0]);
            before_rss.push_back(c.maxrss_mb);
        }
    }
    if (listed != files + (panes ? 2 : 0)) state.SkipWithError("the listing does not hold every file");
    if (!before.empty()) {
        state.counters["before_ms"] = median(before_listing);
        state.counters["before_ratio"] = median(before_ratio);
        state.counters["before_maxrss_MB"] = *std::max_element(before_rss.begin(), before_rss.end());
    }
    state.counters["listing_ms"] = median(listing);
    state.counters["bare_ms"] = median(bare);
    state.counters["ratio"] = median(ratio);
    state.counters["maxrss_MB"] = *std::max_element(rss.begin(), rss.end());
    state.counters["clear_ms"] = median(clearing);
    state.counters["listed"] = listed;
    if (!pictures.empty()) {
        state.counters["pictures_ms"] = median(pictures);
        state.counters["pictures_ratio"] = median(pictures_ratio);
    }
    set_bookmark_view(0);
}
BENCHMARK(BM_KeyPressToListing)
    ->Args({0, 10000, 0})
    ->Args({0, 100000, 0})
    ->Args({1, 5000, 0})
    ->Args({1, 5000, 1})
    ->Args({1, 20000, 0})
    ->Args({1, 20000, 1})
    ->Args({2, 100000, 0})
    ->Args({3, 1000000, 0})
    ->Args({4, 100, 0})
    ->Args({4, 100, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// Arguments: number of files, kind and view mode as above (plain files in the list, or files with
// pictures in 64-pixel cards). With another build named, its paging runs too (before_...).
void BM_PagingToTheEnd(benchmark::State& state) {
    const int files = static_cast<int>(state.range(0));
    const std::string kind = state.range(1) == 1 ? "pictures" : "plain";
    const std::string folder = folder_of(kind, files);
    if (!std::filesystem::exists(folder)) make_folder(kind, files);
    write_configuration(folder);
    set_bookmark_view(state.range(2) == 1 ? 1 : 0);
    for (auto _ : state) {
        const ChildResult run = run_child({"--paging"});
        if (!run.ok || run.figures.size() < 5) {
            state.SkipWithError("the child run failed");
            return;
        }
        if (const std::string before = before_program(); !before.empty()) {
            const ChildResult other = run_child({"--paging"}, before);
            if (other.ok && other.figures.size() >= 5) {
                state.counters["before_slowest_pass_ms"] = other.figures[0];
                state.counters["before_mean_pass_ms"] = other.figures[1];
                state.counters["before_maxrss_MB"] = other.maxrss_mb;
            }
        }
        state.counters["slowest_pass_ms"] = run.figures[0];
        state.counters["mean_pass_ms"] = run.figures[1];
        state.counters["passes"] = run.figures[2];
        state.counters["listed"] = run.figures[3];
        state.counters["passes_over_4ms"] = run.figures[4];
        state.counters["maxrss_MB"] = run.maxrss_mb;
    }
    set_bookmark_view(0);
}
BENCHMARK(BM_PagingToTheEnd)
    ->Args({100000, 0, 0})
    ->Args({20000, 1, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (argc >= 2 && std::strcmp(argv[1], "--listing") == 0) return child_listing();
    if (argc >= 2 && std::strcmp(argv[1], "--paging") == 0) return child_paging();
    if (argc >= 3 && std::strcmp(argv[1], "--bare") == 0) return child_bare(argv[2]);
    if (argc >= 3 && std::strcmp(argv[1], "--bare-list") == 0) return child_bare_list(argv[2]);

    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return 1;
    self.assign(path, static_cast<std::size_t>(n));
    // QUILLMATE_BENCH_INSTALLATION keeps the large folders between runs (they take a while to make).
    const char* kept = std::getenv("QUILLMATE_BENCH_INSTALLATION");
    const bool keep = kept && *kept;
    if (keep && std::filesystem::exists(std::string(kept) + "/tp.png")) installation = kept;
    else installation = lay_out_installation();
    if (installation.empty()) {
        std::fprintf(stderr, "scripts/layout.sh could not lay out the installation\n");
        return 1;
    }
    if (keep && installation != kept) {
        std::error_code ignored;
        std::filesystem::create_directories(std::filesystem::path(kept).parent_path(), ignored);
        const std::filesystem::path made = installation;
        std::filesystem::rename(made, kept, ignored);
        if (!ignored) {
            installation = kept;
            std::filesystem::remove(made.parent_path(), ignored);  // the temporary folder, empty now
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!keep) {
        std::error_code ignored;
        std::filesystem::remove_all(std::filesystem::path(installation).parent_path(), ignored);
    }
    return 0;
}
