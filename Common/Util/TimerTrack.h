#pragma once
#include <cstdint>

// One clock behind Timer: base, stop and last-reading times in the clock's own
// unit (counter ticks or seconds). A stop time of 0 means the clock runs.
template <typename Tick>
class TimerTrack
{
public:
    // stopMarksLast: a stop also takes the stop time as the last elapsed reading.
    explicit TimerTrack(bool stopMarksLast) : m_stopMarksLast(stopMarksLast) {}

    bool IsStopped() const { return m_stop != Tick{}; }

    // Whether the command works with a fresh reading of the clock: while it is
    // stopped, every command but start (1) and absolute time (4) uses the stop time.
    bool NeedsReading(int32_t command) const { return !IsStopped() || command == 1 || command == 4; }

    // Runs commands 0 to 6 with the clock's reading and the advance step. The
    // result is in clock units: absolute, application or elapsed time, else 0.
    Tick Run(int32_t command, Tick reading, Tick step)
    {
        Tick now = NeedsReading(command) ? reading : m_stop;
        switch (command)
        {
        case 0:
            m_base = now;
            m_last = now;
            return Tick{};
        case 1:
            // Starting a running clock keeps its application time.
            if (IsStopped())
                m_base += now - m_stop;
            m_stop = Tick{};
            m_last = now;
            return Tick{};
        case 2:
            m_stop = now;
            if (m_stopMarksLast)
                m_last = now;
            return Tick{};
        case 3:
            // A stopped clock moves its stop time; a running one its base, so
            // that both move the application time forward by one step.
            if (IsStopped())
                m_stop += step;
            else
                m_base -= step;
            return Tick{};
        case 4:
            return now;
        case 5:
            return now - m_base;
        case 6:
        {
            Tick elapsed = now - m_last;
            m_last = now;
            return elapsed;
        }
        default:
            return Tick{};
        }
    }

    // The last elapsed reading; 0 until the first one.
    Tick Last() const { return m_last; }
    void SetLast(Tick last) { m_last = last; }

private:
    bool m_stopMarksLast;
    Tick m_base{};
    Tick m_stop{};
    Tick m_last{};
};
