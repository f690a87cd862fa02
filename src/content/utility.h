#pragma once
// Running cp, mv, rm and mkdir: the program and each argument separately, never through a shell.
#include <string>
#include <vector>

// Runs argv[0] (looked up on PATH) with the arguments and waits for it. Returns its exit status,
// or -1 when it could not be started or did not exit normally.
int run_utility(const std::vector<std::string>& argv);
