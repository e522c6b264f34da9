#pragma once
#include "Util/Point.h"
#include "World/Layer.h"
#include "World/ObjectList.h"

#include <map>
#include <unordered_map>
#include <vector>

namespace QZ::Gamebase
{
class LayerObject;

// A layer that files its objects in square sections of 640 pixels and owns
// the objects in its lists. An object is filed in at most one section.
class ObjectLayer : public Layer
{
public:
    using Section = ObjectList<LayerObject>;

    ObjectLayer() = default;
    ~ObjectLayer() override;

    ObjectLayer* AsObjectLayer() override { return this; }

    // Files the object in the section of its position; one filed elsewhere
    // moves there, one filed there already stays where it is.
    void AddObject(LayerObject* object);
    void AddObjectFront(LayerObject* object);
    // Takes the object out of whatever section holds it.
    void RemoveObject(LayerObject* object);
    // Only when that section holds it.
    void RemoveObjectFromSection(const Point& section, LayerObject* object);
    // Moves the position; a spawner is re-filed when its section changes.
    void MoveObject(LayerObject* object, const Point& delta);
    LayerObject* FindObject(const std::string& name) const;
    bool ObjectsAt(const Point& position, std::vector<LayerObject*>& found) const;
    bool IsFiled(const LayerObject* object) const;

    // A coordinate past the position limit counts as the limit, so that no
    // section is made that no position within it reaches.
    Point SectionOf(const LayerObject* object) const;
    static Point SectionOfPosition(const Point& position);
    int32_t SectionWidth() const { return SectionSize; }
    int32_t SectionHeight() const { return SectionSize; }

    // The list of a section, or null when the layer has none for it.
    Section* SectionList(const Point& section);
    const std::map<Point, Section>& Sections() const { return m_sections; }

    // Deletes every filed object and empties the sections.
    void DeleteObjects();

    static constexpr int32_t SectionSize = 640;
    // Positions of objects stay within this distance of the origin.
    static constexpr int32_t PositionLimit = 1 << 30;

private:
    void File(LayerObject* object, bool front);

    std::map<Point, Section> m_sections;
    std::unordered_map<const LayerObject*, Point> m_filed;
};
}
