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

// While it lives, puts a tag unique to this process in front of every line the
// process logs, so that its lines can be told from those of other programs.
class ProcessLineTag
{
public:
    ProcessLineTag();
    ~ProcessLineTag();
    ProcessLineTag(const ProcessLineTag&) = delete;
    ProcessLineTag& operator=(const ProcessLineTag&) = delete;

    // Takes the tag off a line of this process; false for any other line.
    bool Strip(std::string_view& bytes) const;

private:
    std::string m_tag;
    std::string m_savedPrefix;
};

// A hidden viewer window on its own thread that records the exact bytes of
// every debug-log message this process sends. Test programs running at the
// same time log to the window too; their lines are not recorded.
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
    ProcessLineTag m_tag;
    mutable std::mutex m_mutex;
    std::condition_variable m_ready;
    bool m_started = false;
    DWORD m_threadId = 0;
    std::vector<std::string> m_messages;
    std::thread m_thread;
};
