#pragma once
#include "Data/AnimationFrame.h"

#include <cstdint>
#include <string>
#include <vector>

// The frames of an animation in playing order.
class AnimationData
{
public:
    AnimationData() = default;

    void AddFrame(const std::string& section, float length);

    bool flag = false;
    std::vector<AnimationFrame> frames;
};

// Appends a copy to the list; answers its index, the animation id.
int32_t AddAnimation(std::vector<AnimationData>& animations, const AnimationData& data);
