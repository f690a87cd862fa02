// STUB: replaced by the real implementation.
#include "launch/command_dispatch.h"
void dispatch_command(Command&) {}
void refresh_menu(int, int, int) {}
void activate_command(const ContentItem&) {}
void activate_context_command(const ContentItem&) {}
