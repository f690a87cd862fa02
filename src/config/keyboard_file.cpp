// STUB: replaced by the real implementation.
#include "config/keyboard_file.h"
void load_keyboard() {}
