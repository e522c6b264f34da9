#pragma once
#include "Data/IEnvironment.h"

#include <cstdio>

// The variants of a fake module, chosen by FAKE_CASE.
#define FAKE_GOOD 0
#define FAKE_NO_EXPORT 1
#define FAKE_NULL_INTERFACE 2
#define FAKE_FAILING_INITIALIZE 3

// Tells the test's service "TestProbe" what the module does, as
// "<module>.<what>", and returns the probe's answer (false without one).
// Only the environment the program handed over is used.
inline bool Report(QZ::IEnvironment* environment, const char* what)
{
    if (!environment)
        return false;
    QZ::IService* probe = environment->GetService("TestProbe");
    if (!probe)
        return false;
    char text[160];
    std::snprintf(text, sizeof text, "%s.%s", FAKE_NAME, what);
    return probe->ProcessEvent(text, nullptr);
}

// The one export, unless the variant has none.
#if FAKE_CASE == FAKE_NO_EXPORT
#define FAKE_EXPORT(Interface, object)
#else
#define FAKE_EXPORT(Interface, object)                                                                                 \
    extern "C" __declspec(dllexport) Interface* GetInterface()                                                         \
    {                                                                                                                  \
        static auto instance = object;                                                                                 \
        return FAKE_CASE == FAKE_NULL_INTERFACE ? nullptr : &instance;                                                 \
    }
#endif
