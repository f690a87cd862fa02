#pragma once
// The log is the standard error stream. It is written through a buffer, so that a listing of a
// hundred thousand items costs milliseconds rather than a system call a line; flush_log hands
// what is buffered on at least once a pass, and before the front-end waits for input in a dialog
// or the keyboard, runs a utility or is replaced by a program. exit() flushes it too.
void buffer_log();
void flush_log();
// Between the two, nothing reaches the log: a step that repeats what the log already told (the
// listings a resumed start-up lists again) stays out of it. An error of the standard output stream
// still shows.
void mute_log();
void unmute_log();
