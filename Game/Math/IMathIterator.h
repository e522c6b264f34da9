#pragma once

// A value animator: maps the time elapsed since its start to a value.
template <typename T>
class IMathIterator
{
public:
    virtual ~IMathIterator() = default;

    virtual T Value() = 0;
    // Adds the seconds to the elapsed time and answers the new value.
    virtual T Update(float seconds) = 0;
    // Sets the elapsed time to 0 and answers the start value.
    virtual T Reset() = 0;
    virtual bool IsDone() = 0;

    float Duration() const { return m_duration; }

protected:
    float m_duration = 0;
};
