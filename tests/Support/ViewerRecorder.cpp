/*
 * ViewerRecorder runs a hidden ViewerWindow on its own thread. The window's callback appends the
 * bytes of each accepted copy-data message under m_mutex, and the readers copy or search the list
 * under the same lock. The constructor waits until the thread has stored its id, so the destructor
 * can post WM_QUIT to it and join.
 */
#include "ViewerRecorder.h"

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

namespace
{
// A message from another process arrives as the system's copy, the structure
// with the text right behind it; one from this process is the sender's own.
bool FromOtherProcess(const COPYDATASTRUCT& message)
{
    // A message with no data is treated as this process's own.
    return message.cbData != 0 && message.lpData == &message + 1;
}
}

// m_thread is declared last, so it starts after m_lock holds the named mutex and the other members
// are built.
ViewerRecorder::ViewerRecorder(RecordedSenders senders)
    : m_senders(senders),
      m_thread(&ViewerRecorder::Run, this)
{
    std::unique_lock lock(m_mutex);
    // Waiting here guarantees that m_threadId is set before the destructor may post to it.
    m_ready.wait(lock, [this] { return m_started; });
}

ViewerRecorder::~ViewerRecorder()
{
    // WM_QUIT makes GetMessageA return 0, which ends the loop in Run.
    PostThreadMessageA(m_threadId, WM_QUIT, 0, 0);
    m_thread.join();
}

void ViewerRecorder::Run()
{
    ViewerWindow window(
        [this](const COPYDATASTRUCT& message) {
            if (m_senders == RecordedSenders::ThisProcess && FromOtherProcess(message))
                return;
            std::lock_guard lock(m_mutex);
            m_messages.emplace_back(ViewerWindow::Bytes(message));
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
    // Returns a copy, so callers can read it while the thread keeps appending.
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
