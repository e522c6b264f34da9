#pragma once

// Plays the sound "Menu" once on the application's sound service; a missing
// sound plays handle 0.
void PlayMenuSound();
