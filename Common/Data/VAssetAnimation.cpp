/*
 * Answers named parts of an animation asset, comparing names without regard to letter case. The id
 * travels as the pointer value itself, and IDFromPointer reads it back.
 */
#include "Data/VAssetAnimation.h"

#include "Data/XMLText.h"

namespace Vantor::Asset
{
void* VAssetAnimation::Get(const char* name)
{
    if (name == nullptr)
        return nullptr;
    if (QZ::Strings::EqualsNoCase(name, "Animation"))
        return &m_data;
    if (QZ::Strings::EqualsNoCase(name, "AnimationID"))
        return reinterpret_cast<void*>(static_cast<intptr_t>(m_animationID));
    return nullptr;
}
}
