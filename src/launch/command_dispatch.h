#pragma once
// Carrying out the commands of menus and context menus.
#include "config/config_records.h"
#include "listing/content_item.h"

// Logs the command, carries out the operation its id names and logs it again. The command handed
// is the caller's copy, left as it now shows (after a "VIEW", the label and thumbnail of the mode
// it chose); the records it was copied from stay as loaded.
void dispatch_command(Command& command);
// Activation of FT_Command and FT_MenuCommand items.
void activate_command(const ContentItem& item);
// Activation of FT_ContextCommand items.
void activate_context_command(const ContentItem& item);
// The context menu slides out and the layer it was opened from has the focus again, as on Back.
void close_context_menu();
