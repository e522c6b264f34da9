#pragma once
#include <windows.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

// Holds the machine-wide right to own the "Tessary V2" window, so that test
// processes running in parallel never see each other's recorder.
class ViewerLock
{
public:
    ViewerLock();
    ~ViewerLock();
    ViewerLock(const ViewerLock&) = delete;
    ViewerLock& operator=(const ViewerLock&) = delete;

private:
    HANDLE m_mutex;
};

// A hidden viewer window on its own thread that records the exact bytes of
// every debug-log message it receives. Other processes may log to it too, so
// tests look for their own lines among the recorded ones.
class ViewerRecorder
{
public:
    ViewerRecorder();
    ~ViewerRecorder();

    std::vector<std::string> Messages() const;
    bool Received(std::string_view bytes) const;
    // True when a received message contains the text.
    bool ReceivedContaining(std::string_view text) const;
    void Clear();

private:
    void Run();

    ViewerLock m_lock;
    mutable std::mutex m_mutex;
    std::condition_variable m_ready;
    bool m_started = false;
    DWORD m_threadId = 0;
    std::vector<std::string> m_messages;
    std::thread m_thread;
};
