/*
 * Shares one WindowMap among all modules of a process. Instance first reads a map address already
 * published in a per-process named file mapping. When none exists, it creates the mapping, writes
 * the address of this module's static map into it and reads it back into g_instance. The map keeps
 * two doubly linked lists of process-heap nodes, one from windows to CWnd objects and one of
 * modules, and searches them linearly by key.
 */
#include "App/WindowMap.h"

#include "Util/DebugLog.h"

#include <cstdio>
#include <cstring>

namespace
{
// The cached shared map; it is cleared when that map is destroyed.
WindowMap* g_instance = nullptr;
// The mapping this module created, kept open while the map lives; INVALID_HANDLE_VALUE when this
// module created none.
HANDLE g_createdMapping = INVALID_HANDLE_VALUE;

void MappingName(char (&name)[64])
{
    // The process id in hex gives each process its own name, so separate processes never share a
    // map.
    snprintf(name, sizeof name, "QZ_CWND_HELPER_%0lx", static_cast<unsigned long>(GetCurrentProcessId()));
}

// Copies the published address out of the named mapping; false when there is none.
bool ReadPublishedAddress(const char* name)
{
    HANDLE mapping = OpenFileMappingA(FILE_MAP_READ, FALSE, name);
    if (!mapping)
        return false;
    void* view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, sizeof(WindowMap*));
    if (view)
    {
        memcpy(&g_instance, view, sizeof(WindowMap*));
        UnmapViewOfFile(view);
    }
    CloseHandle(mapping);
    return view != nullptr;
}

bool Publish(const char* name, WindowMap* map)
{
    HANDLE mapping = OpenFileMappingA(FILE_MAP_WRITE, FALSE, name);
    if (!mapping)
        return false;
    void* view = MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, sizeof(WindowMap*));
    if (view)
    {
        memcpy(view, &map, sizeof(WindowMap*));
        UnmapViewOfFile(view);
    }
    CloseHandle(mapping);
    return view != nullptr;
}
}

WindowMap& BuildWindowMap()
{
    static WindowMap map;
    return map;
}

WindowMap* WindowMap::Instance()
{
    if (g_instance)
        return g_instance;
    char name[64];
    MappingName(name);
    // Reading is tried only while this module has not created the mapping; once it has, a later
    // call after a failed publish returns null rather than creating again.
    if (g_createdMapping == INVALID_HANDLE_VALUE && ReadPublishedAddress(name))
        return g_instance;
    if (g_createdMapping != INVALID_HANDLE_VALUE)
        return nullptr;
    HANDLE created = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(WindowMap*), name);
    if (!created)
        return nullptr;
    // Another module created the mapping first, so this call answers null; a later call reads that
    // module's published address instead.
    if (GetLastError() == ERROR_ALREADY_EXISTS)
    {
        CloseHandle(created);
        return nullptr;
    }
    g_createdMapping = created;
    // The address goes out through a write view and comes back through ReadPublishedAddress, the
    // same path other modules use.
    if (!Publish(name, &BuildWindowMap()))
        return nullptr;
    ReadPublishedAddress(name);
    return g_instance;
}

WindowMap::~WindowMap()
{
    if (g_createdMapping != INVALID_HANDLE_VALUE && !CloseHandle(g_createdMapping))
        DebugLog("Close FileMapping Handle -failed!");
    g_createdMapping = INVALID_HANDLE_VALUE;
    if (g_instance == this)
        g_instance = nullptr;
    // Clear frees the nodes but not the CWnd objects their values point to.
    m_windows.Clear();
    m_modules.Clear();
}

WindowMap::Node* WindowMap::List::Find(const void* key) const
{
    for (Node* node = head; node; node = node->next)
        if (node->key == key)
            return node;
    return nullptr;
}

// An existing key is updated in place, and a new key is appended at the tail. When HeapAlloc
// fails, the key is not added and nothing reports it.
void WindowMap::List::Set(void* key, void* value)
{
    if (Node* node = Find(key))
    {
        node->value = value;
        return;
    }
    auto* node = static_cast<Node*>(HeapAlloc(GetProcessHeap(), 0, sizeof(Node)));
    if (!node)
        return;
    *node = Node{tail, nullptr, key, value};
    if (tail)
        tail->next = node;
    else
        head = node;
    tail = node;
}

bool WindowMap::List::Erase(const void* key)
{
    Node* node = Find(key);
    if (!node)
        return false;
    (node->previous ? node->previous->next : head) = node->next;
    (node->next ? node->next->previous : tail) = node->previous;
    // The neighbours, or head and tail at an end, were relinked past the node above.
    HeapFree(GetProcessHeap(), 0, node);
    return true;
}

void WindowMap::List::Clear()
{
    while (head)
    {
        Node* next = head->next;
        HeapFree(GetProcessHeap(), 0, head);
        head = next;
    }
    tail = nullptr;
}

CWnd* WindowMap::Find(HWND window) const
{
    Node* node = m_windows.Find(window);
    return node ? static_cast<CWnd*>(node->value) : nullptr;
}

void WindowMap::Add(HWND window, CWnd* object)
{
    m_windows.Set(window, object);
}

void WindowMap::Remove(HWND window)
{
    m_windows.Erase(window);
}

void WindowMap::AddModule(HMODULE module)
{
    m_modules.Set(module, module);
}

bool WindowMap::RemoveModule(HMODULE module)
{
    return m_modules.Erase(module);
}

HMODULE WindowMap::ModuleBefore(HMODULE module) const
{
    Node* node = module ? m_modules.Find(module) : nullptr;
    // A null module starts at the tail; otherwise the answer is the node before it, and null for
    // an unlisted module. With A, B and C added in that order, null gives C, C gives B and A gives
    // null.
    Node* before = module ? (node ? node->previous : nullptr) : m_modules.tail;
    return before ? static_cast<HMODULE>(before->key) : nullptr;
}

CWnd* FindWnd(HWND window)
{
    WindowMap* map = WindowMap::Instance();
    return map ? map->Find(window) : nullptr;
}
