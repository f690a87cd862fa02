#pragma once
// osk_quillmate.xml: the layouts of the on-screen keyboard.

// Start-up stage 11: reads the keyboard file of the skin directory into model.keyboard.
void load_keyboard();
