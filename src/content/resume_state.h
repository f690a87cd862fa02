#pragma once
// Where the front-end was when it launched a program, kept in a file of its own so that the
// front-end the return script starts again comes back there (with <resume>1</resume>).
#include <optional>
#include <string>
#include <vector>

inline constexpr const char* kResumeFile = "state/resume.txt";

// One Menu of the layers 0 to 3: its view mode and its selection, by index and by the item's name.
struct MenuResume {
    int layer = 0;
    int menu = 0;
    int mode = 0;
    int selected = 0;
    std::string fullpath;  // of the selected file or folder item; both empty for any other item
    std::string filename;
};

struct ResumeState {
    int layer = 0;  // the current layer: 0 top, 1 group, 2 bookmark, 3 file manager
    // The Group and Bookmark the bookmark layer lists, by position and by name (-1: none).
    int group = -1;
    int bookmark = -1;
    std::string group_title;
    std::string bookmark_name;
    int current_pane = 0;
    std::vector<std::string> pane_folders;  // as each file manager pane was opened; empty: never
    std::vector<MenuResume> menus;
};

// What the model shows now.
ResumeState capture_resume_state();
std::string resume_text(const ResumeState& state);
std::optional<ResumeState> parse_resume(const std::string& text);

// Before a launch: the state written to its file, when the configuration resumes.
void save_resume_state();
// Start-up, after the start-up menus: when the configuration resumes and the file holds a state,
// the model shows it again, or the nearest thing that still exists, and one log line says what.
void resume_where_left();
// The same from a state; returns the log line's text (without its line feed).
std::string restore_resume_state(const ResumeState& state);
