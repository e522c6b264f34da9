#pragma once
#include <cstdint>
#include <string>

class VMusic;

// The music volume at a fade level: volume x fade / 100 in double
// precision, cut toward zero.
int32_t FadedMusicVolume(int32_t musicVolume, float fade);

// One frame of the music cross-fade at 50 per cent per second. With a piece
// asked for, the fade goes down; once it reaches 0 the music stops, the new
// piece below "sfx/" opens and plays repeating, and the request is cleared.
// Without a request a current piece fades up to 100. The volume goes to the
// music service every frame a piece plays or fades; a null service hears
// nothing.
void StepMusicFade(float seconds, int32_t musicVolume, std::string& current, std::string& next, float& fade,
                   VMusic* music);
