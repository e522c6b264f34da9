#pragma once
#include "Util/Delegate.h"
#include "World/ScriptBudget.h"

#include <chrono>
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
// per frame) and a few natives. Every load is text-only, and scripts open
// no file. The script work of one frame (the resumes of UpdateThreads and
// the thread starts until the next UpdateThreads, in whatever coroutine)
// shares one budget of instructions and time; a DoString or DoFile of the
// program has a budget of its own. The entry that spends it ends with
// "script budget spent"; threads not yet resumed wait for the next frame.
// Scripts get at most MemoryLimit bytes, counted as the heap holds them,
// and no string over StringLimit.
class CLuaInstance
{
public:
    // Called with the instance and the calling state; answers the number
    // of results it pushed.
    using Handler = Delegate<int(CLuaInstance&, lua_State*)>;

    static constexpr int64_t InstructionBudget = 10'000'000;
    static constexpr std::chrono::milliseconds TimeBudget{8};
    static constexpr size_t MemoryLimit = size_t(32) << 20;
    static constexpr int MaxThreads = 256;
    // The largest string a script may make, with its header.
    static constexpr size_t StringLimit = size_t(1) << 20;
    // The longest text a script may compile with load.
    static constexpr size_t LoadLimit = size_t(256) << 10;
    // The longest line a script may print to the log.
    static constexpr size_t PrintLimit = 300;
    // The longest name of a thread or of its variable.
    static constexpr size_t ThreadNameLimit = 100;

    CLuaInstance();
    virtual ~CLuaInstance();
    CLuaInstance(const CLuaInstance&) = delete;
    CLuaInstance& operator=(const CLuaInstance&) = delete;

    void Init();
    void Close();
    lua_State* State() const { return m_state; }
    // The instance that owns a state or one of its coroutines.
    static CLuaInstance* FromState(lua_State* L);
    // What the state holds, as the heap counts it.
    size_t MemoryInUse() const { return m_memory; }

    // The chunk is named after its origin, so error lines say where.
    bool DoString(std::string_view text, const char* chunkName = "DoString");
    bool DoFile(const char* fileName);
    void RegisterFunction(lua_CFunction function, const char* name);
    // The name must be an identifier of at most ThreadNameLimit characters;
    // the expression is Lua text.
    bool StartThread(const std::string& threadName, const std::string& functionExpression);
    // The same from a native running on L.
    bool StartThread(lua_State* L, const std::string& threadName, const std::string& functionExpression);
    // The code is compiled by its thread, as the first of its work; no
    // global holds it.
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
    // Raw access to the globals table, past any metatable a script put on it.
    static void PushRawGlobal(lua_State* L, const char* name);
    // Pops the top into the global.
    static void SetRawGlobal(lua_State* L, const char* name);
    static bool IsIdentifier(std::string_view name);

private:
    // Script code runs (or compiles) on L inside: the memory limit holds,
    // and a timed run counts its time against the budget.
    class ScriptRun
    {
    public:
        ScriptRun(CLuaInstance& instance, bool timed, lua_State* L);
        ~ScriptRun();
        ScriptRun(const ScriptRun&) = delete;
        ScriptRun& operator=(const ScriptRun&) = delete;

    private:
        CLuaInstance& m_instance;
        bool m_timed;
        bool m_limited;
        lua_State* m_running;
    };
    // The host's own work inside a native: its few allocations are never
    // refused, so nothing unwinds through the C++ frames.
    class HostWork
    {
    public:
        explicit HostWork(CLuaInstance& instance) : m_instance(instance), m_limited(instance.m_limited)
        {
            m_instance.m_limited = false;
        }
        ~HostWork() { m_instance.m_limited = m_limited; }
        HostWork(const HostWork&) = delete;
        HostWork& operator=(const HostWork&) = delete;

    private:
        CLuaInstance& m_instance;
        bool m_limited;
    };
    struct Thread
    {
        std::string name;
        bool alive;
        // False while it waits for its first resume.
        bool started;
    };
    struct HandlerSlot
    {
        int64_t id;
        Handler handler;
    };

    // A new coroutine's count starts afresh: it may run this many
    // instructions before its hook first counts them.
    static constexpr int HookStep = 100;
    // Above this heap the step shrinks, to one instruction near the limit.
    static constexpr size_t HookStepHeap = size_t(256) << 10;
    // A comparison reads a string a C text at a time: one of zero bytes
    // costs this many times its length in heap.
    static constexpr size_t StringCost = 256;

    // The parser takes the text in pieces this long: some chunks compile
    // in a time that grows faster than their text, and the clock is read
    // between two pieces.
    static constexpr size_t CompilePiece = 256;

    // Opens the base and coroutine libraries as scripts see them.
    void OpenLibraries();
    // Loads text-only, under the memory limit; an error is left on top.
    int Load(lua_State* L, std::string_view text, const char* chunkName);
    // Compiles the text-only chunk of that name onto L; while a budget runs
    // a spent one ends the compile with its error.
    int Compile(lua_State* L, std::string_view text, const char* chunkName);
    static const char* ReadPiece(lua_State* L, void* data, size_t* size);
    int Call(lua_State* L, int arguments, int results);
    int Resume(lua_State* co, lua_State* from, int arguments);
    // Logs the error of the status on top of L and pops it; an entry ended
    // by the spent budget is logged once per budget, one that reached the
    // memory limit by Lua's memory error.
    void ReportEnd(lua_State* L, int status);
    // Runs the chunk that a load left on top, or reports its error, and
    // leaves the stack as it was before the load.
    bool RunChunk(int loadStatus);
    // Resumes the coroutine of the variable, on top of L, with the
    // argument; lists it while it waits, else sets the variable to nil.
    void Continue(lua_State* L, const std::string& variable, double argument);
    // A thread's name and its variable are identifiers of a few words.
    static bool IsThreadName(std::string_view name);
    // The variable of a thread to start, or empty after a logged refusal.
    std::string StartVariable(const std::string& threadName) const;
    // Starts the function on top of L as the thread of the variable.
    void Launch(lua_State* L, const std::string& variable);
    bool AddThread(const std::string& variable, bool started = true);
    bool Listed(const std::string& variable) const;
    // Whether the variable is listed or the list has room for it; logs a
    // refusal in the operation's name.
    bool HasRoomFor(const std::string& variable, const char* operation) const;
    void RemoveThread(const std::string& variable);
    void KillThread(lua_State* L, const std::string& variable);
    // Pushes the table that holds the last part of a dotted name and
    // answers that part, or logs and answers false.
    bool WalkDotted(const std::string& name, const char* operation, std::string& last);
    void SetDotted(const std::string& name, const std::function<void()>& pushValue);

    // From now on every instruction of L, of the running script and of the
    // main state fails, so no pcall of a script goes on.
    void EndAtNextInstruction(lua_State* L);
    // Raises the budget's error on L, named after the function at the level.
    void RaiseSpent(lua_State* L, int level);
    // For a native running on L: charges the instructions, reads the clock
    // and raises the budget's error once it is spent.
    void Spend(lua_State* L, int64_t instructions);
    // The same without a charge.
    void CheckClock(lua_State* L);
    // Resumes co for the script on L as coroutine.resume does, charged;
    // answers the number of results moved to L, or -1 with the error on top.
    int ResumeFor(lua_State* L, lua_State* co, int arguments);

    // The count hook's step for the heap as it is now.
    int HookStepNow() const;
    // Brings L's step down to the heap's, never up.
    void ShortenHookStep(lua_State* L) const;
    static void CountHook(lua_State* L, struct lua_Debug* ar);
    static void* Allocate(void* ud, void* block, size_t oldSize, size_t newSize);
    static int RegisteredClosure(lua_State* L);
    static int NativeAlert(lua_State* L);
    static int NativeCollect(lua_State* L);
    static int NativeLoad(lua_State* L);
    static int NativePrint(lua_State* L);
    static int NativeCreate(lua_State* L);
    static int NativeResume(lua_State* L);
    static int NativeWrap(lua_State* L);
    static int NativeWrapped(lua_State* L);
    static int NativeAddThread(lua_State* L);
    static int NativeCreateThread(lua_State* L);
    static int NativeKillThread(lua_State* L);
    static int NativeGetTime(lua_State* L);
    // The function of a snippet's thread: compiles the code, its upvalue,
    // and runs it.
    static int NativeSnippet(lua_State* L);
    static int SnippetDone(lua_State* L);
    static int HandlerClosure(lua_State* L);

    lua_State* m_state = nullptr;
    std::vector<Thread> m_threads;
    int m_threadWalks = 0;
    double m_scriptTime = 0;
    std::map<std::string, HandlerSlot, std::less<>> m_handlers;
    int64_t m_nextHandlerId = 1;
    uint64_t m_snippetCounter = 0;
    int64_t m_serial;
    ScriptBudget m_budget{InstructionBudget, TimeBudget};
    // Depth of the timed runs, whether the memory limit holds, and the
    // state whose script code runs.
    int m_scriptDepth = 0;
    bool m_limited = false;
    lua_State* m_running = nullptr;
    size_t m_memory = 0;
    // The longest string the state has made.
    size_t m_longestString = 0;
    // Whether the last refused allocation reached the memory limit.
    bool m_memoryRefused = false;
};
