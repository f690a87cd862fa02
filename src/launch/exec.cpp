// STUB: replaced by the real implementation.
#include "launch/exec.h"
void exec_program(const std::string&, const std::vector<std::string>&) {}
