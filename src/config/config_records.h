#pragma once
// Records of conf_quillmate.xml. Filled once at start-up, never freed. A field whose element is
// absent holds the empty text (or 0) unless a default is given.
#include <string>
#include <vector>

struct Command {
    std::string id;
    std::string label;
    std::string thumbnail = "NOICON";  // a path value; "NOICON" names no image
    std::vector<std::string> data;
};

struct Mount {
    std::string name;
    std::string mountcommand;
    std::string path;
    std::string thumbnail;
};

struct Action {
    std::string extensions;
    std::string type;  // "1", "2" or "3"; any other text never applies
    std::string execpath;
    std::string executable;
};

struct Bookmark {
    std::string name;
    std::string extensions;
    std::vector<std::string> path;  // not macro-expanded
    std::string thumbnail;
    std::string defaultthumbnail;
    std::vector<Command> command;
    std::vector<Action> action;
    // Instead of folders, a Bookmark may list the files launched last (recent: how many, newest
    // first) or the favourites (favourites set), each from the front-end's own file.
    int recent = 0;
    bool favourites = false;
    // A folder's game list names its files: which of an entry's pictures is the box art
    // ("thumbnail", "image" or "marquee"), and whether files it does not name are shown without
    // their bracketed tags.
    std::string boxart;
    bool hidetags = false;
};

struct Group {
    std::string title;
    std::string type;
    std::string preferred;
    std::vector<Command> command;
    std::vector<Bookmark> bookmark;
    std::string execpath;
    std::string executable;
    std::string thumbnail;  // stored as written; expanded when its menu entry loads it
};

// The order of the entries of listings (the sort element): as the folder yields them, or by name.
enum class ListingOrder { None, Name };

// conf_quillmate.xml: filled once at start-up, never freed.
struct Config {
    std::vector<Mount> mounts;
    std::vector<Group> groups;
    std::vector<Command> commands;  // the top menu's commands
    std::vector<Action> actions;    // the global actions
    ListingOrder sort = ListingOrder::None;
    bool resume = false;  // start where the last launch left, rather than on the top menu
    bool passrate = true;  // the pass rate shows at the top-left corner
};
