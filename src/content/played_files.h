#pragma once
// The files launched last and the favourites: two lists the front-end keeps in files of its own in
// the installation, and the Bookmarks that list them in place of folders.
#include "config/config_records.h"
#include "config/skin_records.h"
#include "listing/listing.h"
#include "listing/content_item.h"

#include <optional>
#include <string>
#include <vector>

struct MenuHandle;  // model.h

// The Bookmark a file was launched from, by position and by name, so that an entry still finds it
// when the configuration has moved it, and finds none when it is gone. -1: the file manager's.
struct LaunchOrigin {
    int group = -1;
    int bookmark = -1;
    std::string group_title;
    std::string bookmark_name;
};

struct PlayedFile {
    std::string path;  // the file's whole path
    LaunchOrigin origin;
};

enum class PlayedKind { Recent, Favourites };

// The list's file, relative to the base directory.
const char* played_file_name(PlayedKind kind);

// A list as its file holds it: every entry that reads, the first of them up to the list's length.
// Each line that does not read is passed over with one log line, and so is a file that is no list
// at all (of any kind, size or content) or that cannot be read.
struct PlayedList {
    std::vector<PlayedFile> files;
    // The file holds more than the entries (lines passed over, or no list at all): the next change
    // keeps it beside the list it writes.
    bool whole = true;
    // The file is there but could not be read (why: "Input/output error", "Permission denied"):
    // the next change writes nothing over it.
    std::string unreadable;
};
PlayedList read_played_list(PlayedKind kind);
// The entries alone.
std::vector<PlayedFile> read_played(PlayedKind kind);
// Writes files in place of the list read (by default one read whole); false, with one log line and
// why set when asked for, when nothing was written.
bool write_played(PlayedKind kind, const std::vector<PlayedFile>& files, const PlayedList& read = {},
                  std::string* why = nullptr);
// The file's text for a list, and the list read back from such a text (with a log line for each
// line passed over, naming the file).
std::string played_text(PlayedKind kind, const std::vector<PlayedFile>& files);
PlayedList parse_played(PlayedKind kind, const std::string& text);

bool is_played_listing(const Bookmark& bookmark);
// The Bookmark that the origin names, found by position when its names still match, else by its
// names; nothing when it is gone or is itself a listing of played files.
const Bookmark* origin_bookmark(const LaunchOrigin& origin);
// Where an item of the layer comes from: in the bookmark layer the Bookmark it lists or, in a
// listing of played files, the entry's own origin; elsewhere no Bookmark.
LaunchOrigin origin_of(const ContentItem& item, int layer);

// Fills the menu with the files of a listing of played files (those still there, newest first for
// the recent ones, by name for the favourites); false, touching nothing, for any other Bookmark.
bool list_played(const Menu& menu, Listing& listing, const Bookmark& bookmark);

// How often and when a file was launched: kept in a file of its own beside the recent list
// ("state/played.txt"), so that the recent list reads as it always did, and for more files than it
// holds (kPlayCountsMax, the latest first). A launch when the clock was not set is counted, and its
// time kept as the clock gave it.
struct PlayCount {
    std::string path;
    long long times = 0;
    long long last = 0;  // seconds since the epoch
};
inline constexpr const char* kPlayCountsFile = "state/played.txt";
inline constexpr std::size_t kPlayCountsMax = 1000;
std::string play_counts_text(const std::vector<PlayCount>& counts);

// What a launch wrote over, as it was read before: nothing for a file left as it stood (one that
// could not be read, or not written).
struct RememberedLaunch {
    std::optional<std::vector<PlayedFile>> recent;
    std::optional<std::vector<PlayCount>> counts;
};
// A launch of the file at path: first in the recent list, once, which keeps kRecentMax entries,
// and counted in the play counts (played at now, seconds since the epoch). A list that could not
// be read is left as it stands.
RememberedLaunch remember_launch(const std::string& path, const LaunchOrigin& origin, long long now = -1);
// A launch that did not happen after all: the files it wrote hold again what they held before.
void forget_launch(const RememberedLaunch& before);
// Every line that reads, the first kPlayCountsMax of them; a line that does not is passed over
// with one log line, and a file that is no such list gives none; whole, where given, is cleared when
// anything was passed over.
std::vector<PlayCount> parse_play_counts(const std::string& text, bool* whole = nullptr);
std::vector<PlayCount> read_play_counts();
// The count of the file at path; times 0 when it was never launched.
PlayCount play_count_of(const std::string& path);
// A clock that says a time before 2000 was never set (a console starts in 1970): its dates are not shown.
inline constexpr long long kClockSetAfter = 946684800;
// "Played 3 times, last on 2024-06-01" (the date only where the clock was set), or "Never played".
std::string played_line(const PlayCount& count);
// "FAVOURITE": the selected file of the named Menu becomes a favourite, or stops being one.
void toggle_favourite(const MenuHandle& named);
// Finds which files of the listing are favourites (Listing::favourites).
void mark_favourites(Listing& listing);
// Whether the file at path is among the favourites.
bool is_favourite(const std::string& path);
// The list of played files the Listing shows, when it is the bookmark layer's listing of one.
std::optional<PlayedKind> played_kind_shown(const Listing* listing);
// "PLAYED_REMOVE": the selected file of the named Menu, a listing of played files, leaves that
// list; the file itself stays. The listing is listed again.
void remove_from_played(const MenuHandle& named);
