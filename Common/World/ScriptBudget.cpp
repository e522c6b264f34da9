/*
 * Charge and CheckClock record which limit ran out first. That cause stays set until Renew, and
 * the report and message helpers read it.
 */
#include "World/ScriptBudget.h"

#include <cstdio>

// A renewal while running restarts the span at now, so time used before the renewal is not charged
// again.
void ScriptBudget::Renew()
{
    m_instructions = 0;
    m_used = Clock::duration{};
    m_spent = Limit::None;
    m_reported = false;
    m_message[0] = 0;
    if (m_running)
        m_started = Clock::now();
}

void ScriptBudget::Start()
{
    m_started = Clock::now();
    m_running = true;
}

void ScriptBudget::Stop()
{
    if (m_running)
        m_used += Clock::now() - m_started;
    m_running = false;
}

bool ScriptBudget::Charge(int64_t instructions)
{
    m_instructions += instructions;
    // Only the first limit reached becomes the cause; later checks leave it unchanged.
    if (m_spent == Limit::None && m_instructions >= m_instructionLimit)
        m_spent = Limit::Instructions;
    return CheckClock();
}

bool ScriptBudget::CheckClock()
{
    // Time used is the stored spans plus the one open since Start.
    if (m_spent == Limit::None && m_running && m_used + (Clock::now() - m_started) >= m_timeLimit)
        m_spent = Limit::Time;
    return Spent();
}

const char* ScriptBudget::Cause() const
{
    switch (m_spent)
    {
    case Limit::Instructions:
        return "instructions";
    case Limit::Time:
        return "time";
    default:
        return "";
    }
}

bool ScriptBudget::TakeReport()
{
    if (!Spent() || m_reported)
        return false;
    m_reported = true;
    return true;
}

void ScriptBudget::SetPlace(const char* where)
{
    if (Spent() && m_message[0] == 0)
        std::snprintf(m_message, sizeof m_message, "%s: script budget spent (%s)", where, Cause());
}

const char* ScriptBudget::Message()
{
    if (m_message[0] == 0)
        std::snprintf(m_message, sizeof m_message, "script budget spent (%s)", Cause());
    return m_message;
}
