/*
 * Declares the global event queue service. It maps dotted event names to integer ids, keeps
 * IGlobalEventListener objects by pointer, and accepts GlobalEvent values either queued for
 * ProcessEvents or sent at once.
 */
#pragma once
#include "Data/GlobalEvent.h"
#include "Data/IGlobalEventListener.h"
#include "Data/Service.h"

#include <cstdint>
#include <string>

// The queue of global events named by dotted strings.
class IEventQueue : public QZ::Service::Service
{
public:
    virtual int32_t RegisterEvent(const char* name) = 0;
    virtual void UnregisterEvent(int32_t id) = 0;
    // -1 when the name is not registered.
    virtual int32_t GetEventID(const char* name) = 0;
    virtual void AddListener(IGlobalEventListener* listener) = 0;
    virtual void RemoveListener(IGlobalEventListener* listener) = 0;
    // param1 is intptr_t, wide enough to carry a pointer as well as a number.
    virtual void QueueEvent(const char* name, intptr_t param1, int32_t param2, int32_t param3, int32_t param4) = 0;
    virtual void QueueEvent(const char* name, const std::string& text, intptr_t param1, int32_t param2,
                            int32_t param3, int32_t param4) = 0;
    virtual void QueueEvent(const char* name, const GlobalEvent& event) = 0;
    // The overloads without a name take the event as given, including the id it already carries.
    virtual void QueueEvent(const GlobalEvent& event) = 0;
    virtual void SendEvent(const char* name, const GlobalEvent& event) = 0;
    virtual void SendEvent(const char* name, const std::string& text, intptr_t param1, int32_t param2,
                           int32_t param3, int32_t param4) = 0;
    virtual void SendEvent(const GlobalEvent& event) = 0;
    virtual void ProcessEvents() = 0;
};
