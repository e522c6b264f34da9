#pragma once
#include "Data/AnimationData.h"
#include "Data/VAsset.h"

#include <cstdint>

namespace Vantor::Asset
{
// An animation asset: Get("Animation") answers its AnimationData and
// Get("AnimationID") the animation id itself, carried in the pointer.
class VAssetAnimation : public VAsset
{
public:
    explicit VAssetAnimation(const AnimationData& data) : m_data(data) {}

    bool Clear() override { return false; }
    void* Get(const char* name) override;

    int32_t AnimationID() const { return m_animationID; }
    void SetAnimationID(int32_t id) { m_animationID = id; }
    // The id as Get("AnimationID") answers it.
    static int32_t IDFromPointer(const void* answer)
    {
        return static_cast<int32_t>(reinterpret_cast<intptr_t>(answer));
    }

private:
    AnimationData m_data;
    int32_t m_animationID = 0;
};
}
