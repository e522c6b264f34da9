/*
 * Each frame moves the fade level down toward 0 while a new piece is pending, or up toward 100
 * otherwise. The music volume is scaled by that level, and the pieces swap only at silence.
 */
#include "MusicCrossFade.h"

#include "App/VMusic.h"
#include "Math/Clamp.h"
#include "Util/AppPath.h"

namespace
{
constexpr float FadePerSecond = 50.0f;
}

int32_t FadedMusicVolume(int32_t musicVolume, float fade)
{
    // A volume of 80 at fade 33 gives 26.4, which is cut to 26.
    return static_cast<int32_t>(static_cast<double>(musicVolume) * fade / 100.0);
}

void StepMusicFade(float seconds, int32_t musicVolume, std::string& current, std::string& next, float& fade,
                   VMusic* music)
{
    if (next.empty())
    {
        if (current.empty())
            return;
        fade = math::Clamp(fade + seconds * FadePerSecond, 0.0f, 100.0f);
        if (music)
            music->SetVolume(FadedMusicVolume(musicVolume, fade));
        return;
    }
    fade = math::Clamp(fade - seconds * FadePerSecond, 0.0f, 100.0f);
    if (music)
        music->SetVolume(FadedMusicVolume(musicVolume, fade));
    // Clamp makes the fade land exactly on 0, so the exact comparison does trigger the swap.
    if (fade != 0.0f)
        return;
    if (music)
    {
        music->Stop();
        music->Open(AppPath("sfx/%s", next.c_str()));
        music->Play(1);
    }
    current = next;
    next.clear();
}
