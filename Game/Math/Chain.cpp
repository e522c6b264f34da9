/*
 * Plays animators in sequence against a caller-held position. Update carries leftover time across
 * entries. Value replays the current animator from reset to the position's time. IsDone reports
 * the end.
 */
#include "Math/Chain.h"

namespace math::Iterator
{
void Chain::Add(IMathIterator<float>* animator, float first, float second)
{
    m_entries.push_back(Entry{first, second, RefPtr<tIteratorEntryImpl>(new tIteratorEntryImpl(animator))});
}

bool Chain::Update(Position& position, float seconds)
{
    float rest = seconds;
    bool lapStarted = false;
    float restAtLapStart = 0;
    while (rest > 0)
    {
        if (position.index >= Count())
            return false;
        IMathIterator<float>& animator = AnimatorAt(position.index);
        const float duration = animator.Duration();
        if (duration <= double(position.time) + double(rest))
        {
            // Leftover time carries into the next entry. Example: durations 1 and 2, position (0,
            // 0.5), 1 second: rest 0.5 moves to entry 1, which ends at time 0.5.
            rest -= duration - position.time;
            ++position.index;
            position.time = 0;
            if (Looping && position.index == Count())
            {
                position.index = 0;
                // If a whole lap used no time, rest never shrinks, so this returns false instead
                // of looping forever.
                if (lapStarted && rest >= restAtLapStart)
                    return false;
                lapStarted = true;
                restAtLapStart = rest;
            }
        }
        else
        {
            position.time += rest;
            rest = 0;
        }
        // Each step resets the animator and replays it up to the position's time.
        animator.Reset();
        animator.Update(position.time);
    }
    return true;
}

float Chain::Value(const Position& position)
{
    if (m_entries.empty())
        return 0;
    if (position.index >= Count())
    {
        // Past the end, the last animator's end value is held.
        IMathIterator<float>& last = AnimatorAt(Count() - 1);
        return last.Update(last.Duration());
    }
    IMathIterator<float>& animator = AnimatorAt(position.index);
    animator.Reset();
    return animator.Update(position.time);
}

bool Chain::IsDone(const Position& position) const
{
    if (m_entries.empty())
        return true;
    // A looping chain with entries is never done.
    if (Looping)
        return false;
    return position.index >= Count();
}
}
