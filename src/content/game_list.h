#pragma once
// What scrapers write about a folder's games: a "gamelist.xml" in the folder, a <gameList> of
// <game> entries, each naming a file of the folder by its <path> and describing it (its name, its
// pictures, its year, genre and description). Read streaming, within fixed bounds, once per
// version of the file; the listings show its names and pictures, the details its texts.
#include "config/regular_file.h"
#include "listing/content_item.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The file a folder's games are described in.
inline constexpr const char* kGameListName = "gamelist.xml";
// The largest game list read: a larger one is not read at all (it is no scraper's).
inline constexpr long long kGameListBytesMax = 64LL * 1024 * 1024;
// What is kept of one list at most (its texts, each cut to its own bound below, and its entries),
// and of every folder's list together; an entry past it is left out, with one log line.
inline constexpr std::size_t kGameListKeptMax = 16u * 1024 * 1024;
inline constexpr std::size_t kGameListsKeptMax = 24u * 1024 * 1024;
// The longest of each text kept: a name as a label, the description's first lines.
inline constexpr std::size_t kGameNameMax = 255;
inline constexpr std::size_t kGameDescriptionMax = 320;
inline constexpr std::size_t kGameFieldMax = 64;

// Which picture of an entry is its box art, as a Bookmark chooses (<boxart>): the thumbnail (else
// the image), the image (else the thumbnail), or the marquee (else the thumbnail, else the image).
enum class BoxArt { Thumbnail, Image, Marquee };
// The Bookmark's text of it; Thumbnail for any other.
BoxArt box_art_of(std::string_view text);

// The texts of an entry.
enum class GameText { Path, Name, Description, Genre, Developer, Publisher, Players, Image, Thumbnail, Marquee, Count };

// One <game>, its texts as written (cut to their bounds and trimmed), its own path and its
// pictures' paths as paths inside the folder. Absent texts are empty; year 0 and rating -1 where there is none. The texts lie
// side by side in one string: a list of 20,000 games keeps 20,000 of them, not 180,000.
struct GameEntry {
    std::string texts;  // each text ended by a NUL
    std::uint16_t starts[static_cast<int>(GameText::Count)] = {};
    std::int16_t year = 0;
    std::int8_t rating = -1;  // per cent, 0 to 100
    // The pictures (image, thumbnail, marquee: bits 0 to 2) that were not in their folders when the
    // list was read: a listing passes over them, so that the file shows what it would without them.
    std::uint8_t missing = 0;

    std::string_view text(GameText which) const;
    std::string_view name() const { return text(GameText::Name); }
    // The picture a listing shows for the entry: the chosen one, else the others in turn; only
    // one that was there when the list was read.
    std::string_view box_art(BoxArt art) const;
};

// Where a picture of the folder's list lies: the folder, "/" and the path inside it; empty for none.
std::string picture_in(const std::string& folder, std::string_view inside);

// A folder's list: the entries, found by their path inside the folder ("NAME.ext", "sub/NAME.ext")
// through a table of their places (a listing asks once per file: one look into the table, one
// into the entry). Of two entries for one path the first is found.
struct GameList {
    std::vector<GameEntry> entries;
    // Each path's hash and its entry's index + 1 (0: an empty slot), so that a look-up compares
    // only the entries whose hash is the path's.
    struct Slot {
        std::uint32_t hash = 0;
        std::uint32_t entry = 0;
    };
    std::vector<Slot> slots;
    std::size_t bytes = 0;  // what it keeps, as counted against the bounds
    const GameEntry* find(std::string_view path) const;
    std::size_t distinct = 0;  // the entries found, one per path
    // Makes the table once every entry is in.
    void index();
    std::size_t size() const { return distinct; }
};

// A path of the list as a path inside folder ("./a/b.nes", "a//b.nes" and "FOLDER/a/b.nes" give
// "a/b.nes"); nothing for a path that leads outside it (a "..", an absolute path elsewhere, "~")
// or names the folder itself.
std::optional<std::string> path_inside(const std::string& folder, std::string_view path);
// The same into inside (its room kept from call to call); false for a path that leads outside.
bool inside_folder(const std::string& folder, std::string_view path, std::string& inside);

// Reads the list of the folder from text (a file's bytes), logging why where it does not read,
// named as name: nothing when it is broken, declares entities or holds no <gameList>. The bound
// on what it keeps is kept_max.
std::optional<GameList> parse_game_list(const std::string& folder, const std::string& text,
                                        const std::string& name, std::size_t kept_max = kGameListKeptMax);

// The lists read, by folder, with the stamp of the file each was read from; a list that did not
// read is kept too (empty), so that it is neither read nor logged again until it changes.
struct GameListCache {
    struct Kept {
        FileStamp stamp;
        std::shared_ptr<const GameList> list;  // nothing: the file did not read
        unsigned long long used = 0;           // when it was last asked for, for letting the oldest go
    };
    std::map<std::string, Kept> folders;
    std::size_t bytes = 0;
    unsigned long long asked = 0;
};

// The list of the folder: from the cache while its file is unchanged, else read from the file (a
// regular file of at most kGameListBytesMax bytes, read streaming). Nothing where the folder has
// no list or it did not read. Kept lists past kGameListsKeptMax are let go, the oldest first.
// known_missing: the folder was just read whole and names no such file, so the storage is not
// asked (a scan of a thousand folders asks a thousand times less).
std::shared_ptr<const GameList> game_list_of(GameListCache& cache, const std::string& folder, bool known_missing = false);
// Marks the pictures of the list that its folder's picture folders do not hold, each picture
// folder read once (at most kPictureFoldersMax of them; pictures in others are taken as there).
inline constexpr std::size_t kPictureFoldersMax = 16;
void mark_missing_pictures(GameList& list, const std::string& folder);
// The same, from the file at path alone, without a cache; its pictures' presence marked.
std::optional<GameList> read_game_list(const std::string& folder, const std::string& path);

// How a listing names its files beyond what their game lists say (a Bookmark's <boxart> and
// <hidetags>).
struct ListingNames {
    BoxArt art = BoxArt::Thumbnail;
    bool hide_tags = false;  // files without an entry are shown without their bracketed tags
};

// The label of a file shown without its bracketed tags ("Super Mario Bros. (USA) [!].nes" gives
// "Super Mario Bros."), its extension left out too.
std::string without_tags(std::string_view name);
// Labels for names without tags, keeping the tags that tell apart two names that would otherwise
// show the same (and the whole name where even those do not).
std::vector<std::string> untagged_labels(const std::vector<std::string_view>& names);
// Gives the files from first on that have no label of their own (no entry in a game list) their
// untagged labels, told apart among themselves.
void label_untagged(std::vector<ContentItem>& content, std::size_t first);
