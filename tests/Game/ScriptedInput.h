#pragma once
#include "MenuFakes.h"

#include <algorithm>
#include <cstdint>
#include <vector>

// Key presses per frame for a state run at a fixed frame time. A key held
// over a range of frames is pressed at the range's first frame (reported
// once, by whichever query asks first) and released after its last; ranges
// of one key that touch make one longer hold. A key code and its virtual key
// are the same number, as in MenuInput.
//
//     ScriptedInput input;
//     input.HoldKey(205, 0, 59);   // right arrow for the first second at 60 Hz
//     input.TapKey(29, 30);        // the roar key once, in frame 30
//     for (uint32_t frame = 0; frame <= input.LastFrame(); ++frame)
//     {
//         input.StartFrame(frame);
//         state.Update(1.0f / 60);
//     }
class ScriptedInput : public MenuInput
{
public:
    // Holds the key from frame first to frame last, both included.
    void HoldKey(int32_t key, uint32_t first, uint32_t last)
    {
        m_spans.push_back({key, first, std::max(first, last)});
    }
    void TapKey(int32_t key, uint32_t frame) { HoldKey(key, frame, frame); }

    // Before the frame's update: presses the keys the frame holds that the
    // frame before did not, and releases those it no longer holds.
    void StartFrame(uint32_t frame)
    {
        for (const Span& span : m_spans)
        {
            const bool now = Holds(span.key, frame);
            const bool before = frame > 0 && Holds(span.key, frame - 1);
            if (now && !before)
                Press(span.key);
            else if (!now && before)
                Release(span.key);
        }
    }

    // The last frame in which a key is held; 0 for an empty script.
    uint32_t LastFrame() const
    {
        uint32_t last = 0;
        for (const Span& span : m_spans)
            last = std::max(last, span.last);
        return last;
    }

    void ClearScript()
    {
        m_spans.clear();
        held.clear();
        unreported.clear();
    }

private:
    struct Span
    {
        int32_t key;
        uint32_t first;
        uint32_t last;
    };

    bool Holds(int32_t key, uint32_t frame) const
    {
        return std::any_of(m_spans.begin(), m_spans.end(), [&](const Span& span) {
            return span.key == key && span.first <= frame && frame <= span.last;
        });
    }

    std::vector<Span> m_spans;
};
