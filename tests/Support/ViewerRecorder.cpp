#include "ViewerRecorder.h"

#include "Util/DebugLog.h"
#include "ViewerWindow.h"

#include <algorithm>

ViewerLock::ViewerLock()
    : m_mutex(CreateMutexA(nullptr, FALSE, "QZ-Tests-TessaryViewer"))
{
    WaitForSingleObject(m_mutex, INFINITE);
}

ViewerLock::~ViewerLock()
{
    ReleaseMutex(m_mutex);
    CloseHandle(m_mutex);
}

ProcessLineTag::ProcessLineTag()
    : m_tag("[recorder " + std::to_string(GetCurrentProcessId()) + "]"),
      m_savedPrefix(DebugLogSettings().prefix)
{
    DebugLogSettings().prefix = m_tag + m_savedPrefix;
}

ProcessLineTag::~ProcessLineTag()
{
    DebugLogSettings().prefix = m_savedPrefix;
}

bool ProcessLineTag::Strip(std::string_view& bytes) const
{
    if (!bytes.starts_with(m_tag))
        return false;
    bytes.remove_prefix(m_tag.size());
    return true;
}

ViewerRecorder::ViewerRecorder()
    : m_thread(&ViewerRecorder::Run, this)
{
    std::unique_lock lock(m_mutex);
    m_ready.wait(lock, [this] { return m_started; });
}

ViewerRecorder::~ViewerRecorder()
{
    PostThreadMessageA(m_threadId, WM_QUIT, 0, 0);
    m_thread.join();
}

void ViewerRecorder::Run()
{
    ViewerWindow window(
        [this](std::string_view bytes, ULONG_PTR) {
            if (!m_tag.Strip(bytes))
                return;
            std::lock_guard lock(m_mutex);
            m_messages.emplace_back(bytes);
        },
        false);
    {
        std::lock_guard lock(m_mutex);
        m_threadId = GetCurrentThreadId();
        m_started = true;
    }
    m_ready.notify_all();
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0)
        DispatchMessageA(&message);
}

std::vector<std::string> ViewerRecorder::Messages() const
{
    std::lock_guard lock(m_mutex);
    return m_messages;
}

bool ViewerRecorder::Received(std::string_view bytes) const
{
    std::lock_guard lock(m_mutex);
    return std::find(m_messages.begin(), m_messages.end(), bytes) != m_messages.end();
}

bool ViewerRecorder::ReceivedContaining(std::string_view text) const
{
    std::lock_guard lock(m_mutex);
    return std::any_of(m_messages.begin(), m_messages.end(),
                       [&](const std::string& m) { return m.find(text) != std::string::npos; });
}

void ViewerRecorder::Clear()
{
    std::lock_guard lock(m_mutex);
    m_messages.clear();
}
