// The script threads of CLuaInstance: coroutines held in the globals
// "Thread" + name, started at once and resumed once per frame.
#include "Util/DebugLog.h"
#include "Util/FormatString.h"
#include "World/CLuaInstance.h"

#include <lua.hpp>

#include <windows.h>

#include <algorithm>

// Public entry: with no Lua state it returns false without logging; otherwise the start runs on
// the main state.
bool CLuaInstance::StartThread(const std::string& threadName, const std::string& functionExpression)
{
    return m_state && StartThread(m_state, threadName, functionExpression);
}

bool CLuaInstance::IsThreadName(std::string_view name)
{
    // A name is accepted only when it fits ThreadNameLimit and passes IsIdentifier, since it
    // becomes part of a global variable's name.
    return name.size() <= ThreadNameLimit && IsIdentifier(name);
}

// Returns the global that holds the thread, e.g. "Boss" gives "ThreadBoss". An empty result means
// refusal: either the name is bad, or the thread limit is reached and the variable is not already
// listed.
std::string CLuaInstance::StartVariable(const std::string& threadName) const
{
    if (!IsThreadName(threadName))
    {
        DebugLogError("LuaInstance:StartThread - bad thread name %.100s", threadName.c_str());
        return std::string();
    }
    std::string variable = "Thread" + threadName;
    if (!HasRoomFor(variable, "StartThread"))
        return std::string();
    return variable;
}

bool CLuaInstance::StartThread(lua_State* L, const std::string& threadName, const std::string& functionExpression)
{
    const std::string variable = StartVariable(threadName);
    if (variable.empty())
        return false;
    HostWork host(*this);
    const int top = lua_gettop(L);
    // A plain identifier is read straight from the globals without running code. Anything else is
    // compiled as "return <expression>", with the variable as chunk name, and called for one
    // result, so "tbl.fn" yields that function.
    if (IsIdentifier(functionExpression))
        PushRawGlobal(L, functionExpression.c_str());
    else
    {
        int status = Load(L, "return " + functionExpression, variable.c_str());
        if (status != LUA_OK)
        {
            ReportError(L);
            return false;
        }
        status = Call(L, 0, 1);
        if (status != LUA_OK)
        {
            ReportEnd(L, status);
            return false;
        }
    }
    // A nil result counts as success with nothing started, so naming an undefined function is not
    // an error.
    if (lua_isnil(L, -1))
    {
        lua_settop(L, top);
        return true;
    }
    if (!lua_isfunction(L, -1))
    {
        DebugLogError("LuaInstance:StartThread - %s is not a function", functionExpression.c_str());
        lua_settop(L, top);
        return false;
    }
    // Launch needs the function on top of the stack; the settop after it drops the function and
    // the coroutine that Launch pushes.
    Launch(L, variable);
    lua_settop(L, top);
    return true;
}

void CLuaInstance::Launch(lua_State* L, const std::string& variable)
{
    // The coroutine is pushed above the function. Copying the function, now at -2, into the
    // coroutine makes it the body. A further copy of the coroutine goes to the global, and one
    // stays on top, where Continue reads it.
    lua_State* co = lua_newthread(L);
    lua_pushvalue(L, -2);
    lua_xmove(L, co, 1);
    lua_pushvalue(L, -1);
    SetRawGlobal(L, variable.c_str());
    // After the frame's budget is spent a thread waits for the next frame.
    if (m_budget.Spent())
    {
        // A thread queued without running is listed with started false, so its first resume in
        // UpdateThreads gets 0. If the list is full, the global is cleared so that no unlisted
        // coroutine stays reachable by name.
        if (!AddThread(variable, false))
        {
            lua_pushnil(L);
            SetRawGlobal(L, variable.c_str());
        }
    }
    else
        Continue(L, variable, 0);
}

std::string CLuaInstance::StartCodeThread(const std::string& code, const std::string& threadName,
                                          const char* chunkName)
{
    // An unnamed snippet's thread gets a name of its own.
    const std::string name =
        threadName.empty()
            ? (FormatString::Create("TempThreadFunc_%1%%2%") % uint64_t(GetTickCount()) % ++m_snippetCounter).Result()
            : threadName;
    // The name is returned even when nothing starts, so callers always get the name the thread
    // would have had.
    if (!m_state)
        return name;
    const std::string variable = StartVariable(name);
    if (variable.empty())
        return name;
    HostWork host(*this);
    const int top = lua_gettop(m_state);
    // The thread compiles the code as its first work, so the compile spends
    // the budget of the frame that runs it; the code itself is the chunk,
    // so error lines count as in the code.
    PushString(code);
    // A leading "=" makes Lua use the text as the literal chunk name in error messages, e.g.
    // "Snippet:3:".
    lua_pushstring(m_state, (std::string("=") + (chunkName ? chunkName : "Snippet")).c_str());
    // The code and the chunk name become upvalues 1 and 2 of the native closure, which Launch
    // makes the coroutine's body.
    lua_pushcclosure(m_state, &CLuaInstance::NativeSnippet, 2);
    Launch(m_state, variable);
    lua_settop(m_state, top);
    return name;
}

int CLuaInstance::NativeSnippet(lua_State* L)
{
    size_t length = 0;
    const char* code = lua_tolstring(L, lua_upvalueindex(1), &length);
    // The first resume passes a number argument; clearing the stack drops it before compiling.
    lua_settop(L, 0);
    // A compile failure raises the error inside the coroutine, so the resume ends with an error
    // status that Continue hands to ReportEnd.
    if (FromState(L)->Compile(L, std::string_view(code, length), lua_tostring(L, lua_upvalueindex(2))) != LUA_OK)
        return lua_error(L);
    // The compiled chunk holds what it needs of the text.
    lua_pushnil(L);
    lua_replace(L, lua_upvalueindex(1));
    // With a continuation, so that the code may wait across frames.
    lua_callk(L, 0, 0, 0, &CLuaInstance::SnippetDone);
    return 0;
}

// Continuation: after the chunk finishes following a yield, it returns no values and the coroutine
// ends.
int CLuaInstance::SnippetDone(lua_State*)
{
    return 0;
}

void CLuaInstance::Continue(lua_State* L, const std::string& variable, double argument)
{
    // Expects the coroutine on top of L. The main state, or a coroutine in OK status with an empty
    // stack, cannot be resumed; it is logged and then unlisted and cleared below.
    lua_State* co = lua_tothread(L, -1);
    bool waits = false;
    if (co == m_state || (lua_status(co) == LUA_OK && lua_gettop(co) == 0))
        DebugLog("Thread (%s) error %s\n", variable.c_str(), "cannot resume dead coroutine");
    else
    {
        lua_pushnumber(co, argument);
        // Exactly one argument is passed: the frame's seconds, or 0 on a first run.
        const int status = Resume(co, L, 1);
        if (status != LUA_OK && status != LUA_YIELD)
            ReportEnd(co, status);
        else if (m_budget.Spent())
        {
            // The thread that spends the budget ends, also when it yields.
            if (m_budget.TakeReport())
                DebugLog("%s", m_budget.Message());
        }
        else
            waits = status == LUA_YIELD && lua_gettop(co) > 0 && !lua_isnil(co, 1);
        // Dropping the yielded values means the next resume's stack holds only the new argument.
        lua_settop(co, 0);
    }
    // AddThread also returns true for a name that is already listed. When the list is full, the
    // thread ends like a finished one.
    if (waits && AddThread(variable))
        return;
    // Every other outcome (dead, error, no wait, spent budget, full list) unlists the name and
    // clears its global.
    RemoveThread(variable);
    lua_pushnil(L);
    SetRawGlobal(L, variable.c_str());
}

bool CLuaInstance::Listed(const std::string& variable) const
{
    // Only alive entries count, so a name marked dead during a walk can be listed again.
    return std::any_of(m_threads.begin(), m_threads.end(),
                       [&](const Thread& thread) { return thread.alive && thread.name == variable; });
}

bool CLuaInstance::HasRoomFor(const std::string& variable, const char* operation) const
{
    // A name that is already listed needs no new slot, so restarting a running thread never hits
    // the limit.
    if (Listed(variable) || ThreadCount() < MaxThreads)
        return true;
    DebugLogError("LuaInstance:%s - thread limit %d reached, %s refused", operation, MaxThreads, variable.c_str());
    return false;
}

bool CLuaInstance::AddThread(const std::string& variable, bool started)
{
    // A duplicate add leaves the existing entry and its started flag unchanged.
    if (Listed(variable))
        return true;
    if (!HasRoomFor(variable, "AddThread"))
        return false;
    m_threads.push_back(Thread{variable, true, started});
    return true;
}

void CLuaInstance::RemoveThread(const std::string& variable)
{
    for (Thread& thread : m_threads)
    {
        if (thread.name == variable)
            thread.alive = false;
    }
    // During a walk, entries are only marked dead, because erasing would shift the indices
    // UpdateThreads reads. The walk erases them when it ends.
    if (m_threadWalks == 0)
        std::erase_if(m_threads, [](const Thread& t) { return !t.alive; });
}

void CLuaInstance::KillThread(lua_State* L, const std::string& variable)
{
    if (!IsThreadName(variable))
    {
        DebugLogError("LuaInstance:KillThread - bad variable name %.100s", variable.c_str());
        return;
    }
    HostWork host(*this);
    lua_pushnil(L);
    // The coroutine is not stopped here. With its global cleared and its entry dead, UpdateThreads
    // never resumes it again.
    SetRawGlobal(L, variable.c_str());
    RemoveThread(variable);
}

void CLuaInstance::UpdateThreads(float seconds)
{
    // Script time advances even when no thread runs.
    m_scriptTime += seconds;
    // A nested call during a walk returns at once, so no thread is resumed twice in one frame.
    if (!m_state || m_threadWalks > 0)
        return;
    m_budget.Renew();
    ++m_threadWalks;
    // Once the budget is spent, the threads not yet resumed wait. A thread
    // started during the walk ran at its start: it waits for the next frame.
    const size_t listed = m_threads.size();
    for (size_t i = 0; i < listed && !m_budget.Spent(); ++i)
    {
        if (!m_threads[i].alive)
            continue;
        const std::string name = m_threads[i].name;
        // A thread queued without running gets 0 on its first resume; at 0.016 s frames it sees 0,
        // then 0.016.
        const double argument = m_threads[i].started ? seconds : 0;
        m_threads[i].started = true;
        const int top = lua_gettop(m_state);
        PushRawGlobal(m_state, name.c_str());
        // Scripts may have overwritten or cleared the global; anything that is not a coroutine is
        // logged and unlisted.
        if (lua_type(m_state, -1) == LUA_TTHREAD)
            Continue(m_state, name, argument);
        else
        {
            DebugLog("Thread (%s) error coroutine expected, got %s\n", name.c_str(), luaL_typename(m_state, -1));
            RemoveThread(name);
        }
        lua_settop(m_state, top);
    }
    --m_threadWalks;
    std::erase_if(m_threads, [](const Thread& t) { return !t.alive; });
}

bool CLuaInstance::ThreadExists(const std::string& threadName) const
{
    return std::any_of(m_threads.begin(), m_threads.end(), [&](const Thread& t) {
        // Entries store "Thread" plus the name, so the first 6 characters are skipped before
        // comparing, e.g. "ThreadBoss" matches "Boss".
        return t.alive && t.name.size() >= 6 && t.name.compare(6, std::string::npos, threadName) == 0;
    });
}

void CLuaInstance::KillAllThreads()
{
    if (!m_state)
        return;
    // Iterates a copy from Threads(), because KillThread changes m_threads.
    for (const std::string& name : Threads())
        KillThread(m_state, name);
}

int CLuaInstance::ThreadCount() const
{
    return int(std::count_if(m_threads.begin(), m_threads.end(), [](const Thread& t) { return t.alive; }));
}

std::vector<std::string> CLuaInstance::Threads() const
{
    std::vector<std::string> names;
    for (const Thread& thread : m_threads)
    {
        if (thread.alive)
            names.push_back(thread.name);
    }
    return names;
}

namespace
{
// The one string argument of a native, or null (after an error is raised
// for a wrong count) when it is not a string.
const char* OneText(lua_State* L)
{
    if (lua_gettop(L) != 1)
        luaL_error(L, "one argument expected, got %d", lua_gettop(L));
    // Numbers are accepted and turned into their string form by lua_tostring.
    return lua_type(L, 1) == LUA_TSTRING || lua_type(L, 1) == LUA_TNUMBER ? lua_tostring(L, 1) : nullptr;
}
}

int CLuaInstance::NativeAddThread(lua_State* L)
{
    const char* name = OneText(L);
    CLuaInstance* self = FromState(L);
    // This only lists a name, without starting anything; unless the global holds a coroutine,
    // UpdateThreads drops the entry.
    if (name && !IsThreadName(name))
        DebugLogError("LuaInstance:AddThread - bad variable name %.100s", name);
    else if (name)
        self->AddThread(name);
    lua_settop(L, 0);
    return 0;
}

int CLuaInstance::NativeCreateThread(lua_State* L)
{
    const char* name = OneText(L);
    if (name)
    {
        // The text is copied before the stack is cleared, because the pointer from lua_tostring
        // only stays valid while the value is on the stack.
        const std::string threadName = name;
        lua_settop(L, 0);
        // The same string serves as thread name and function expression: CreateThread("Patrol")
        // runs global Patrol as ThreadPatrol.
        FromState(L)->StartThread(L, threadName, threadName);
    }
    lua_settop(L, 0);
    return 0;
}

int CLuaInstance::NativeKillThread(lua_State* L)
{
    const char* name = OneText(L);
    if (name)
    {
        // The argument is used as the global variable itself, without the "Thread" prefix.
        const std::string variable = name;
        lua_settop(L, 0);
        FromState(L)->KillThread(L, variable);
    }
    lua_settop(L, 0);
    return 0;
}
