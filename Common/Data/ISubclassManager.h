#pragma once
#include "Data/Service.h"
#include "Data/SubclassHandler.h"

// The chain of named window-procedure handlers of the main window.
class ISubclassManager : public QZ::Service::Service
{
public:
    virtual bool AddHandler(const char* name, SubclassProc proc) = 0;
    virtual bool RemoveHandler(const char* name) = 0;
    virtual bool IsEmpty() = 0;
    virtual LRESULT Process(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;
    virtual LRESULT CallNext(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;
};
