#pragma once

// The main loop's clock: absolute seconds (Timer 4) and the seconds since
// the previous frame (Timer 6). Tests install a scripted one.
class FrameClock
{
public:
    virtual ~FrameClock() = default;
    virtual double Now();
    virtual double SinceLastFrame();
};

// The fixed steps of one pass: acc = now - the last step's time in single
// precision, steps of the single-precision 0.05, at most 20 (the backlog is
// then dropped and the mark set to now).
struct FixedSteps
{
    static constexpr double Step = static_cast<double>(0.05f);
    static constexpr int MaxSteps = 20;

    int count = 0;
    double lastStep = 0;
    float carried = 0;
};
template <class StepFunction>
FixedSteps RunFixedSteps(double now, double lastStep, StepFunction step)
{
    FixedSteps result;
    result.lastStep = lastStep;
    auto acc = static_cast<float>(now - lastStep);
    while (acc >= FixedSteps::Step)
    {
        if (result.count == FixedSteps::MaxSteps)
        {
            result.lastStep = now;
            break;
        }
        ++result.count;
        step();
        acc -= static_cast<float>(FixedSteps::Step);
        result.lastStep += FixedSteps::Step;
    }
    result.carried = acc;
    return result;
}
