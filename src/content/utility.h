#pragma once
// Running cp, mv, rm and mkdir: the program and each argument separately, never through a shell,
// and each from the system's own folders, never from PATH (whose empty or relative entries would
// run whatever the listed folder holds under that name).
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

// Looks cp, mv, rm and mkdir up in the folders, the first folder that holds one first, once at
// start-up (tests give folders of their own), and logs each one that is in none of them.
void find_utilities(const std::vector<std::string>& folders = {"/bin", "/usr/bin"});

// What an operation tells when a utility it needs was not found: nothing when all are there.
std::optional<std::string> missing_utility(std::initializer_list<const char*> names);

struct UtilityRun {
    int status = -1;      // the exit status; -1 when it could not start or did not exit normally
    std::string message;  // what it wrote to its error stream, which the log gets as well
};

// Runs the program with the arguments and waits for it. argv[0] is one of the four utilities, run
// from where find_utilities found it, or an absolute path; any other name runs nothing. With a
// working folder (an open folder descriptor) the program starts in that folder, so that relative
// names are looked up in the folder held, never through its path again. The program ends with
// the front-end: killed, it leaves no utility running on as an orphan.
UtilityRun run_utility(const std::vector<std::string>& argv, int working_folder = -1);
