#pragma once
// The prompt table of the running front-end: questions go to the skinned dialog, texts to the
// on-screen keyboard, both on the screen and with the skin's Dialog record.

// Start-up: fills model.prompts.
void install_prompts();
