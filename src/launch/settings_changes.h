#pragma once
// What the settings screen changes and how each change applies: the skin (tried first, then worn
// by starting the front-end again on it), the sort, resume, the pass rate, the clock's format and
// the file manager's first folder. Each change is saved at once to state/settings.txt, which
// start-up reads after conf_quillmate.xml; the configuration file itself is never written.
#include "render/settings_view.h"

#include <string>
#include <vector>

// The screen's rows, in order.
enum SettingsRowIndex { kSkinRow, kSortRow, kResumeRow, kPassrateRow, kClockRow, kFolderRow, kSettingsRows };

// Start-up, before the configuration is read: state/settings.txt, and the skin it names where
// that skin's folder holds a skin file (else the configuration's skin stands, with one line).
void read_settings_before_configuration();
// After the configuration: what it gave is kept, and the settings win over it.
void apply_settings_to_configuration();
// After the skin: its clock is kept, and the clock's setting wins over it.
void apply_settings_to_skin();

// Opens the screen on the skin row, showing the skin worn.
void open_settings();
void close_settings();
// Moves the row by step (wrapping round).
void move_settings_row(int step);
// Left (-1) or Right (+1) on the row: the next value, applied and saved; on the skin row the next
// skin is only shown (B wears it).
void change_setting(int step);
// B on the skin row: wears the skin shown, when it loads; else the screen says why.
void wear_shown_skin();
// Y: the row's value from the configuration again (the setting is taken out of the file).
void reset_setting();

// The skin folders under skin/, by name.
std::vector<std::string> skin_folders();
// The folders the file manager may open first: the configuration's, each bookmark's folder and
// the base directory, each once.
std::vector<std::string> folder_choices();
// The folder the file manager opens for an FMGR command of this folder: the setting, where made.
std::string first_folder(const std::string& configured);

// What the screen shows now.
SettingsView settings_view();
