/*
 * Builds a spline's point list from XML and inserts points after adjusting each one's second
 * control point.
 */
#include "Data/Spline.h"

#include "Data/XMLElement.h"
#include "Data/XMLElementIterator.h"
#include "Util/TextConversions.h"

#include <limits>

using QZ::Strings::XMLElement;
using QZ::Strings::XMLElementIterator;

bool Spline::ParseXML(const XMLElement* element)
{
    points.clear();
    if (element == nullptr || element->Type() != "Spline")
        return false;
    for (XMLElementIterator it = element->FirstChild(); it != XMLElementIterator::End(); it = it.Next())
    {
        if (it->Type() != "Point")
            continue;
        SplinePoint point;
        // Only X and Y come from the file, and Z is always set to 0. The maximum index makes
        // InsertPoint append, so the points keep document order.
        point.position = Vector3(StringToFloat(it->Attribute("X")), StringToFloat(it->Attribute("Y")), 0);
        point.control1 =
            Vector3(StringToFloat(it->Attribute("ControlX1")), StringToFloat(it->Attribute("ControlY1")), 0);
        point.control2 =
            Vector3(StringToFloat(it->Attribute("ControlX2")), StringToFloat(it->Attribute("ControlY2")), 0);
        InsertPoint(point, std::numeric_limits<uint32_t>::max());
    }
    return true;
}

uint32_t Spline::InsertPoint(const SplinePoint& point, uint32_t index)
{
    SplinePoint q = point;
    // Align runs first, then equalLength. With position (0,0), control1 (-2,0) and control2 (0,5),
    // align gives (5,0), and equalLength then gives (2,0).
    if (q.align)
    {
        float distance = (q.control2 - q.position).Length();
        q.control2 = q.position + (q.position - q.control1).Normalized() * distance;
    }
    if (q.equalLength)
    {
        float distance = (q.position - q.control1).Length();
        q.control2 = q.position + (q.control2 - q.position).Normalized() * distance;
    }
    if (index < points.size())
    {
        points.insert(points.begin() + index, q);
        return index;
    }
    points.push_back(q);
    return static_cast<uint32_t>(points.size() - 1);
}
