#pragma once
// The work of each pass after input: timers, movement, scrolling, the frame and the pass rate.

void per_pass_work();
void fade_tick();
void slideshow_step();
void movement_step();
// One scroll step of the current menu toward its selection. A selection more than a window away
// (a wrap, a page, a jump) is first brought to a window's length off at once, and only that last
// window is animated. A step moves by its distance's speed (10, 5, 3 or 1 pixels), but never by
// less than the scroll's start distance over kScrollPasses, so that every scroll lands within
// that many passes; a move of one row of up to kScrollPasses pixels keeps its speeds as they are.
inline constexpr int kScrollPasses = 24;
void scroll_step();
// Composes the whole frame on the screen, rate text included.
void draw_frame();
// The drawing step of a pass: the whole frame, flipped, when anything it is drawn from changed
// (on each of the screen's buffers); otherwise only the new rate text, shown in its rectangle.
void show_frame();
// After a frame that memory did not suffice for, which may be half drawn and may have stopped
// inside a pass composing only its changed rectangles: what is kept of the last frame no longer
// tells what the screen shows, and the next frame is composed whole.
void forget_shown_frame();
void measure_rate();
