/*
 * Runs every actor's per-frame time through Move and Tick, with the frame time split exactly at
 * tick boundaries. It also tracks the tile flags under the actor and resolves its animation or
 * still image. Update drives the loop and then checks triggers. HandleMessage refreshes tileFlags
 * after each move, and Move reads tileFlags for flow drift. SetAnimation and SetImage each clear
 * the other's name, so PictureSection picks whichever was set last.
 */
#include "Actors/DObject.h"

#include "Actors/GameTileFlags.h"
#include "Actors/Human.h"
#include "Quellon2013.h"
#include "Data/AnimationAdvance.h"
#include "World/JREngine.h"
#include "World/ObjectEvent.h"
#include "World/TileLayer.h"

#include <algorithm>
#include <cmath>

void DObject::Update(JREngine& engine, float seconds)
{
    // Non-finite time becomes 0 and negative time skips the loop, so neither moves nor ticks
    // anything, but triggers are still checked.
    float rest = std::isfinite(seconds) ? std::min(seconds, LongestUpdate) : 0.0f;
    while (rest > 0)
    {
        // Example: accumulator 0.03 and rest 0.04 reach the 0.05 tick, so this branch is skipped.
        // The else moves 0.02, ticks, then comes back here to move the last 0.02.
        if (tickAccumulator + rest < TickLength)
        {
            Move(engine, rest);
            tickAccumulator += rest;
            rest = 0;
        }
        else
        {
            const float step = TickLength - tickAccumulator;
            Move(engine, step);
            rest -= step;
            tickAccumulator = 0;
            // The tick runs only after the move that lands exactly on the boundary, so decisions
            // see the position at tick time.
            Tick(engine);
        }
    }
    // Runs once per Update, after all moves and ticks of the frame.
    engine.Map().CheckTriggers(this);
}

void DObject::HandleMessage(JREngine& engine, ObjectEvent& event)
{
    if (event.kind == ObjectEventKind::Moved)
    {
        engine.CheckObjectCollisions(this, GetRect(), 0);
        // Only the kept bits (flows and water) are stored, so changes in other tile bits never
        // count as a change.
        const uint32_t flags = TileFlagsUnder(engine, GameTileFlag::Kept);
        if (flags != tileFlags)
        {
            // Only a water change re-picks the run animation. A flow change just alters the drift
            // in the next Move.
            const bool waterChanged = ((flags ^ tileFlags) & GameTileFlag::Water) != 0;
            tileFlags = flags;
            if (waterChanged)
            {
                if (Human* human = Human::Of(this))
                    human->SetRunAnimation();
            }
        }
    }
    GameObject::HandleMessage(engine, event);
}

void DObject::Move(JREngine& engine, float seconds)
{
    if (!animationName.empty())
        AdvanceAnimation(engine.Animations(), animationPos, seconds * 1000);
    if (!noFlow)
    {
        // Read once, so all four tests use the same flags even if a move below updates tileFlags.
        // Opposite flow bits cancel when both moves go through.
        const uint32_t flags = tileFlags;
        const float step = FlowSpeed * seconds;
        if (flags & GameTileFlag::FlowDown)
            engine.MoveObject(this, 0, step);
        if (flags & GameTileFlag::FlowRight)
            engine.MoveObject(this, step, 0);
        if (flags & GameTileFlag::FlowLeft)
            engine.MoveObject(this, -step, 0);
        if (flags & GameTileFlag::FlowUp)
            engine.MoveObject(this, 0, -step);
    }
    // Zero means unlimited. Once the lifetime reaches zero or below it stays there, so removal is
    // flagged only once.
    if (lifetime > 0)
    {
        lifetime -= seconds;
        if (lifetime <= 0)
            removeFlag = true;
    }
}

void DObject::Tick(JREngine&) {}

uint32_t DObject::TileFlagsUnder(JREngine& engine, uint32_t mask) const
{
    QZ::Gamebase::TileLayer* layer = engine.MainLayer();
    // Without a layer, or with degenerate tile sizes that would divide by zero, nothing is under
    // the actor.
    if (!layer || layer->tileWidth < 1 || layer->tileHeight < 1)
        return 0;
    const Rect r = GetRect();
    // 64 bits: a rectangle at the edge of the position range must not wrap.
    const int64_t firstColumn = int64_t(r.left) / layer->tileWidth;
    // Right and bottom are exclusive. Example: width 32, left 30, right 64 gives columns 0 and 1,
    // since 63 / 32 is 1.
    const int64_t lastColumn = (int64_t(r.right) - 1) / layer->tileWidth;
    const int64_t firstRow = int64_t(r.top) / layer->tileHeight;
    const int64_t lastRow = (int64_t(r.bottom) - 1) / layer->tileHeight;
    // An empty rectangle, e.g. left = right = 32, gives first column 1 and last column 0, and so
    // reads no tiles.
    if (firstColumn > lastColumn || firstRow > lastRow)
        return 0;
    const int64_t columns = layer->GridWidth(), rows = layer->GridHeight();
    uint32_t result = 0;
    // Cells outside the grid read as tile 0; they count once.
    if (firstColumn < 0 || firstRow < 0 || lastColumn >= columns || lastRow >= rows)
        result |= engine.TileFlags(0);
    for (int64_t column = std::max<int64_t>(firstColumn, 0); column <= std::min(lastColumn, columns - 1); ++column)
    {
        for (int64_t row = std::max<int64_t>(firstRow, 0); row <= std::min(lastRow, rows - 1); ++row)
        {
            const uint16_t value = layer->Field(column, row);
            // Empty cells add no flags. Tile 0 only counts through the out-of-grid rule above.
            if (value != QZ::Gamebase::TileLayer::EmptyCell)
                result |= engine.TileFlags(value);
        }
    }
    // The mask is applied last, so callers pick which of the gathered bits they see.
    return result & mask;
}

void DObject::SetAnimation(const std::string& name)
{
    // The image is cleared even when the animation name is unchanged, so PictureSection returns to
    // the animation.
    imageName.clear();
    if (animationName == name)
        return;
    animationName = name;
    Quellon2013* frame = Quellon2013::Instance();
    // Without the application object the animation starts from a zero position.
    animationPos = frame ? frame->AnimationPos(name.c_str()) : ::AnimationPos(0);
}

void DObject::SetImage(const std::string& name)
{
    animationName.clear();
    imageName = name;
}

ImageSection DObject::PictureSection() const
{
    Quellon2013* frame = Quellon2013::Instance();
    if (!frame)
        return ImageSection();
    // A non-empty animation name wins over the image name.
    if (!animationName.empty())
        return frame->AnimationSection(animationPos);
    return frame->Section(imageName.c_str());
}
