#pragma once
#include <windows.h>

class CWnd;

// The process-wide map of windows to their CWnd objects and the list of
// modules loaded through LoadModule. Every module of the process that asks
// gets the one map the first module built: its address is published in a
// named file mapping. Nodes come from the process heap, so any module can
// free what another one allocated. Main thread only.
class WindowMap
{
public:
    // The shared map, or null when it can be neither found nor created.
    static WindowMap* Instance();

    ~WindowMap();
    WindowMap(const WindowMap&) = delete;
    WindowMap& operator=(const WindowMap&) = delete;

    CWnd* Find(HWND window) const;
    // A window already in the map gets the new object.
    void Add(HWND window, CWnd* object);
    void Remove(HWND window);
    bool IsEmpty() const { return !m_windows.head; }

    void AddModule(HMODULE module);
    // False when the module is not listed.
    bool RemoveModule(HMODULE module);
    // The listed modules, most recently added first; null after the last.
    HMODULE ModuleBefore(HMODULE module) const;

private:
    struct Node
    {
        Node* previous;
        Node* next;
        void* key;
        void* value;
    };
    struct List
    {
        Node* head = nullptr;
        Node* tail = nullptr;

        Node* Find(const void* key) const;
        void Set(void* key, void* value);
        bool Erase(const void* key);
        void Clear();
    };

    WindowMap() = default;
    friend WindowMap& BuildWindowMap();

    List m_windows;
    List m_modules;
};

// WindowMap::Instance()->Find, null without a map.
CWnd* FindWnd(HWND window);
