// Lists folder trees as a hostile memory card holds them. Each input is a program for a small
// generator that lays out a tree under the card folder of a temporary installation: regular
// files with odd names, subfolders, FIFOs, sockets, links (to files, to folders, to themselves,
// up the tree, to endless and empty devices, to nothing), tiny pictures and pictures whose header
// claims any size, and pictures under the installation's icons folder. The card is then listed as
// a Bookmark lists it (the folder and its immediate subfolders), with the thumbnail search,
// rendered with icons and drawn on the screen with a selected item. Nothing may block: a run that
// takes 10 s counts as a hang.
//
//   input := filter-byte icon-size-byte op*
//   op    := kind-byte name-length-byte name-bytes [argument bytes]
#include "config/strings.h"
#include "content/folder_scan.h"
#include "content/menu_contents.h"
#include "fuzz_support.h"
#include "model.h"
#include "render/menu_render.h"

#include <SDL/SDL.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr const char* kWho = "fuzz_folders";
constexpr int kDepthMax = 3;
constexpr int kOpsMax = 64;

struct FuzzGround {
    std::string base;
    SDL_Surface* screen = nullptr;
    FuzzArguments arguments;
};

FuzzGround& ground() {
    static FuzzGround the_ground;
    return the_ground;
}

void remove_base() { remove_fuzz_folder(ground().base); }

// An RGBA PNG of w x h whose few rows are all zero: what follows them is missing, as on a card
// whose pictures claim more than they hold.
FuzzBytes png(std::uint32_t w, std::uint32_t h) {
    return make_png(w, h, 8, 6, 0, FuzzBytes(static_cast<std::size_t>(std::min<std::uint32_t>(w, 64)) * 4 * 4 + 4, 0));
}

// A new file; a name the input used before (it may be a FIFO by now, or a link) is left as it is.
void save(const std::string& path, const void* data, std::size_t size) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0) return;
    if (size && write(fd, data, size) < 0) {
        // A full file system leaves the file short, as a card may hold it.
    }
    close(fd);
}
void save(const std::string& path, const FuzzBytes& bytes) { save(path, bytes.data(), bytes.size()); }

// A name from the input: any bytes but '/' and NUL, so blanks, quotes, line breaks, high bytes,
// dots and macros all occur; never empty, "." or "..". Extensions the filters and the thumbnail
// search look for are put on it by the kind byte's high bits.
std::string name_of(FuzzCursor& in, unsigned kind) {
    const unsigned length = in.byte() % 40;
    std::string name;
    for (unsigned i = 0; i < length; ++i) {
        char c = static_cast<char>(in.byte());
        if (c == '/' || c == '\0') c = '_';
        name += c;
    }
    static const char* const kEndings[] = {"", ".png", ".gpe", ".jpg", ".gif", ".PNG", ".", ".txt"};
    name += kEndings[(kind >> 5) & 7];
    if (name.empty() || name == "." || name == "..") name = "n" + name;
    return name;
}

// Lays out the input's tree under card; folders go no deeper than kDepthMax.
void lay_out(FuzzCursor& in, const std::string& card, const std::string& icons) {
    std::vector<std::string> folders{card};
    std::vector<std::string> made{card};
    for (int op = 0; op < kOpsMax && !in.done(); ++op) {
        const unsigned kind = in.byte();
        const std::string& here = folders.back();
        const std::string name = name_of(in, kind);
        const std::string path = here + "/" + name;
        switch (kind % 14) {
            case 0: save(path, name.data(), name.size()); break;
            case 1:
                if (folders.size() <= kDepthMax && mkdir(path.c_str(), 0700) == 0) {
                    folders.push_back(path);
                    made.push_back(path);
                }
                break;
            case 2:
                if (folders.size() > 1) folders.pop_back();
                break;
            case 3: mkfifo(path.c_str(), 0600); break;
            case 4: {
                const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
                sockaddr_un address{};
                address.sun_family = AF_UNIX;
                if (sock >= 0 && path.size() < sizeof address.sun_path) {
                    path.copy(address.sun_path, path.size());
                    bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address);
                }
                if (sock >= 0) close(sock);
                break;
            }
            case 5: {
                static const char* const kTargets[] = {"/dev/zero", "/dev/null", "..", ".", "nowhere"};
                const unsigned pick = in.byte();
                std::string target = pick % 7 < 5 ? kTargets[pick % 7] : pick % 7 == 5 ? name : made[pick % made.size()];
                symlink(target.c_str(), path.c_str());
                break;
            }
            case 6: {  // a tiny picture that decodes
                const unsigned side = 1 + in.byte() % 16;
                save(path, png(side, side));
                break;
            }
            case 7: {  // a picture whose header claims a size from the input, up to 65535 a side
                const std::uint32_t w = in.big16();
                save(path, png(w, in.big16()));
                break;
            }
            case 8: {  // a thin or flat one at the bound, and past it
                const std::uint32_t side = 4090 + in.byte() % 12;
                save(path, in.byte() & 1 ? png(1, side) : png(side, 1));
                break;
            }
            case 9: {  // under the installation's icons folder, as the search's second place
                const unsigned what = in.byte();
                const std::string icon = icons + "/" + name;
                if (what % 3 == 0) save(icon, png(1 + what % 9, 1 + what % 5));
                else if (what % 3 == 1) mkfifo(icon.c_str(), 0600);
                else symlink("/dev/zero", icon.c_str());
                break;
            }
            case 10: {  // a link to a picture elsewhere in the tree, named like a thumbnail
                const std::string& target = made[in.byte() % made.size()];
                symlink(target.c_str(), path.c_str());
                break;
            }
            case 11: {  // a file of the size a thumbnail search weighs
                const std::size_t size = in.byte() & 1 ? 511999 : 512000;
                FuzzBytes bytes = png(4, 4);
                bytes.resize(size, 0);
                save(path, bytes);
                break;
            }
            case 12: {  // a name as long as a file system takes
                std::string long_name(200 + in.byte() % 56, static_cast<char>('a' + kind % 26));
                save(here + "/" + long_name + ".png", "x", 1);
                break;
            }
            default: chmod(here.c_str(), in.byte() & 1 ? 0300 : 0700); break;  // a folder that can't be listed
        }
    }
}

void reset_model() {
    FuzzGround& g = ground();
    reset_fuzz_model(g.screen, g.base);
    model.paths.skin_name = "fuzz";
    model.paths.skin_dir = g.base + "/skin/fuzz";
}

// Folders that were made unreadable are made readable again, so that they can be removed.
void clear_tree(const std::string& path) {
    std::error_code error;
    chmod(path.c_str(), 0700);
    for (auto it = std::filesystem::recursive_directory_iterator(path, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        if (it->is_directory(error) && !it->is_symlink(error)) chmod(it->path().c_str(), 0700);
    }
    std::filesystem::remove_all(path, error);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    FuzzGround& g = ground();
    take_fuzz_arguments(g.arguments, argc, argv);
    g.screen = start_fuzz_sdl(kWho, 0);
    g.base = make_fuzz_folder(kWho, "quillmate-fuzz-folders-");
    std::atexit(remove_base);
    const std::filesystem::path source = QUILLMATE_SOURCE_DIR;
    std::error_code error;
    std::filesystem::create_directories(g.base + "/skin/fuzz/icons", error);
    for (const char* icon : {"default.png", "folder.png"})
        std::filesystem::copy_file(source / "data/skin/dusk/icons" / icon, g.base + "/skin/fuzz/icons/" + icon, error);
    std::filesystem::copy_file(source / "data/tp.png", g.base + "/tp.png", error);
    if (error) fuzz_fail(kWho, "cannot lay out " + g.base + ": " + error.message());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzGround& g = ground();
    if (chdir(g.base.c_str()) != 0) return 0;
    const std::string card = g.base + "/card";
    const std::string icons = g.base + "/icons";
    clear_tree(card);
    clear_tree(icons);
    mkdir(card.c_str(), 0700);
    mkdir(icons.c_str(), 0700);

    FuzzCursor in{data, size};
    static const char* const kFilters[] = {"ALL", "png gpe", "gpe GPE", "jpg gif png", "", "ALL png"};
    const std::string filter = kFilters[in.byte() % 6];
    // Mostly the icon sizes of skins; one input in eight a large one, up to past the 512 that is
    // no size. Every icon is laid over its tile pixel by pixel, so large ones cost the most.
    const unsigned size_byte = in.byte();
    const int icon_size = static_cast<int>(size_byte < 224 ? size_byte % 49 : (size_byte - 224) * 20);
    lay_out(in, card, icons);

    reset_model();
    Menu menu;
    Listing listing;
    MenuCache cache;
    Behavior behavior;
    behavior.icontype = 1;
    behavior.iconsize = icon_size;
    behavior.spacing = Vector{40, 40};
    behavior.limits = Vector{4, 0};
    menu.behavior.push_back(std::move(behavior));
    menu.clip = Clip{0, 0, 320, 240};

    add_folder_tree(card);
    scan_folders(menu, listing, filter);
    render_menu_contents(menu, listing, cache, model.frame.contents_changes);
    // The tiles are drawn as a frame shows them, the selection over them: the first item's and
    // the last one's.
    draw_contents(g.screen, menu, listing, cache, 0, 0);
    if (!listing.content.empty()) {
        draw_selected_item(platform.screen, menu, listing, cache, 0, 0, 0, Backing{}, model.shell.marquee);
        draw_selected_item(platform.screen, menu, listing, cache, static_cast<int>(listing.content.size()) - 1, 0, 0,
                           Backing{}, model.shell.marquee);
    }
    clear_menu(listing);
    model = Model{};
    return 0;
}
