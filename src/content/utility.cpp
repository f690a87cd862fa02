// STUB: replaced by the real implementation.
#include "content/utility.h"
int run_utility(const std::vector<std::string>&) { return -1; }
