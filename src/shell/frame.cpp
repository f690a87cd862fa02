// STUB: replaced by the real implementation.
#include "shell/frame.h"
void per_pass_work() {}
void fade_tick() {}
void slideshow_step() {}
void movement_step() {}
void scroll_step() {}
void draw_frame() {}
void measure_rate() {}
