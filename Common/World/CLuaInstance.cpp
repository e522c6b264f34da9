#include "World/CLuaInstance.h"
#include "Util/DebugLog.h"
#include "Util/FormatString.h"
#include "World/LuaHostScripts.h"

#include <lua.hpp>

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{
// The registry key under which the state keeps its instance.
const char g_instanceKey = 0;
int64_t g_nextSerial = 1;
constexpr int HookStep = 1000;

// Globals are read and written raw, so a metatable a script puts on the
// globals table never runs outside protected mode.
void PushGlobal(lua_State* L, const char* name)
{
    lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    lua_pushstring(L, name);
    lua_rawget(L, -2);
    lua_remove(L, -2);
}

// Pops the top into the global.
void SetGlobal(lua_State* L, const char* name)
{
    lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    lua_pushstring(L, name);
    lua_pushvalue(L, -3);
    lua_rawset(L, -3);
    lua_pop(L, 2);
}
}

// Resets the instruction budget when the outermost host entry begins.
class CLuaInstance::Entry
{
public:
    explicit Entry(CLuaInstance& instance) : m_instance(instance)
    {
        if (m_instance.m_entryDepth++ == 0)
            m_instance.ResetBudget();
    }
    ~Entry() { --m_instance.m_entryDepth; }
    Entry(const Entry&) = delete;
    Entry& operator=(const Entry&) = delete;

private:
    CLuaInstance& m_instance;
};

CLuaInstance::CLuaInstance() : m_serial(g_nextSerial++)
{
    Init();
}

CLuaInstance::~CLuaInstance()
{
    Close();
}

void* CLuaInstance::Allocate(void* ud, void* block, size_t oldSize, size_t newSize)
{
    CLuaInstance* self = static_cast<CLuaInstance*>(ud);
    const size_t old = block ? oldSize : 0;
    if (newSize == 0)
    {
        std::free(block);
        self->m_memory -= old;
        return nullptr;
    }
    if (newSize > old && self->m_memory - old + newSize > MemoryLimit)
        return nullptr;
    void* grown = std::realloc(block, newSize);
    if (grown)
        self->m_memory = self->m_memory - old + newSize;
    return grown;
}

void CLuaInstance::ResetBudget()
{
    m_instructions = 0;
    m_budgetSpent = false;
    if (m_state)
        lua_sethook(m_state, &CLuaInstance::CountHook, LUA_MASKCOUNT, HookStep);
}

void CLuaInstance::CountHook(lua_State* L, lua_Debug*)
{
    CLuaInstance* self = FromState(L);
    if (!self)
        return;
    self->m_instructions += lua_gethookcount(L);
    if (self->m_budgetSpent || self->m_instructions >= InstructionBudget)
    {
        // From now on every instruction of every state fails, so a pcall
        // in the script cannot go on.
        self->m_budgetSpent = true;
        lua_sethook(L, &CLuaInstance::CountHook, LUA_MASKCOUNT, 1);
        lua_sethook(self->m_state, &CLuaInstance::CountHook, LUA_MASKCOUNT, 1);
        lua_pushstring(L, "instruction limit reached");
        lua_error(L);
    }
    if (lua_gethookcount(L) != HookStep)
        lua_sethook(L, &CLuaInstance::CountHook, LUA_MASKCOUNT, HookStep);
}

CLuaInstance* CLuaInstance::FromState(lua_State* L)
{
    lua_rawgetp(L, LUA_REGISTRYINDEX, &g_instanceKey);
    CLuaInstance* self = static_cast<CLuaInstance*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    return self;
}

void CLuaInstance::Init()
{
    if (m_state)
        return;
    m_state = lua_newstate(&CLuaInstance::Allocate, this);
    if (!m_state)
        return;
    lua_pushlightuserdata(m_state, this);
    lua_rawsetp(m_state, LUA_REGISTRYINDEX, &g_instanceKey);
    ResetBudget();
    luaL_requiref(m_state, "_G", luaopen_base, 1);
    luaL_requiref(m_state, "coroutine", luaopen_coroutine, 1);
    lua_settop(m_state, 0);
    DoString(TextOnlyLoadScript, "LuaInstance");
    DoString("LuaHandler = " + std::to_string(m_serial), "LuaInstance");
    DoString(ContinueThreadScript, "LuaContinueThread");
    DoString(WaitScript, "Wait");
    RegisterFunction(&CLuaInstance::NativeAlert, "_ALERT");
    RegisterFunction(&CLuaInstance::NativeAddThread, "LuaAddThread");
    RegisterFunction(&CLuaInstance::NativeCreateThread, "CreateThread");
    RegisterFunction(&CLuaInstance::NativeKillThread, "KillThread");
    RegisterFunction(&CLuaInstance::NativeGetTime, "GetTime");
}

void CLuaInstance::Close()
{
    if (m_state)
        lua_close(m_state);
    m_state = nullptr;
    m_threads.clear();
}

void CLuaInstance::ReportError(lua_State* L)
{
    if (lua_type(L, -1) == LUA_TSTRING || lua_type(L, -1) == LUA_TNUMBER)
        DebugLog("%s", lua_tostring(L, -1));
    else
        DebugLog("(error object is a %s value)", luaL_typename(L, -1));
    lua_pop(L, 1);
}

bool CLuaInstance::Run(int loadStatus)
{
    if (loadStatus == LUA_OK)
        loadStatus = lua_pcall(m_state, 0, 0, 0);
    if (loadStatus == LUA_OK)
        return true;
    ReportError(m_state);
    return false;
}

bool CLuaInstance::DoString(std::string_view text, const char* chunkName)
{
    if (!m_state)
        return false;
    Entry entry(*this);
    const int top = lua_gettop(m_state);
    std::string name = std::string("=") + (chunkName ? chunkName : "DoString");
    bool ran = Run(luaL_loadbufferx(m_state, text.data(), text.size(), name.c_str(), "t"));
    lua_settop(m_state, top);
    return ran;
}

bool CLuaInstance::DoFile(const char* fileName)
{
    if (!m_state || !fileName)
        return false;
    Entry entry(*this);
    const int top = lua_gettop(m_state);
    bool ran = Run(luaL_loadfilex(m_state, fileName, "t"));
    lua_settop(m_state, top);
    return ran;
}

void CLuaInstance::RegisterFunction(lua_CFunction function, const char* name)
{
    if (!m_state || !function || !name)
        return;
    lua_pushcfunction(m_state, function);
    SetGlobal(m_state, name);
}

bool CLuaInstance::IsIdentifier(std::string_view name)
{
    if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0])))
        return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    });
}

std::string CLuaInstance::Quote(std::string_view text)
{
    std::string quoted = "\"";
    for (unsigned char c : text)
    {
        if (c == '"' || c == '\\')
            quoted += '\\', quoted += char(c);
        else if (c < 32 || c >= 127)
        {
            char code[8];
            std::snprintf(code, sizeof code, "\\%03u", unsigned(c));
            quoted += code;
        }
        else
            quoted += char(c);
    }
    return quoted + "\"";
}

bool CLuaInstance::StartThread(const std::string& threadName, const std::string& functionExpression)
{
    if (!IsIdentifier(threadName))
    {
        DebugLogError("LuaInstance:StartThread - bad thread name %s", threadName.c_str());
        return false;
    }
    const std::string variable = "Thread" + threadName;
    if (!DoString(StartThreadScript(variable), "LuaStartThread"))
        return false;
    return DoString("LuaStartThread( " + functionExpression + " );", variable.c_str());
}

std::string CLuaInstance::StartCodeThread(const std::string& code, const std::string& threadName,
                                          const char* chunkName)
{
    const std::string function = (FormatString::Create("TempThreadFunc_%1%%2%") % uint64_t(GetTickCount()) %
                                  ++m_snippetCounter).Result();
    const std::string name = threadName.empty() ? function : threadName;
    // The code starts on the first line, so error lines count as in the code.
    if (DoString("function " + function + "() " + code + "\nend;", chunkName))
        StartThread(name, function);
    return name;
}

void CLuaInstance::AddThread(const std::string& variable)
{
    for (const Thread& thread : m_threads)
    {
        if (thread.alive && thread.name == variable)
            return;
    }
    m_threads.push_back(Thread{variable, true});
}

void CLuaInstance::RemoveThread(const std::string& variable)
{
    for (Thread& thread : m_threads)
    {
        if (thread.name == variable)
            thread.alive = false;
    }
    if (m_threadWalks == 0)
        std::erase_if(m_threads, [](const Thread& t) { return !t.alive; });
}

void CLuaInstance::KillThread(const std::string& variable)
{
    if (!IsIdentifier(variable))
    {
        DebugLogError("LuaInstance:KillThread - bad variable name %s", variable.c_str());
        return;
    }
    DoString(variable + " = nil;", "KillThread");
    RemoveThread(variable);
}

void CLuaInstance::UpdateThreads(float seconds)
{
    m_scriptTime += seconds;
    if (!m_state || m_threadWalks > 0)
        return;
    ++m_threadWalks;
    for (size_t i = 0; i < m_threads.size(); ++i)
    {
        if (!m_threads[i].alive)
            continue;
        const std::string name = m_threads[i].name;
        Entry entry(*this);
        const int top = lua_gettop(m_state);
        PushGlobal(m_state, "LuaContinueThread");
        PushGlobal(m_state, name.c_str());
        lua_pushnumber(m_state, seconds);
        bool ended = true;
        if (lua_pcall(m_state, 2, 1, 0) != LUA_OK)
        {
            std::string message = lua_type(m_state, -1) == LUA_TSTRING ? lua_tostring(m_state, -1) : "";
            DebugLog("Thread (%s) error %s\n", name.c_str(), message.c_str());
        }
        else
            ended = std::trunc(lua_tonumber(m_state, -1)) != 0;
        lua_settop(m_state, top);
        if (ended)
        {
            RemoveThread(name);
            lua_pushnil(m_state);
            SetGlobal(m_state, name.c_str());
        }
    }
    --m_threadWalks;
    std::erase_if(m_threads, [](const Thread& t) { return !t.alive; });
}

bool CLuaInstance::ThreadExists(const std::string& threadName) const
{
    return std::any_of(m_threads.begin(), m_threads.end(), [&](const Thread& t) {
        return t.alive && t.name.size() >= 6 && t.name.compare(6, std::string::npos, threadName) == 0;
    });
}

void CLuaInstance::KillAllThreads()
{
    for (const std::string& name : Threads())
        KillThread(name);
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

int CLuaInstance::StackSize() const
{
    return m_state ? lua_gettop(m_state) : 0;
}

void CLuaInstance::Pop(int count)
{
    if (m_state)
        lua_pop(m_state, std::min(count, lua_gettop(m_state)));
}

void CLuaInstance::ClearStack()
{
    if (m_state)
        lua_settop(m_state, 0);
}

int64_t CLuaInstance::ToInteger(int index) const
{
    const double value = ToFloat(index);
    if (!std::isfinite(value) || std::fabs(value) >= 9.2e18)
        return 0;
    return int64_t(std::trunc(value));
}

double CLuaInstance::ToFloat(int index) const
{
    return m_state ? lua_tonumber(m_state, index) : 0;
}

std::string CLuaInstance::ToString(int index) const
{
    if (!m_state || (lua_type(m_state, index) != LUA_TSTRING && lua_type(m_state, index) != LUA_TNUMBER))
        return std::string();
    size_t length = 0;
    lua_pushvalue(m_state, index);
    const char* text = lua_tolstring(m_state, -1, &length);
    std::string result(text, length);
    lua_pop(m_state, 1);
    return result;
}

bool CLuaInstance::ToBool(int index) const
{
    return m_state && lua_toboolean(m_state, index);
}

void CLuaInstance::PushString(const std::string& text)
{
    lua_pushlstring(m_state, text.data(), text.size());
}

void CLuaInstance::PushInteger(int64_t value)
{
    lua_pushnumber(m_state, lua_Number(value));
}

void CLuaInstance::PushFloat(double value)
{
    lua_pushnumber(m_state, value);
}

void CLuaInstance::PushBool(bool value)
{
    lua_pushboolean(m_state, value);
}

void CLuaInstance::PushNil()
{
    lua_pushnil(m_state);
}

std::string CLuaInstance::GetGlobalString(const std::string& name) const
{
    if (!m_state)
        return std::string();
    PushGlobal(m_state, name.c_str());
    std::string text = ToString(-1);
    lua_pop(m_state, 1);
    return text;
}

void CLuaInstance::SetGlobalFromTop(const std::string& name)
{
    if (m_state && lua_gettop(m_state) > 0)
        SetGlobal(m_state, name.c_str());
}

void CLuaInstance::SetGlobalString(const std::string& name, const std::string& value)
{
    PushString(value);
    SetGlobal(m_state, name.c_str());
}

void CLuaInstance::SetGlobalInteger(const std::string& name, int64_t value)
{
    PushInteger(value);
    SetGlobal(m_state, name.c_str());
}

void CLuaInstance::SetGlobalFloat(const std::string& name, double value)
{
    PushFloat(value);
    SetGlobal(m_state, name.c_str());
}

void CLuaInstance::SetGlobalBool(const std::string& name, bool value)
{
    PushBool(value);
    SetGlobal(m_state, name.c_str());
}

int CLuaInstance::DumpStack() const
{
    const int count = StackSize();
    for (int i = count; i >= 1; --i)
        DebugLog("Type: (%s)", luaL_typename(m_state, i));
    return count;
}

bool CLuaInstance::WalkDotted(const std::string& name, const char* operation, std::string& last)
{
    lua_settop(m_state, 0);
    lua_rawgeti(m_state, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    size_t start = 0;
    for (size_t dot = name.find('.'); dot != std::string::npos; dot = name.find('.', start))
    {
        lua_pushlstring(m_state, name.data() + start, dot - start);
        lua_rawget(m_state, -2);
        if (!lua_istable(m_state, -1))
        {
            lua_settop(m_state, 0);
            DebugLogError("LuaInstance:%s - no table %s", operation, name.substr(0, dot).c_str());
            return false;
        }
        start = dot + 1;
    }
    last = name.substr(start);
    return true;
}

std::string CLuaInstance::GetVar(const std::string& name)
{
    std::string last;
    if (!m_state || !WalkDotted(name, "GetVar", last))
        return std::string();
    PushString(last);
    lua_rawget(m_state, -2);
    std::string text = ToString(-1);
    lua_settop(m_state, 0);
    return text;
}

void CLuaInstance::SetDotted(const std::string& name, const std::function<void()>& pushValue)
{
    PushString(name);
    pushValue();
    lua_rawset(m_state, -3);
    lua_settop(m_state, 0);
}

bool CLuaInstance::SetVar(const std::string& name, const std::string& value)
{
    std::string last;
    if (!m_state || !WalkDotted(name, "SetVar", last))
        return false;
    SetDotted(last, [&] { PushString(value); });
    return true;
}

bool CLuaInstance::SetVar(const std::string& name, int64_t value)
{
    std::string last;
    if (!m_state || !WalkDotted(name, "SetVar", last))
        return false;
    SetDotted(last, [&] { PushInteger(value); });
    return true;
}

bool CLuaInstance::SetVar(const std::string& name, double value)
{
    std::string last;
    if (!m_state || !WalkDotted(name, "SetVar", last))
        return false;
    SetDotted(last, [&] { PushFloat(value); });
    return true;
}

bool CLuaInstance::GetTable(const std::string& name)
{
    std::string last;
    if (!m_state || !WalkDotted(name, "GetTable", last))
        return false;
    PushString(last);
    lua_rawget(m_state, -2);
    if (lua_istable(m_state, -1))
        return true;
    lua_settop(m_state, 0);
    return false;
}

bool CLuaInstance::FunctionExists(const std::string& name)
{
    std::string last;
    if (!m_state || !WalkDotted(name, "FunctionExists", last))
        return false;
    PushString(last);
    lua_rawget(m_state, -2);
    const bool exists = lua_isfunction(m_state, -1);
    lua_settop(m_state, 0);
    return exists;
}

void CLuaInstance::RegisterHandler(const std::string& name, const Handler& handler)
{
    if (!m_state)
        return;
    lua_settop(m_state, 0);
    const int64_t id = m_nextHandlerId++;
    m_handlers["HandlerFunc" + name] = HandlerSlot{id, handler};
    lua_pushlightuserdata(m_state, this);
    lua_pushnumber(m_state, lua_Number(id));
    PushString("HandlerFunc" + name);
    lua_pushcclosure(m_state, &CLuaInstance::HandlerClosure, 3);
    SetGlobal(m_state, name.c_str());
}

void CLuaInstance::UnregisterHandler(const std::string& name)
{
    auto slot = m_handlers.find("HandlerFunc" + name);
    if (slot == m_handlers.end())
        return;
    m_handlers.erase(slot);
    lua_pushnil(m_state);
    SetGlobal(m_state, name.c_str());
}

int CLuaInstance::HandlerClosure(lua_State* L)
{
    CLuaInstance* self = static_cast<CLuaInstance*>(lua_touserdata(L, lua_upvalueindex(1)));
    const int64_t id = int64_t(lua_tonumber(L, lua_upvalueindex(2)));
    size_t length = 0;
    const char* key = lua_tolstring(L, lua_upvalueindex(3), &length);
    auto slot = self->m_handlers.find(std::string_view(key, length));
    if (slot == self->m_handlers.end() || slot->second.id != id)
        return 0;
    // A copy, so that a handler may unregister itself.
    Handler handler = slot->second.handler;
    return handler(*self, L);
}

int CLuaInstance::NativeAlert(lua_State* L)
{
    luaL_checkany(L, 1);
    ReportError(L);
    return 0;
}

namespace
{
// The one string argument of a native, or null (after an error is raised
// for a wrong count) when it is not a string.
const char* OneText(lua_State* L)
{
    if (lua_gettop(L) != 1)
        luaL_error(L, "one argument expected, got %d", lua_gettop(L));
    return lua_type(L, 1) == LUA_TSTRING || lua_type(L, 1) == LUA_TNUMBER ? lua_tostring(L, 1) : nullptr;
}
}

int CLuaInstance::NativeAddThread(lua_State* L)
{
    const char* name = OneText(L);
    if (name)
        FromState(L)->AddThread(name);
    lua_settop(L, 0);
    return 0;
}

int CLuaInstance::NativeCreateThread(lua_State* L)
{
    const char* name = OneText(L);
    if (name)
    {
        CLuaInstance* self = FromState(L);
        const std::string threadName = name;
        lua_settop(L, 0);
        self->StartThread(threadName, threadName);
        return 0;
    }
    lua_settop(L, 0);
    return 0;
}

int CLuaInstance::NativeKillThread(lua_State* L)
{
    const char* name = OneText(L);
    if (name)
        FromState(L)->KillThread(name);
    lua_settop(L, 0);
    return 0;
}

int CLuaInstance::NativeGetTime(lua_State* L)
{
    if (lua_gettop(L) != 0)
        luaL_error(L, "no arguments expected, got %d", lua_gettop(L));
    lua_pushnumber(L, FromState(L)->m_scriptTime * 1000);
    return 1;
}
