/*
 * Plays the menu sound; without an application or a sound service it does nothing.
 */
#include "States/MenuSound.h"

#include "Quellon2013.h"

#include "App/VSound.h"

void PlayMenuSound()
{
    Quellon2013* application = Quellon2013::Instance();
    if (!application)
        return;
    if (VSound* sound = application->SoundService())
        sound->Play(application->Sound("Menu"), 0);
}
