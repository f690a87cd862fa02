// STUB: replaced by the real implementation.
#include "content/group_opening.h"
void open_group(int, int) {}
void activate_group(const ContentItem&) {}
void activate_bookmark(const ContentItem&) {}
