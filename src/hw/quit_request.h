#pragma once
// A request from outside to end the front-end: SIGTERM (a console's shutdown sends it, waits,
// then kills), SIGINT (Ctrl+C in the terminal), the window closed, or Escape on the desktop.
// Once made it stands until the process ends: every loop that waits for the user (the main loop,
// a dialog, the keyboard) and every long piece of work (a folder scan) looks at it and gives way.

// Start-up, before SDL starts: SIGTERM and SIGINT make the request. SDL leaves handlers it finds
// in place, so its own (which only queue a quit event) never replace these.
void install_quit_signals();
void request_quit();
bool quit_requested();
