#pragma once
// The work of each pass after input: timers, movement, scrolling, the frame and the pass rate.

void per_pass_work();
void fade_tick();
void slideshow_step();
void movement_step();
void scroll_step();
void draw_frame();
void measure_rate();
