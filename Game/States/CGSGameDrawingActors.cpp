/*
 * Draws the world's objects over a layer scrolled by (x, y). Each object is placed at its position
 * plus its display offset, and debug mode adds a frame around each object.
 */
#include "States/CGSGameDrawing.h"

#include "App/Frame/CVFrameApp.h"
#include "App/VRenderer.h"
#include "World/GameObject.h"
#include "World/JREngine.h"
#include "World/ObjectEvent.h"

void GameDrawing::DrawObjects(CVFrameApp& application, VRenderer& renderer, JREngine& world, int64_t x,
                              int64_t y, bool debug)
{
    for (QZ::Gamebase::GameObject* object : world.Objects())
    {
        // A self-drawing object gets the scroll as a negated point in its event and places itself.
        if (object->drawsItself)
            world.SendEvent(object, ObjectEvent(ObjectEventKind::DrawYourself, Point(int32_t(-x), int32_t(-y))));
        else
        {
            // An empty animation name means a static image looked up by name; otherwise the
            // object's animation position picks the frame.
            const ImageSection section = object->animationName.empty()
                                             ? application.Section(object->imageName.c_str())
                                             : application.AnimationSection(object->animationPos);
            renderer.DrawSection(int64_t(object->position.x) + object->displayOffset.x - x,
                                 int64_t(object->position.y) + object->displayOffset.y - y, section, 0xFFFFFFFF, -1,
                                 -1, -1, 0.0f);
        }
        if (debug)
        {
            // The debug frame is drawn untextured, so texture slot 0 is cleared first.
            renderer.SetTexture(0, nullptr);
            const Rect rect = object->GetRect();
            renderer.DrawFrameBox(Point(int32_t(rect.left - x), int32_t(rect.top - y)), rect.Size(),
                                  GameDrawing::DebugFrameColour, 0.0f);
        }
    }
}
