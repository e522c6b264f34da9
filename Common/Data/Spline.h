#pragma once
#include "Data/SplinePoint.h"
#include "Util/Vector3.h"

#include <cstdint>
#include <vector>

namespace QZ::Strings
{
class XMLElement;
}

// A curve through control points.
class Spline
{
public:
    Spline() = default;

    // Fills the points from the "Point" children of a "Spline" element;
    // the points are emptied first in any case.
    bool ParseXML(const QZ::Strings::XMLElement* element);
    // Inserts an adjusted copy in front of the point at the index, or at
    // the end for an index not below the count; answers its index.
    uint32_t InsertPoint(const SplinePoint& point, uint32_t index);

    std::vector<SplinePoint> points;
    std::vector<Vector3> samples;
    bool samplesFlag = true;
};
