#pragma once
#include "Data/Spline.h"
#include "Data/VAsset.h"

namespace Vantor::Asset
{
// A spline asset; Get("Spline") answers its Spline.
class VAssetSpline : public VAsset
{
public:
    explicit VAssetSpline(const Spline& spline) : m_spline(spline) {}

    bool Clear() override { return false; }
    void* Get(const char* name) override;

private:
    Spline m_spline;
};
}
