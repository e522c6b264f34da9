/*
 * Exports one sound module, built on the first call over its own waveOut output.
 */
#include "Audio/WaveOutFeeder.h"
#include "Brenmoor/SoundModule.h"

extern "C" __declspec(dllexport) VSound* GetInterface()
{
    static WaveOutFeeder output("BrenmoorFeeder");
    static SoundModule sound(output);
    return &sound;
}
