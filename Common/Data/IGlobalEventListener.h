/*
 * Interface with one pure virtual call, ProcessEvent, taking a GlobalEvent.
 */
#pragma once
#include "Data/GlobalEvent.h"

class IGlobalEventListener
{
public:
    virtual ~IGlobalEventListener() = default;
    virtual void ProcessEvent(const GlobalEvent& event) = 0;
};
