/*
 * Remembers launches and favourites in text files under state/ and answers what was played, how
 * often and from which Bookmark. No list is held in memory between calls: a question reads and
 * parses its file, and a change reads the file, edits the vector and writes the whole text back.
 * What a read returned is handed on to the write, because a file that could not be read must not
 * be replaced and one read in part is first kept aside. A launch updates the play counts and the
 * recent list and hands back their earlier contents, from which it can be undone. Files are
 * matched by the exact text of their path throughout.
 */
#include "content/played_files.h"

#include "config/limits.h"
#include "config/state_file.h"
#include "content/folder_scan.h"
#include "content/listing_order.h"
#include "content/menu_refresh.h"
#include "content/remembered_bookmark.h"
#include "hw/wall_clock.h"
#include "model.h"
#include "render/menu_render.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

// The first line of a list file, which parse_played compares whole: a favourites text read as the
// recent list fails on its first line and gives no entries.
const char* header(PlayedKind kind) {
    return kind == PlayedKind::Recent ? "quillmate recent 1" : "quillmate favourites 1";
}

// The limit holds on both sides: parse_played stops collecting at it, and whoever adds an entry
// cuts or refuses at it, so a list written here reads back complete.
std::size_t most(PlayedKind kind) {
    return static_cast<std::size_t>(kind == PlayedKind::Recent ? kRecentMax : kFavouritesMax);
}

// A position as the file writes it: -1 or a count below a million.
std::optional<int> played_position(const std::string& text) { return state_number(text, 7, 999999); }

// The key under which an item is stored and found: fullpath is the folder, so "/g" and "a.bin"
// give "/g/a.bin". The comparison is by text, so one file reached through two folders' paths
// counts as two.
std::string item_path(const ContentItem& item) { return item.fullpath() + "/" + item.filename(); }

// Stays a default origin unless both a Group and a Bookmark are listed. The titles go along with
// the positions so that origin_bookmark can look the Bookmark up by both later.
LaunchOrigin listed_origin() {
    LaunchOrigin origin;
    const Group* group = listed_group();
    const Bookmark* bookmark = listed_bookmark();
    if (!group || !bookmark) return origin;
    origin.group = model.listed.group;
    origin.bookmark = model.listed.bookmark;
    origin.group_title = group->title;
    origin.bookmark_name = bookmark->name;
    return origin;
}

// A Bookmark with both a recent count and the favourites flag counts as Recent. list_played
// decides the same way, and the two must agree or entries would be looked up in the wrong file.
std::optional<PlayedKind> listed_played_kind() {
    const Bookmark* bookmark = listed_bookmark();
    if (!bookmark || !is_played_listing(*bookmark)) return std::nullopt;
    return bookmark->recent > 0 ? PlayedKind::Recent : PlayedKind::Favourites;
}

}  // namespace

const char* played_file_name(PlayedKind kind) {
    return kind == PlayedKind::Recent ? "state/recent.txt" : "state/favourites.txt";
}

// The inverse of parse_played: the header, then five fields to a line with tabs between, as in 2,
// 0, Games, Puzzle, /g/a.bin. The texts are escaped because a tab or line end inside a title would
// otherwise split the entry. The last line needs its line end too, since an entry without one is
// read as cut short.
std::string played_text(PlayedKind kind, const std::vector<PlayedFile>& files) {
    std::string text = std::string(header(kind)) + "\n";
    for (const PlayedFile& file : files) {
        text += std::to_string(file.origin.group) + "\t" + std::to_string(file.origin.bookmark) + "\t" +
                escape_field(file.origin.group_title) + "\t" + escape_field(file.origin.bookmark_name) + "\t" +
                escape_field(file.path) + "\n";
    }
    return text;
}

namespace {

// One entry line; nothing for a line the front-end did not write.
std::optional<PlayedFile> parse_entry(const std::string& line) {
    std::vector<std::string> fields;
    if (!split_fields(line, fields) || fields.size() != 5) return std::nullopt;
    const std::optional<int> group = played_position(fields[0]);
    const std::optional<int> bookmark = played_position(fields[1]);
    if (!group || !bookmark) return std::nullopt;
    PlayedFile file;
    file.origin = {*group, *bookmark, fields[2], fields[3]};
    file.path = fields[4];
    // The path must be absolute and name something, so "/" alone is refused, and it must stay
    // below kPathMax.
    if (file.path.size() < 2 || file.path.front() != '/' || file.path.size() >= kPathMax) return std::nullopt;
    return file;
}

}  // namespace

// Gives back what could be read. A wrong header costs the whole list, a bad line just itself;
// either way whole turns false, which makes write_played keep the old file before replacing it.
PlayedList parse_played(PlayedKind kind, const std::string& text) {
    const char* name = played_file_name(kind);
    PlayedList list;
    // Logging and clearing whole are tied together, so a loss that is reported here also protects
    // the file at the next write.
    auto pass_over = [&](const std::string& what, const std::string& why) {
        std::fprintf(stderr, "*** %s%s passed over: %s\n", name, what.c_str(), why.c_str());
        list.whole = false;
    };
    std::size_t number = 0;
    std::size_t beyond = 0;
    // Each round takes one line and moves start past its line end. "a\nb\n" gives two lines: start
    // then equals the size, so the final line end makes no empty third one.
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t feed = text.find('\n', start);
        const bool ended = feed != std::string::npos;
        std::string line = text.substr(start, ended ? feed - start : std::string::npos);
        start = ended ? feed + 1 : text.size();
        ++number;
        // Lines ended as another system ends them read the same.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (number == 1) {
            if (line != header(kind)) {
                pass_over("", "it is not a list the front-end wrote");
                return list;
            }
            continue;
        }
        const std::string where = " line " + std::to_string(number);
        // A cut line could still parse, with a shortened path such as "/g/ab" for "/g/abc", so it
        // is dropped before parse_entry sees it.
        if (!ended) {
            pass_over(where, "it is cut short");
            continue;
        }
        std::optional<PlayedFile> file = parse_entry(line);
        if (!file) {
            pass_over(where, "it is not an entry the front-end wrote");
        } else if (list.files.size() >= most(kind)) {
            // Counted here and logged once after the loop, so an overlong file does not fill the
            // log with a line for each surplus entry.
            ++beyond;
        } else {
            list.files.push_back(std::move(*file));
        }
    }
    // A written list has at least its header, so an empty text is a damaged file and not an empty
    // list.
    if (number == 0) pass_over("", "it is empty");
    if (beyond > 0)
        pass_over("", std::to_string(beyond) + (beyond == 1 ? " entry" : " entries") + " after the first " +
                          std::to_string(most(kind)) + " (the most it keeps)");
    return list;
}

// An absent file is an ordinary empty list. Failed sets unreadable, which forbids writing; the
// remaining status clears whole, which allows writing once the old file is kept aside.
PlayedList read_played_list(PlayedKind kind) {
    const StateRead read = read_state_file(played_file_name(kind));
    if (read.status == StateRead::Read) return parse_played(kind, read.text);
    PlayedList list;
    if (read.status == StateRead::Absent) return list;
    std::fprintf(stderr, "*** %s passed over: %s\n", played_file_name(kind), read.reason.c_str());
    if (read.status == StateRead::Failed)
        list.unreadable = read.reason;
    else
        list.whole = false;
    return list;
}

// For callers that just look. Whoever writes the list back needs read_played_list, as the state of
// the read is lost here.
std::vector<PlayedFile> read_played(PlayedKind kind) { return read_played_list(kind).files; }

// Replaces the whole list. The read argument must be the result files was made from, since it
// alone tells whether the file on the storage may be replaced. On failure it returns false, and
// why, when given, receives the reason.
bool write_played(PlayedKind kind, const std::vector<PlayedFile>& files, const PlayedList& read, std::string* why) {
    const char* name = played_file_name(kind);
    if (!read.unreadable.empty()) {
        // It may hold every entry still: a list written over it would hold only the new one.
        std::fprintf(stderr, "*** ERROR - %s not written: it could not be read: %s\n", state_file_path(name).c_str(),
                     read.unreadable.c_str());
        if (why) *why = std::string(name) + " unreadable: " + read.unreadable;
        return false;
    }
    // The old file has to be kept before the new text takes its name; when that fails nothing is
    // written.
    if (!read.whole && !keep_state_file_aside(name, why)) return false;
    return write_state_file(name, played_text(kind, files), why);
}

bool is_played_listing(const Bookmark& bookmark) { return bookmark.recent > 0 || bookmark.favourites; }

// Finds the Bookmark again from the stored positions and titles, or returns null. The recent and
// favourites Bookmarks are refused, as they only show files that belong elsewhere. The pointer
// leads into model.config.groups and lasts as long as those vectors stay unchanged.
const Bookmark* origin_bookmark(const LaunchOrigin& origin) {
    const RememberedBookmark found =
        find_remembered(origin.group, origin.group_title, origin.bookmark, origin.bookmark_name);
    if (found.bookmark < 0) return nullptr;
    const Bookmark& bookmark =
        model.config.groups[static_cast<std::size_t>(found.group)].bookmark[static_cast<std::size_t>(found.bookmark)];
    return is_played_listing(bookmark) ? nullptr : &bookmark;
}

// In an ordinary Bookmark the origin is that Bookmark itself. In a recent or favourites listing it
// is the origin stored with the entry, so a file launched from there still leads back to the
// Bookmark it first came from. Other layers, and a path the list no longer holds, give a default
// origin.
LaunchOrigin origin_of(const ContentItem& item, int layer) {
    if (layer != kBookmarkLayer) return {};
    const std::optional<PlayedKind> kind = listed_played_kind();
    if (!kind) return listed_origin();
    const std::string path = item_path(item);
    for (const PlayedFile& file : read_played(*kind))
        if (file.path == path) return file.origin;
    return {};
}

// Stores the indices of the favourite files in ascending order. They are positions in content, so
// this must run again whenever the entries are refilled or reordered. The paths are sorted once
// and searched by halves, which keeps a very long listing from being compared with each favourite
// in turn.
void mark_favourites(Listing& listing) {
    listing.favourites.clear();
    std::vector<std::string> paths;
    for (PlayedFile& file : read_played(PlayedKind::Favourites)) paths.push_back(std::move(file.path));
    if (paths.empty()) return;
    std::sort(paths.begin(), paths.end());
    for (std::size_t i = 0; i < listing.content.size(); ++i) {
        const ContentItem& item = listing.content[i];
        // The kind is tested first so that no path is built for entries that are not files.
        if (item.kind == FT_File && std::binary_search(paths.begin(), paths.end(), item_path(item)))
            listing.favourites.push_back(static_cast<int>(i));
    }
}

// Reads the file on each call; to mark a whole listing, mark_favourites reads it once.
bool is_favourite(const std::string& path) {
    const std::vector<PlayedFile> files = read_played(PlayedKind::Favourites);
    return std::any_of(files.begin(), files.end(), [&](const PlayedFile& file) { return file.path == path; });
}

// Compares addresses, not contents: the argument must be the bookmark layer's own first Listing,
// and a copy of it gives nothing.
std::optional<PlayedKind> played_kind_shown(const Listing* listing) {
    if (!listing || listing != listing_at(kBookmarkLayer, 0)) return std::nullopt;
    return listed_played_kind();
}

// Takes the selected file out of the list that the Bookmark shows; the file itself is not touched.
// If the write fails, the listing stays as it was and still agrees with the stored list.
void remove_from_played(const MenuHandle& named) {
    const ContentItem* item = selected_item(named.listing);
    const std::optional<PlayedKind> kind = played_kind_shown(&named.listing);
    if (!item || item->kind != FT_File || !kind) {
        std::fprintf(stderr, "*** REMOVE FROM LIST: no listed file is selected at layer[%d].menu[%d]\n", named.layer,
                     named.index);
        return;
    }
    const std::string path = item_path(*item);
    const PlayedList read = read_played_list(*kind);
    std::vector<PlayedFile> files = read.files;
    std::erase_if(files, [&](const PlayedFile& file) { return file.path == path; });
    if (!write_played(*kind, files, read)) return;
    std::fprintf(stderr, "*** REMOVED FROM %s: %s\n", played_file_name(*kind), path.c_str());
    // Comes last because item points into the listing that is filled again here.
    refresh_menu(named);
}

// Returns false and leaves the listing alone for an ordinary Bookmark. A recent count above
// kRecentMax is lowered to it, while favourites use their own limit.
bool list_played(const Menu& menu, Listing& listing, const Bookmark& bookmark) {
    if (!is_played_listing(bookmark)) return false;
    const bool recent = bookmark.recent > 0;
    const std::size_t shown = recent ? static_cast<std::size_t>(std::min(bookmark.recent, kRecentMax))
                                     : static_cast<std::size_t>(kFavouritesMax);
    std::vector<std::string> paths;
    for (PlayedFile& file : read_played(recent ? PlayedKind::Recent : PlayedKind::Favourites))
        paths.push_back(std::move(file.path));
    // Taken before the scan, so that the sort starts at the entries added here and leaves those
    // already in the listing in place.
    const std::size_t first = listing.content.size();
    // Entries whose file is gone are left out; they stay in the list, should it come back.
    scan_files(menu, listing, paths, shown);
    // The recent list keeps its file order, newest launch first as remember_launch writes it.
    // Favourites are stored in the order they were added, so they are sorted for showing.
    if (!recent) sort_listing(listing.content, {first});
    return true;
}

std::string play_counts_text(const std::vector<PlayCount>& counts) {
    std::string text = "quillmate played 1\n";
    for (const PlayCount& count : counts)
        text += std::to_string(count.times) + "\t" + std::to_string(count.last) + "\t" + escape_field(count.path) + "\n";
    return text;
}

// Clears *whole when something is lost but does not set it to true, so the caller must do that
// beforehand; null is allowed when the answer is not wanted. Unlike parse_played it ends at a line
// without a line end, even if that is the header.
std::vector<PlayCount> parse_play_counts(const std::string& text, bool* whole) {
    std::vector<PlayCount> counts;
    const auto passed_over = [whole] {
        if (whole) *whole = false;
    };
    std::size_t number = 0;
    std::size_t beyond = 0;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t feed = text.find('\n', start);
        if (feed == std::string::npos) {  // a line cut short is no count
            passed_over();
            break;
        }
        std::string line = text.substr(start, feed - start);
        start = feed + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (++number == 1) {
            if (line != "quillmate played 1") {
                std::fprintf(stderr, "*** %s passed over: it is not a list the front-end wrote\n", kPlayCountsFile);
                passed_over();
                return counts;
            }
            continue;
        }
        std::vector<std::string> fields;
        // Each step depends on the one before: times has a value only if there are three fields,
        // and last only if times has one. Testing last therefore covers both, and fields[1] and
        // fields[2] are not reached on a short line.
        const std::optional<int> times =
            split_fields(line, fields) && fields.size() == 3 ? state_number(fields[0], 9, 999999999) : std::nullopt;
        const std::optional<int> last = times ? state_number(fields[1], 10, 2147483647) : std::nullopt;
        if (!last || *times < 1 || fields[2].size() < 2 || fields[2].front() != '/' || fields[2].size() >= kPathMax) {
            std::fprintf(stderr, "*** %s line %zu passed over: it is not an entry the front-end wrote\n",
                         kPlayCountsFile, number);
            passed_over();
            continue;
        }
        if (counts.size() < kPlayCountsMax)
            counts.push_back(PlayCount{fields[2], *times, *last});
        else
            ++beyond;
    }
    if (beyond > 0) {
        std::fprintf(stderr, "*** %s passed over: %zu %s after the first %zu (the most it keeps)\n", kPlayCountsFile,
                     beyond, beyond == 1 ? "entry" : "entries", kPlayCountsMax);
        passed_over();
    }
    return counts;
}

// For showing counts: an unreadable file looks like an empty one here, so the result must not be
// written back. remember_launch reads the file itself to keep the two apart.
std::vector<PlayCount> read_play_counts() {
    const StateRead read = read_state_file(kPlayCountsFile);
    if (read.status == StateRead::Read) return parse_play_counts(read.text);
    if (read.status != StateRead::Absent)
        std::fprintf(stderr, "*** %s passed over: %s\n", kPlayCountsFile, read.reason.c_str());
    return {};
}

// A path without a record comes back with zero times, which played_line words as "Never played",
// so callers need no separate case.
PlayCount play_count_of(const std::string& path) {
    for (PlayCount& count : read_play_counts())
        if (count.path == path) return count;
    return PlayCount{path, 0, 0};
}

// One launch gives "Played once", twelve give "Played 12 times". The date follows only if the
// stored time is not before kClockSetAfter and converts to local time.
std::string played_line(const PlayCount& count) {
    if (count.times <= 0) return "Never played";
    std::string line = count.times == 1 ? "Played once" : "Played " + std::to_string(count.times) + " times";
    std::tm when{};
    if (count.last >= kClockSetAfter && local_time(static_cast<std::time_t>(count.last), when)) {
        char date[32];
        std::strftime(date, sizeof date, "%Y-%m-%d", &when);
        line += std::string(", last on ") + date;
    }
    return line;
}

// Updates the counts and the recent list independently: if one cannot be written, the other still
// is. Each part of the result is filled only after its own write succeeded, so forget_launch
// leaves alone what was not changed. A negative now means the present time.
RememberedLaunch remember_launch(const std::string& path, const LaunchOrigin& origin, long long now) {
    if (now < 0) now = static_cast<long long>(wall_seconds());
    RememberedLaunch before;
    // The counts, as the lists: what could not be read is never written over, and a file read only
    // in part is kept beside the new one.
    const StateRead counts_read = read_state_file(kPlayCountsFile);
    bool whole = counts_read.status != StateRead::Damaged;
    std::vector<PlayCount> counts;
    if (counts_read.status == StateRead::Read) counts = parse_play_counts(counts_read.text, &whole);
    else if (counts_read.status != StateRead::Absent)
        std::fprintf(stderr, "*** %s passed over: %s\n", kPlayCountsFile, counts_read.reason.c_str());
    if (counts_read.status == StateRead::Failed) {
        std::fprintf(stderr, "*** ERROR - %s not written: it could not be read: %s\n",
                     state_file_path(kPlayCountsFile).c_str(), counts_read.reason.c_str());
    } else if (whole || keep_state_file_aside(kPlayCountsFile)) {
        // Copied before the edits below, as this is what forget_launch puts back.
        std::vector<PlayCount> read = counts;
        PlayCount count{path, 0, now};
        const auto found = std::find_if(counts.begin(), counts.end(), [&](const PlayCount& c) { return c.path == path; });
        // The record moves to the front with one launch more: A 3, B 5 becomes B 6, A 3 when B is
        // launched. The old number is taken first because erase invalidates found.
        if (found != counts.end()) {
            count.times = found->times;
            counts.erase(found);
        }
        // The ceiling is the largest number parse_play_counts accepts; one higher and the record
        // would be dropped at the next read.
        count.times = std::min<long long>(count.times + 1, 999999999);
        counts.insert(counts.begin(), count);
        // The front holds the latest launch, so what falls off the end is what was played longest
        // ago.
        if (counts.size() > kPlayCountsMax) counts.resize(kPlayCountsMax);
        if (write_state_file(kPlayCountsFile, play_counts_text(counts))) before.counts = std::move(read);
    }
    const PlayedList read = read_played_list(PlayedKind::Recent);
    std::vector<PlayedFile> files = read.files;
    // Removed before it is put in front, so a file launched again moves up instead of appearing
    // twice.
    std::erase_if(files, [&](const PlayedFile& file) { return file.path == path; });
    files.insert(files.begin(), PlayedFile{path, origin});
    if (files.size() > most(PlayedKind::Recent)) files.resize(most(PlayedKind::Recent));
    if (write_played(PlayedKind::Recent, files, read)) before.recent = read.files;
    return before;
}

// Puts the earlier lists back whole, so it must run before anything else changes these files, or
// that change is lost as well.
void forget_launch(const RememberedLaunch& before) {
    // A file read in part was kept aside when the launch was written: what is put back is what
    // was read of it.
    if (before.counts) write_state_file(kPlayCountsFile, play_counts_text(*before.counts));
    if (before.recent) write_played(PlayedKind::Recent, *before.recent);
}

void toggle_favourite(const MenuHandle& named) {
    const ContentItem* item = selected_item(named.listing);
    if (!item || item->kind != FT_File) {
        std::fprintf(stderr, "*** FAVOURITE: no file is selected at layer[%d].menu[%d]\n", named.layer, named.index);
        return;
    }
    const std::string path = item_path(*item);
    const PlayedList read = read_played_list(PlayedKind::Favourites);
    std::vector<PlayedFile> files = read.files;
    const auto found = std::find_if(files.begin(), files.end(), [&](const PlayedFile& file) { return file.path == path; });
    const bool removing = found != files.end();
    if (removing) {
        // The limit is checked only on the adding branch, so a full list can still have an entry
        // removed.
        files.erase(found);
    } else if (files.size() >= most(PlayedKind::Favourites)) {
        std::fprintf(stderr, "*** FAVOURITE NOT ADDED: %s: there are %d favourites already\n", path.c_str(),
                     kFavouritesMax);
        ask_yes_no("ERROR", "There are " + std::to_string(kFavouritesMax) +
                                " favourites already.\n Remove one first.\n B=OK");
        return;
    } else {
        // Added from a recent listing, the favourite takes over the origin stored there, not the
        // recent Bookmark.
        files.push_back(PlayedFile{path, origin_of(*item, named.layer)});
    }
    if (std::string why; !write_played(PlayedKind::Favourites, files, read, &why)) {
        // The log alone would leave the user believing it done.
        ask_yes_no("ERROR", std::string(removing ? "The favourite could not be removed:\n "
                                                 : "The favourite could not be saved:\n ") +
                                why + "\n B=OK");
        return;
    }
    std::fprintf(stderr, removing ? "*** FAVOURITE REMOVED: %s\n" : "*** FAVOURITE ADDED: %s\n", path.c_str());
    // A favourites listing shows the change at once, and the listing it was made in its mark.
    if (listed_played_kind() == PlayedKind::Favourites)
        if (const std::optional<MenuHandle> listed = menu_handle(kBookmarkLayer, 0)) refresh_menu(*listed);
    // The favourites listing itself was already filled anew above. Any other Menu, such as a file
    // manager pane, still needs its marks worked out and drawn, also when a favourites listing was
    // refreshed besides.
    if (named.layer != kBookmarkLayer || named.index != 0 || listed_played_kind() != PlayedKind::Favourites) {
        mark_favourites(named.listing);
        render_menu_contents(named.menu, named.listing, named.cache, model.frame.contents_changes);
    }
}
