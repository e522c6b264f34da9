/*
 * Moves game objects through the main tile layer and decides what stops them. MoveObject,
 * MoveObjectPixels and MoveObjectUnchecked turn a requested offset into whole-pixel steps, and the
 * first and last keep the sub-pixel fraction in the object's remainders. MoveObject and
 * MoveObjectPixels test steps through IsBlocked, which reads tiles and then asks other active
 * objects through CheckObjectCollisionsInRect. Collision questions go to installed hooks: the
 * standing filter, the collision filter and the collision handler. Any hook or event may delete an
 * object, so each step checks Dying again and stops early. ShiftObject carries riders along and
 * uses m_carrying so that a ring of riders moves only once per step.
 */
#include "Util/DebugLog.h"
#include "World/GameObject.h"
#include "World/JREngine.h"
#include "World/TileLayer.h"

#include <algorithm>
#include <cmath>

using namespace QZ::Gamebase;

namespace
{
// Maps a direction to the tile flag that stops motion that way. Direction::None gets the mask 0xF,
// and an unknown direction gets 0, so no tile flag blocks it.
uint32_t TileMask(int32_t direction)
{
    switch (direction)
    {
    case Direction::Right: return TileFlag::BlocksRight;
    case Direction::Left: return TileFlag::BlocksLeft;
    case Direction::Down: return TileFlag::BlocksDown;
    case Direction::Up: return TileFlag::BlocksUp;
    case Direction::None: return 0xF;
    default: return 0;
    }
}

// Pixels a position may still move before it leaves the allowed range.
double Room(int32_t position, double delta)
{
    const double limit = JREngine::PositionLimit;
    // Clamps the delta so that position + delta stays within ±limit. For example, a position 3
    // below the limit asked to move 10 gets 3. The sum is done in double, so it cannot overflow
    // int32.
    return std::clamp(delta, -limit - position, limit - position);
}

// Distance from v to the next multiple of size in the direction of step;
// 0 when v is on one.
int64_t ToBoundary(int64_t v, int64_t size, int step)
{
    // The second modulo makes a negative remainder positive. With size 32, v = 70 gives r = 6: 26
    // to the next boundary ahead and 6 behind. v = -5 gives r = 27: 5 ahead and 27 behind.
    int64_t r = ((v % size) + size) % size;
    if (r == 0)
        return 0;
    return step > 0 ? size - r : r;
}

// Plain % keeps the sign of v, so a negative v gives a negative result. Callers only compare the
// result with 0, where the sign does not matter.
int64_t Mod(int64_t v, int64_t size)
{
    return v % size;
}

// The cells under pixels first to last (divided toward zero) along one axis
// of a grid of count cells. Every cell outside the grid reads as tile 0, so
// those before the grid are visited as one, at -1, and those after it as
// one, at count; Cell names the tested cell nearest the grid for them.
struct Span
{
    // Division truncates toward zero. With size 32, pixels -70..40 give cells -2..1, and pixel -1
    // lands in cell 0.
    Span(int64_t firstPixel, int64_t lastPixel, int64_t size, int64_t count)
        : m_first(firstPixel / size), m_last(lastPixel / size), m_count(count)
    {
    }
    int64_t First() const { return std::clamp<int64_t>(m_first, -1, m_count); }
    int64_t Last() const { return std::clamp<int64_t>(m_last, -1, m_count); }
    // A position inside the grid is its own cell. At -1 this gives m_last when the whole span lies
    // before the grid. At count it gives m_first when the span lies after it. For example, with
    // count 10, a span over cells 12..15 is read once, as cell 12.
    int64_t Cell(int64_t at) const
    {
        if (at < 0)
            return std::min<int64_t>(m_last, -1);
        return at >= m_count ? std::max(m_first, m_count) : at;
    }

private:
    int64_t m_first, m_last, m_count;
};
}

// Returns the BlockedSide bits of every side that stopped the move, and 0 when nothing moves.
// Fractions build up in remainderX/Y, so repeated calls with dx 0.25 move one pixel every fourth
// call.
uint32_t JREngine::MoveObject(GameObject* o, float dx, float dy)
{
    if (!o || !m_mainLayer || Dying(o))
        return 0;
    if (!std::isfinite(dx) || !std::isfinite(dy))
    {
        DebugLogError("JREngine::MoveObject: move by (%g, %g) ignored", dx, dy);
        return 0;
    }
    Busy busy(*this);
    const int64_t tw = m_mainLayer->tileWidth, th = m_mainLayer->tileHeight;
    // rx and ry hold the pixels still to move, including the old fraction. The loop runs until
    // both lie in [0, 1). A negative value moves a whole pixel back: rx = -0.4 moves one pixel
    // left and leaves 0.6.
    double rx = o->remainderX + Room(o->position.x, dx);
    double ry = o->remainderY + Room(o->position.y, dy);
    Rect r = o->GetRect();
    Point change;
    uint32_t blocked = 0;
    // One pixel along an axis, tested only at a tile boundary; false when
    // the test's callbacks deleted the object, which ends the move there.
    const auto step = [&](bool atBoundary, const Rect& strip, int32_t direction, int32_t sx, int32_t sy, double& rest,
                          uint32_t side) {
        // A pixel whose leading edge is not on a tile boundary is taken with no test at all, of
        // tiles or of objects.
        const bool stop = atBoundary && IsBlocked(o, strip, direction);
        if (Dying(o))
            return false;
        if (stop)
        {
            // Zeroing the rest ends this axis for the move and drops its fraction, so a blocked
            // axis starts the next call from 0.
            rest = 0;
            blocked |= side;
            return true;
        }
        r.Offset(sx, sy);
        m_mainLayer->MoveObject(o, Point(sx, sy));
        // One of sx and sy is 0, so this takes exactly one pixel off the axis that moved.
        rest -= sx + sy;
        change += Point(sx, sy);
        return true;
    };
    while (rx >= 1 || rx < 0 || ry >= 1 || ry < 0)
    {
        // Between tile boundaries nothing is tested: every axis that still
        // moves goes as many whole rounds at once as it stays inside.
        int64_t free = INT64_MAX;
        // Example: tw 32, r.right 70 and rx 5.5 give min(5, 26) = 5, a jump of 5 pixels. When both
        // axes move, the smaller bound is used for both, so the jump is diagonal and each axis
        // loses the same count.
        if (rx >= 1)
            free = std::min<int64_t>({free, int64_t(rx), ToBoundary(r.right, tw, 1)});
        else if (rx < 0)
            free = std::min<int64_t>({free, int64_t(std::ceil(-rx)), ToBoundary(r.left, tw, -1)});
        if (ry >= 1)
            free = std::min<int64_t>({free, int64_t(ry), ToBoundary(r.bottom, th, 1)});
        else if (ry < 0)
            free = std::min<int64_t>({free, int64_t(std::ceil(-ry)), ToBoundary(r.top, th, -1)});
        // A free of 0 or 1 (an edge on a boundary, or one pixel left) goes through the
        // single-pixel steps below, which are the only ones that can test.
        if (free > 1)
        {
            const int32_t sx = rx >= 1 ? int32_t(free) : rx < 0 ? -int32_t(free) : 0;
            const int32_t sy = ry >= 1 ? int32_t(free) : ry < 0 ? -int32_t(free) : 0;
            r.Offset(sx, sy);
            m_mainLayer->MoveObject(o, Point(sx, sy));
            rx -= sx;
            ry -= sy;
            change += Point(sx, sy);
            continue;
        }
        // Each strip is the one-pixel column or row just past the leading edge. For right and down
        // it starts at r.right or r.bottom; for left and up it starts one pixel before r.left or
        // r.top. Each round takes x first, then y.
        if (rx >= 1 && !step(Mod(r.right, tw) == 0, Rect(r.right, r.top, 1, r.Height()), Direction::Right, 1, 0, rx,
                             BlockedSide::Right))
            return blocked;
        if (rx < 0 && !step(Mod(r.left, tw) == 0, Rect(r.left - 1, r.top, 1, r.Height()), Direction::Left, -1, 0, rx,
                            BlockedSide::Left))
            return blocked;
        if (ry >= 1 && !step(Mod(r.bottom, th) == 0, Rect(r.left, r.bottom, r.Width(), 1), Direction::Down, 0, 1, ry,
                             BlockedSide::Bottom))
            return blocked;
        if (ry < 0 && !step(Mod(r.top, th) == 0, Rect(r.left, r.top - 1, r.Width(), 1), Direction::Up, 0, -1, ry,
                            BlockedSide::Top))
            return blocked;
    }
    // Both values now lie in [0, 1) and are kept for the next call.
    o->remainderX = float(rx);
    o->remainderY = float(ry);
    // A single Moved event carries the total change, and it is sent only if some pixel was taken.
    if (change != Point())
        SendEvent(o, ObjectEvent(ObjectEventKind::Moved, change));
    return blocked;
}

// Moves by the whole part at once, with no tile or object tests, and always returns 0.
uint32_t JREngine::MoveObjectUnchecked(GameObject* o, float dx, float dy)
{
    if (!o || !m_mainLayer || Dying(o))
        return 0;
    if (!std::isfinite(dx) || !std::isfinite(dy))
    {
        DebugLogError("JREngine::MoveObjectUnchecked: move by (%g, %g) ignored", dx, dy);
        return 0;
    }
    double rx = o->remainderX + Room(o->position.x, dx);
    double ry = o->remainderY + Room(o->position.y, dy);
    // floor keeps the remainders in [0, 1). For example, rx = -0.25 moves -1 and keeps 0.75.
    const double wx = std::floor(rx), wy = std::floor(ry);
    o->remainderX = float(rx - wx);
    o->remainderY = float(ry - wy);
    const Point change{int32_t(wx), int32_t(wy)};
    if (change != Point())
    {
        m_mainLayer->MoveObject(o, change);
        SendEvent(o, ObjectEvent(ObjectEventKind::Moved, change));
    }
    return 0;
}

// Unlike MoveObject, this tests every pixel against objects; IsBlocked still reads tiles only at
// boundaries. Each pixel goes through ShiftObject, so riders are carried and a Moved event is sent
// per pixel, besides the summary event at the end.
uint32_t JREngine::MoveObjectPixels(GameObject* o, int32_t dx, int32_t dy)
{
    if (!o || !m_mainLayer || Dying(o))
        return 0;
    Busy busy(*this);
    dx = int32_t(Room(o->position.x, dx));
    dy = int32_t(Room(o->position.y, dy));
    // The section before the move is stored in m_pendingMoves at the end. The count check below
    // keeps only the first record per object until ApplyPendingMoves runs.
    const Point section = m_mainLayer->SectionOf(o);
    Rect r = o->GetRect();
    Point change;
    uint32_t blocked = 0;
    // One step: the test, then the shift; either may delete the object,
    // which ends the move.
    const auto step = [&](const Rect& strip, int32_t direction, int32_t sx, int32_t sy, int32_t& rest,
                          uint32_t side) {
        const bool stop = IsBlocked(o, strip, direction);
        if (Dying(o))
            return false;
        if (stop)
        {
            rest = 0;
            blocked |= side;
            return true;
        }
        r.Offset(sx, sy);
        ShiftObject(o, sx, sy);
        rest -= sx + sy;
        change += Point(sx, sy);
        // ShiftObject's events and riders may also delete the object, so the object is checked
        // after the shift as well.
        return !Dying(o);
    };
    while (dx != 0 || dy != 0)
    {
        if (dx > 0 && !step(Rect(r.right, r.top, 1, r.Height()), Direction::Right, 1, 0, dx, BlockedSide::Right))
            return blocked;
        if (dx < 0 && !step(Rect(r.left - 1, r.top, 1, r.Height()), Direction::Left, -1, 0, dx, BlockedSide::Left))
            return blocked;
        if (dy > 0 && !step(Rect(r.left, r.bottom, r.Width(), 1), Direction::Down, 0, 1, dy, BlockedSide::Bottom))
            return blocked;
        if (dy < 0 && !step(Rect(r.left, r.top - 1, r.Width(), 1), Direction::Up, 0, -1, dy, BlockedSide::Top))
            return blocked;
    }
    if (change != Point())
        SendEvent(o, ObjectEvent(ObjectEventKind::Moved, change));
    if (!Dying(o) && !m_pendingMoves.count(o))
        m_pendingMoves.emplace(o, section);
    return blocked;
}

// Changes the position directly and sends Moved. It then moves each rider by the same amount and
// finally checks again what the object stands on.
void JREngine::ShiftObject(GameObject* o, int32_t dx, int32_t dy)
{
    if (!o || Dying(o))
        return;
    Busy busy(*this);
    o->position += Point(dx, dy);
    SendEvent(o, ObjectEvent(ObjectEventKind::Moved, Point(dx, dy)));
    if (Dying(o))
        return;
    // Each rider is carried once per step, so a cycle of riders ends.
    if (!o->riders.empty())
    {
        // m_carrying holds each object whose riders are being moved in the current chain. A rider
        // already in it is skipped, so when A carries B and B carries A, the chain stops at B.
        m_carrying.insert(o);
        // The riders are copied first because moving them may change o->riders.
        std::vector<GameObject*> riders(o->riders.begin(), o->riders.end());
        for (GameObject* rider : riders)
        {
            if (!m_carrying.count(rider) && !Dying(rider))
                MoveObjectPixels(rider, dx, dy);
            if (Dying(o))
                break;
        }
        m_carrying.erase(o);
        if (Dying(o))
            return;
    }
    // The one-pixel row under the moved object is checked downward. That check sends the standing
    // events if the support has changed.
    if (o->standingOn)
    {
        const Rect r = o->GetRect();
        CheckObjectCollisionsInRect(o, Rect(r.left, r.bottom, r.Width(), 1), Direction::Down);
    }
}

// Asks whether the object's rectangle, offset by (dx, dy), is blocked in that direction, without
// moving the object. A null or dying object gives false.
bool JREngine::TestMove(GameObject* o, int32_t dx, int32_t dy, int32_t direction)
{
    if (!o || Dying(o))
        return false;
    Rect r = o->GetRect();
    return IsBlocked(o, r.Offset(dx, dy), direction);
}

// t is the strip beside the object's edge. Tiles count only when that edge lies on a tile boundary
// (always for Direction::None); objects are tested every time.
bool JREngine::IsBlocked(GameObject* o, const Rect& t, int32_t d)
{
    if (!o || !m_mainLayer || Dying(o))
        return false;
    Busy busy(*this);
    const int64_t tw = m_mainLayer->tileWidth, th = m_mainLayer->tileHeight;
    bool blocked = false;
    // For Right with tw 32, the strip starts at r.right, so t.right - 1 equals r.right. Tiles are
    // read when r.right is 64 but not when it is 65.
    const bool onBoundary = (d == Direction::Up && Mod(int64_t(t.top) + 1, th) == 0) ||
                            (d == Direction::Right && Mod(int64_t(t.right) - 1, tw) == 0) ||
                            (d == Direction::Left && Mod(int64_t(t.left) + 1, tw) == 0) ||
                            (d == Direction::Down && Mod(int64_t(t.bottom) - 1, th) == 0) || d == Direction::None;
    if (onBoundary)
    {
        // Each cell under the strip is asked in turn. Cells outside the grid collapse into one
        // read per side, as Span describes.
        const uint32_t mask = TileMask(d);
        const Span columns(t.left, int64_t(t.right) - 1, tw, m_mainLayer->GridWidth());
        const Span rows(t.top, int64_t(t.bottom) - 1, th, m_mainLayer->GridHeight());
        for (int64_t c = columns.First(); c <= columns.Last(); ++c)
        {
            const int64_t column = columns.Cell(c);
            for (int64_t r = rows.First(); r <= rows.Last(); ++r)
            {
                const int64_t row = rows.Cell(r);
                const uint16_t value = m_mainLayer->Field(column, row);
                if (value == TileLayer::EmptyCell)
                    continue;
                // When the handler answers, its result replaces the tile's flags for that cell.
                // When it declines or is absent, the flags are tested against the mask.
                bool handled = false;
                if (m_tileMoveHandler)
                {
                    TileMoveEvent event;
                    event.object = o;
                    event.tileValue = value;
                    event.direction = d;
                    event.tilePosition = Point(int32_t(column), int32_t(row));
                    const bool answered = m_tileMoveHandler(event);
                    // The handler may delete the object; the answer found so far is returned at
                    // once.
                    if (Dying(o))
                        return blocked;
                    if (answered)
                    {
                        handled = true;
                        if (event.result & TileMoveResult::Blocks)
                            blocked = true;
                        // WriteBack stores whatever tile value the handler left in the event.
                        if (event.result & TileMoveResult::WriteBack)
                            m_mainLayer->SetField(column, row, uint16_t(event.tileValue));
                        if (event.result & TileMoveResult::Touches)
                        {
                            SendEvent(o, ObjectEvent(ObjectEventKind::Touched, o->position));
                            if (Dying(o))
                                return blocked;
                        }
                    }
                }
                if (!handled && (TileFlags(value) & mask))
                    blocked = true;
            }
        }
    }
    // Objects are asked even when tiles already block, and a block from objects returns true.
    if (CheckObjectCollisionsInRect(o, t, d))
        return true;
    return blocked;
}

// Asks each active object that meets t whether o stands on it and whether the pair collides;
// either one blocks. For Down it also keeps the last object found to support o and compares it
// with o->standingOn.
bool JREngine::CheckObjectCollisionsInRect(GameObject* o, const Rect& t, int32_t d)
{
    if (!o || Dying(o))
        return false;
    Busy busy(*this);
    bool blocked = false;
    GameObject* supporter = nullptr;
    {
        ActiveObjects::Walk walk(m_active);
        for (GameObject* p : m_active)
        {
            if (p == o || !p->GetRect().Intersects(t))
                continue;
            if (IsStandingOn(o, p, d))
            {
                blocked = true;
                if (d == Direction::Down)
                    supporter = p;
            }
            if (Dying(o))
                return blocked;
            if (!Dying(p) && CanCollide(o, p, d))
            {
                uint32_t flags = 0;
                CollisionResponse(o, p, d, flags);
                if (flags & CollisionAnswer::BlocksFirst)
                    blocked = true;
            }
            if (Dying(o))
                return blocked;
        }
    }
    if (supporter && Dying(supporter))
        supporter = nullptr;
    // Only a downward check changes support. When support changes, the old supporter gets
    // NoLongerStandingOn and RiderLeft, then the new one gets StandingOn and RiderArrived. A
    // downward check that finds nothing underneath therefore ends the standing.
    if (d == Direction::Down && supporter != o->standingOn)
    {
        if (GameObject* old = o->standingOn)
        {
            SendEvent(o, ObjectEvent(ObjectEventKind::NoLongerStandingOn, old, 0));
            if (Dying(o))
                return blocked;
            SendEvent(old, ObjectEvent(ObjectEventKind::RiderLeft, o, 0));
        }
        if (supporter && !Dying(o) && !Dying(supporter))
        {
            SendEvent(o, ObjectEvent(ObjectEventKind::StandingOn, supporter, 0));
            if (!Dying(o))
                SendEvent(supporter, ObjectEvent(ObjectEventKind::RiderArrived, o, 0));
        }
    }
    return blocked;
}

bool JREngine::CheckObjectCollisions(GameObject* o, const Rect&, int32_t d)
{
    // A check that re-enters for the same object answers false.
    if (!o || std::find(m_colliding.begin(), m_colliding.end(), o) != m_colliding.end())
        return false;
    // m_colliding works as a stack of objects being checked. The entry is popped at the end,
    // however the loop ended.
    m_colliding.push_back(o);
    bool blocked = false;
    {
        Busy busy(*this);
        ActiveObjects::Walk walk(m_active);
        for (GameObject* p : m_active)
        {
            if (Dying(o))
                break;
            if (p == o || !CanCollide(o, p, d))
                continue;
            uint32_t flags = 0;
            CollisionResponse(o, p, d, flags);
            if (flags & CollisionAnswer::BlocksFirst)
                blocked = true;
            // TouchFirst sends Touched to o naming p, and TouchSecond sends Touched to p naming o.
            if (flags & CollisionAnswer::TouchFirst)
            {
                SendEvent(o, ObjectEvent(ObjectEventKind::Touched, p, 0));
                if (Dying(o))
                    break;
            }
            if (flags & CollisionAnswer::TouchSecond)
                SendEvent(p, ObjectEvent(ObjectEventKind::Touched, o, 0));
        }
    }
    m_colliding.pop_back();
    return blocked;
}

// Each hook call may delete either object; once one is deleted the pair
// is not asked again and does not collide.
bool JREngine::PassesCollisionFilter(GameObject* o, GameObject* p, int32_t d)
{
    if (!m_collisionFilter || !o || !p || Dying(o) || Dying(p))
        return false;
    Busy busy(*this);
    const auto alive = [&] { return !Dying(o) && !Dying(p); };
    // If the first call refuses, the filter is asked again with the objects and the direction
    // swapped.
    if (m_collisionFilter(o, p, d))
        return alive();
    return alive() && m_collisionFilter(p, o, OppositeDirection(d)) && alive();
}

bool JREngine::CanCollide(GameObject* o, GameObject* p, int32_t d)
{
    // The rectangles first: they are cheap, the filters are hooks.
    if (!o || !p || Dying(o) || Dying(p) || !o->GetRect().Intersects(p->GetRect()))
        return false;
    Busy busy(*this);
    // The pair collides if the filter passes in either order.
    return PassesCollisionFilter(o, p, d) || PassesCollisionFilter(p, o, OppositeDirection(d));
}

// The handler's answer for (o, p, d) stands when it is nonzero. Otherwise the same question is
// asked from p's side with the opposite direction, and the bits are swapped back: bit 0 with bit
// 1, bit 2 with bit 3. So an answer of 1 becomes 2, and 4 becomes 8. If either object dies, flags
// stay 0.
void JREngine::CollisionResponse(GameObject* o, GameObject* p, int32_t d, uint32_t& flags)
{
    if (!m_collisionHandler || !o || !p || Dying(o) || Dying(p))
        return;
    Busy busy(*this);
    flags = m_collisionHandler(o, p, d);
    if (Dying(o) || Dying(p))
    {
        flags = 0;
        return;
    }
    if (flags != 0)
        return;
    const uint32_t swapped = m_collisionHandler(p, o, OppositeDirection(d));
    if (Dying(o) || Dying(p))
        return;
    flags = ((swapped & 1) << 1) | ((swapped & 2) >> 1) | ((swapped & 4) << 1) | ((swapped & 8) >> 1);
}

// Whether p supports o, as the standing filter answers. The result is false if the call deletes
// either object.
bool JREngine::IsStandingOn(GameObject* o, GameObject* p, int32_t d)
{
    if (!m_standingFilter || !o || !p || Dying(o) || Dying(p))
        return false;
    Busy busy(*this);
    return m_standingFilter(o, p, d) && !Dying(o) && !Dying(p);
}
