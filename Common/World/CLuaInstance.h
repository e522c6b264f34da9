#pragma once
#include "Util/Delegate.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

struct lua_State;
typedef int (*lua_CFunction)(lua_State* L);

// One Lua 5.2 state with the base and coroutine libraries, cooperative
// script threads (coroutines held in globals "Thread" + name, resumed once
// per frame) and a few natives. Every load is text-only, and one host
// entry (a DoString, a DoFile, one resume) stops with "instruction limit
// reached" once it has run InstructionBudget instructions.
class CLuaInstance
{
public:
    // Called with the instance and the calling state; answers the number
    // of results it pushed.
    using Handler = Delegate<int(CLuaInstance&, lua_State*)>;

    static constexpr int64_t InstructionBudget = 10'000'000;
    static constexpr size_t MemoryLimit = size_t(256) << 20;

    CLuaInstance();
    virtual ~CLuaInstance();
    CLuaInstance(const CLuaInstance&) = delete;
    CLuaInstance& operator=(const CLuaInstance&) = delete;

    void Init();
    void Close();
    lua_State* State() const { return m_state; }
    // The instance that owns a state or one of its coroutines.
    static CLuaInstance* FromState(lua_State* L);

    // The chunk is named after its origin, so error lines say where.
    bool DoString(std::string_view text, const char* chunkName = "DoString");
    bool DoFile(const char* fileName);
    void RegisterFunction(lua_CFunction function, const char* name);
    // The name must be an identifier; the expression is Lua text.
    bool StartThread(const std::string& threadName, const std::string& functionExpression);
    std::string StartCodeThread(const std::string& code, const std::string& threadName,
                                const char* chunkName = "Snippet");
    void UpdateThreads(float seconds);
    double ScriptTime() const { return m_scriptTime; }

    int StackSize() const;
    void Pop(int count);
    void ClearStack();
    int64_t ToInteger(int index) const;
    double ToFloat(int index) const;
    std::string ToString(int index) const;
    bool ToBool(int index) const;
    void PushString(const std::string& text);
    void PushInteger(int64_t value);
    void PushFloat(double value);
    void PushBool(bool value);
    void PushNil();
    std::string GetGlobalString(const std::string& name) const;
    void SetGlobalFromTop(const std::string& name);
    void SetGlobalString(const std::string& name, const std::string& value);
    void SetGlobalInteger(const std::string& name, int64_t value);
    void SetGlobalFloat(const std::string& name, double value);
    void SetGlobalBool(const std::string& name, bool value);
    int DumpStack() const;

    std::string GetVar(const std::string& name);
    bool SetVar(const std::string& name, const std::string& value);
    bool SetVar(const std::string& name, int64_t value);
    bool SetVar(const std::string& name, double value);
    bool GetTable(const std::string& name);
    bool FunctionExists(const std::string& name);

    bool ThreadExists(const std::string& threadName) const;
    void KillAllThreads();
    int ThreadCount() const;
    std::vector<std::string> Threads() const;

    void RegisterHandler(const std::string& name, const Handler& handler);
    void UnregisterHandler(const std::string& name);

    // Logs the error object on top of L and pops it.
    static void ReportError(lua_State* L);
    static bool IsIdentifier(std::string_view name);
    // A Lua string literal of the text.
    static std::string Quote(std::string_view text);

private:
    class Entry;
    struct Thread
    {
        std::string name;
        bool alive;
    };
    struct HandlerSlot
    {
        int64_t id;
        Handler handler;
    };

    bool Run(int loadStatus);
    void AddThread(const std::string& variable);
    void RemoveThread(const std::string& variable);
    void KillThread(const std::string& variable);
    void ResetBudget();
    // Pushes the table that holds the last part of a dotted name and
    // answers that part, or logs and answers false.
    bool WalkDotted(const std::string& name, const char* operation, std::string& last);
    void SetDotted(const std::string& name, const std::function<void()>& pushValue);

    static void CountHook(lua_State* L, struct lua_Debug* ar);
    static void* Allocate(void* ud, void* block, size_t oldSize, size_t newSize);
    static int NativeAlert(lua_State* L);
    static int NativeAddThread(lua_State* L);
    static int NativeCreateThread(lua_State* L);
    static int NativeKillThread(lua_State* L);
    static int NativeGetTime(lua_State* L);
    static int HandlerClosure(lua_State* L);

    lua_State* m_state = nullptr;
    std::vector<Thread> m_threads;
    int m_threadWalks = 0;
    double m_scriptTime = 0;
    std::map<std::string, HandlerSlot, std::less<>> m_handlers;
    int64_t m_nextHandlerId = 1;
    uint64_t m_snippetCounter = 0;
    int64_t m_serial;
    int m_entryDepth = 0;
    int64_t m_instructions = 0;
    bool m_budgetSpent = false;
    size_t m_memory = 0;
};
