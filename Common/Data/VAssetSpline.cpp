/*
 * Hands out its held Spline's address for the name "Spline", and null for any other name.
 */
#include "Data/VAssetSpline.h"

#include "Data/XMLText.h"

namespace Vantor::Asset
{
void* VAssetSpline::Get(const char* name)
{
    if (name != nullptr && QZ::Strings::EqualsNoCase(name, "Spline"))
        return &m_spline;
    return nullptr;
}
}
