#pragma once
// quillmate --check-skin [NAME]: the skin checked without a window.
#include <string>

// Checks the skin NAME of the base directory (the configured skin when NAME is empty), prints one
// line per problem and a summary on the standard output stream and returns the exit status: 0
// without a problem, 1 otherwise.
int run_skin_check(const std::string& name);
