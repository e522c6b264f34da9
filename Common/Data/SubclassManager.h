#pragma once
#include "Data/ISubclassManager.h"
#include "Data/ListenerList.h"

#include <string>
#include <vector>

// The newest handler sees a message first and passes it on with CallNext;
// after the last handler comes DefWindowProcA. Handlers removed while a
// handler runs are erased when the outermost handler call returns.
class SubclassManager : public ISubclassManager
{
public:
    // A handler of the same name keeps its place and gets the new proc;
    // otherwise the new handler goes to the front of the chain, at once.
    bool AddHandler(const char* name, SubclassProc proc) override;
    bool RemoveHandler(const char* name) override;
    bool IsEmpty() override;
    LRESULT Process(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    // Passes the message to the handler after the running one; a second call
    // for the same message reaches the same handler again.
    LRESULT CallNext(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    SubclassHandler* Find(const std::string& name);
    // Calls the handler; list changes it makes wait until the outermost call returns.
    LRESULT Run(const SubclassHandler& handler, HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    ListenerList<SubclassHandler> m_handlers;
    // The name of the handler that has the message now, per Process running.
    std::vector<std::string> m_running;
};
