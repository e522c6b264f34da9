/*
 * Holds the single do-nothing music object, a function-local static built on the first call to
 * Instance.
 */
#include "App/VNullMusic.h"

VNullMusic& VNullMusic::Instance()
{
    static VNullMusic music;
    return music;
}
