/*
 * Exports one lasting music module; its output is built first, so it is destroyed after the module
 * that refers to it.
 */
#include "Audio/WaveOutFeeder.h"
#include "Lisvane/MusicModule.h"

extern "C" __declspec(dllexport) VMusic* GetInterface()
{
    static WaveOutFeeder output("LisvaneFeeder");
    static MusicModule music(output);
    return &music;
}
