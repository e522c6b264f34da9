#pragma once
#include <chrono>
#include <cstdint>

// What the scripts may spend between two renewals: a number of Lua
// instructions and a span of time on the high-resolution clock. Time
// counts only between Start and Stop, while script code runs. Once either
// runs out the budget stays spent until it is renewed.
class ScriptBudget
{
public:
    using Clock = std::chrono::steady_clock;

    ScriptBudget(int64_t instructions, Clock::duration time) : m_instructionLimit(instructions), m_timeLimit(time) {}

    void Renew();
    void Start();
    void Stop();
    // Counts instructions and reads the clock; true when spent.
    bool Charge(int64_t instructions);
    // Reads the clock only; true when spent.
    bool CheckClock();
    bool Spent() const { return m_spent != Limit::None; }
    bool Running() const { return m_running; }
    // "instructions" or "time"; empty while not spent.
    const char* Cause() const;
    // Names the place where it was spent ("chunk:line"), once.
    void SetPlace(const char* where);
    // "[place: ]script budget spent (cause)".
    const char* Message();
    // True once per spending, so that it is reported once.
    bool TakeReport();

private:
    enum class Limit
    {
        None,
        Instructions,
        Time
    };

    int64_t m_instructionLimit;
    Clock::duration m_timeLimit;
    int64_t m_instructions = 0;
    Clock::duration m_used{};
    Clock::time_point m_started{};
    bool m_running = false;
    Limit m_spent = Limit::None;
    bool m_reported = false;
    char m_message[200] = {};
};
