#pragma once
#include "Data/AnimationData.h"
#include "Data/AnimationPos.h"

#include <string>
#include <vector>

// Plays the position forward by the elapsed milliseconds, looping the
// animation; a frame of length 0 or less holds it. Answers the section of
// the frame the position stands on, or "" for an unknown animation or one
// without frames. A negative or non-finite time changes nothing.
std::string AdvanceAnimation(const std::vector<AnimationData>& animations, AnimationPos& pos, float elapsed);
