#pragma once
// The work of each pass after input: timers, movement, scrolling, the frame and the pass rate.

void per_pass_work();
void fade_tick();
void slideshow_step();
void movement_step();
void scroll_step();
// Composes the whole frame on the screen, rate text included.
void draw_frame();
// The drawing step of a pass: the whole frame, flipped, when anything it is drawn from changed
// (on each of the screen's buffers); otherwise only the new rate text, shown in its rectangle.
void show_frame();
void measure_rate();
