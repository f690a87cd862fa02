#pragma once
// quillmate --screenshot OUT.png [KEYS...]: a screen of the front-end as a picture.
#include <string>
#include <vector>

// Runs the front-end headless in the base directory on a held clock, presses the keys one after
// the other, each once everything it set moving has come to rest, and writes the screen to the
// PNG file (a relative path from the working directory it was started in). It starts on the top
// menu, not where the last launch left. Nothing is launched and nothing on disk changes but the
// picture: a question is shown and answered no, the keyboard is shown and cancelled, B on a file is
// passed over, and the state files are read but their changes kept in memory. Returns the exit
// status: 0 once the file is written.
int run_screenshot(const std::string& out, const std::vector<std::string>& keys);

// The keys --screenshot knows: those of the bindings (shell/bindings.h), as the README names them.
std::string screenshot_key_names();
