#pragma once
// Replacing the front-end's process with another program.
#include <string>
#include <vector>

// Flushes the output streams and execs program with argv. Returns only when the exec failed, with
// its errno.
int exec_program(const std::string& program, const std::vector<std::string>& argv);
