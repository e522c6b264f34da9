/*
 * Runs a chain of window-procedure handlers kept newest first in a ListenerList. Process starts
 * the chain with the first handler and pushes its name on m_running. Each CallNext looks that name
 * up, runs the next handler under it, and puts the name back afterwards. A message that arrives
 * while a handler runs starts a nested Process with its own entry on m_running.
 */
#include "Data/SubclassManager.h"

#include "Util/DebugLog.h"

#include <algorithm>

SubclassHandler* SubclassManager::Find(const std::string& name)
{
    auto& handlers = m_handlers.Items();
    // Handlers compare by name only, so a handler with an empty proc is enough for the lookup.
    auto it = std::find(handlers.begin(), handlers.end(), SubclassHandler{name, {}});
    return it == handlers.end() ? nullptr : &*it;
}

bool SubclassManager::AddHandler(const char* name, SubclassProc proc)
{
    SubclassHandler handler{name, proc};
    if (SubclassHandler* existing = Find(handler.name))
    {
        existing->proc = proc;
        m_handlers.KeepListed(handler);
    }
    else
    {
        auto& handlers = m_handlers.Items();
        handlers.insert(handlers.begin(), handler);
    }
    return true;
}

bool SubclassManager::RemoveHandler(const char* name)
{
    m_handlers.Remove(SubclassHandler{name, {}});
    return true;
}

LRESULT SubclassManager::Run(const SubclassHandler& handler, HWND window, UINT message, WPARAM wParam,
    LPARAM lParam)
{
    m_handlers.BeginDelivery();
    LRESULT result = handler.proc(window, message, wParam, lParam);
    m_handlers.EndDelivery();
    return result;
}

bool SubclassManager::IsEmpty()
{
    return m_handlers.IsEmpty();
}

LRESULT SubclassManager::Process(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_handlers.IsEmpty())
        return DefWindowProcA(window, message, wParam, lParam);

    size_t runningSize = m_running.size();
    // A copy is run, so edits to the list during the call leave it untouched.
    SubclassHandler first = m_handlers[0];
    m_running.push_back(first.name);
    LRESULT result = Run(first, window, message, wParam, lParam);
    m_running.pop_back();

    // Each CallNext puts the caller's name back, so the stack must be as deep as it was before the
    // call.
    if (m_running.size() != runningSize)
        DebugLogError("SubclassManager: Handler list size corrupted!");
    return result;
}

LRESULT SubclassManager::CallNext(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_handlers.IsEmpty())
    {
        DebugLogError("SubclassManager: Callnext - List is empty! This should never happen!");
        return 0;
    }
    if (m_running.empty())
    {
        DebugLogError("SubclassManager: Ran out of current handlers! This should never happen!");
        return 0;
    }

    const auto& handlers = m_handlers.Items();
    auto current = std::find(handlers.begin(), handlers.end(), SubclassHandler{m_running.back(), {}});
    if (current == handlers.end())
    {
        DebugLogError("SubclassManager: Callnext - List is empty! This should never happen!");
        return 0;
    }
    if (current + 1 == handlers.end())
        return DefWindowProcA(window, message, wParam, lParam);

    SubclassHandler next = *(current + 1);
    std::string caller = m_running.back();
    // The next handler's name holds the running slot only for the length of its call.
    m_running.back() = next.name;
    LRESULT result = Run(next, window, message, wParam, lParam);
    m_running.back() = caller;
    return result;
}
