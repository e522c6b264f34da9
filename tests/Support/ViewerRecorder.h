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

// Whose debug-log lines a recorder keeps.
enum class RecordedSenders
{
    ThisProcess,  // a test's own lines, its modules' included
    AnyProcess    // a viewer's, such as the driver of another program
};

// A hidden viewer window on its own thread that records the exact bytes of
// every debug-log message it receives from its senders. Test programs running
// at the same time log to the window too, so tests record only their own.
class ViewerRecorder
{
public:
    explicit ViewerRecorder(RecordedSenders senders = RecordedSenders::ThisProcess);
    ~ViewerRecorder();

    std::vector<std::string> Messages() const;
    bool Received(std::string_view bytes) const;
    // True when a received message contains the text.
    bool ReceivedContaining(std::string_view text) const;
    void Clear();

private:
    void Run();

    ViewerLock m_lock;
    RecordedSenders m_senders;
    mutable std::mutex m_mutex;
    std::condition_variable m_ready;
    bool m_started = false;
    DWORD m_threadId = 0;
    std::vector<std::string> m_messages;
    std::thread m_thread;
};
