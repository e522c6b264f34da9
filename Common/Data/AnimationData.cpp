/*
 * Builds animations frame by frame and stores them where the index is the animation id.
 */
#include "Data/AnimationData.h"

void AnimationData::AddFrame(const std::string& section, float length)
{
    frames.push_back(AnimationFrame{section, length});
}

int32_t AddAnimation(std::vector<AnimationData>& animations, const AnimationData& data)
{
    animations.push_back(data);
    return static_cast<int32_t>(animations.size() - 1);
}
