/*
 * Moves an animation position through its frames by elapsed time, carrying leftover time into
 * following frames and skipping whole passes.
 */
#include "Data/AnimationAdvance.h"

#include <cmath>

namespace
{
// Length of one pass over all frames, or 0 when a frame would hold the
// animation (the advance then stops within one pass anyway).
double LoopLength(const std::vector<AnimationFrame>& frames)
{
    double total = 0;
    for (const AnimationFrame& frame : frames)
    {
        // A length that is not positive, including NaN, makes the loop length 0, so no pass is
        // skipped.
        if (!(frame.length > 0))
            return 0;
        total += frame.length;
    }
    return std::isfinite(total) ? total : 0;
}
} // namespace

std::string AdvanceAnimation(const std::vector<AnimationData>& animations, AnimationPos& pos, float elapsed)
{
    if (pos.animationID < 0 || size_t(pos.animationID) >= animations.size())
        return std::string();
    const std::vector<AnimationFrame>& frames = animations[size_t(pos.animationID)].frames;
    if (frames.empty())
        return std::string();
    const int32_t count = int32_t(frames.size());
    const bool validFrame = pos.frame >= 0 && pos.frame < count;

    if (!std::isfinite(elapsed) || elapsed < 0)
        return frames[size_t(validFrame ? pos.frame : 0)].section;
    // Lengths -1 and 0 hold at once; other negative lengths hold in the loop, after frame and time
    // are normalized.
    if (validFrame && (frames[size_t(pos.frame)].length == -1 || frames[size_t(pos.frame)].length == 0))
        return frames[size_t(pos.frame)].section;
    if (!validFrame)
        pos.frame = 0;
    if (!std::isfinite(pos.time))
        pos.time = 0;

    const double loop = LoopLength(frames);
    double t = elapsed;
    do
    {
        const AnimationFrame& frame = frames[size_t(pos.frame)];
        if (frame.length <= 0)
            break;
        // Whole passes return to the same place; skip them at a frame start.
        if (pos.time == 0 && loop > 0 && t > loop)
        {
            t = std::fmod(t, loop);
            // An exact multiple keeps one full pass: 300 ms on frames of 100 and 50 ends at time
            // 50 of the last frame.
            if (t == 0)
                t = loop;
        }
        // Only going past the end moves on; the rest carries over and wraps after the last frame.
        // 130 ms from frame 0 at time 0, with frames of 100 and 50, ends at time 30 in frame 1.
        if (double(pos.time) + t > frame.length)
        {
            t -= double(frame.length) - pos.time;
            pos.frame = (pos.frame + 1) % count;
            pos.time = 0;
        }
        else
        {
            pos.time = float(pos.time + t);
            t = 0;
        }
    } while (t > 0);
    return frames[size_t(pos.frame)].section;
}
