/*
 * Holds the single do-nothing sound object, a function-local static built on the first call to
 * Instance.
 */
#include "App/VNullSound.h"

VNullSound& VNullSound::Instance()
{
    static VNullSound sound;
    return sound;
}
