/*
 * Hosts one Lua state whose allocator, count hook and scoped runs work together to enforce a
 * memory limit and a budget of instructions and time. Every script entry (Load, Call, Resume)
 * opens a ScriptRun. The ScriptRun turns the memory limit on and records the running state; for a
 * timed run, only the outermost entry starts the shared budget. The allocator charges each block
 * as the heap holds it and shortens the hook step as the heap or the longest string grows. The
 * hook charges counted instructions and raises the budget's error once it is spent. Program-side
 * helpers reach globals and dotted names by raw access, and handlers are called through closures
 * that carry the instance, an id and a map key.
 */
#include "World/CLuaInstance.h"
#include "Util/DebugLog.h"
#include "World/LuaHostScripts.h"

#include <lua.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace
{
// Each instance takes the next serial, which Init gives to scripts as LuaHandler.
int64_t g_nextSerial = 1;
// A block this large may come from an instruction that copies megabytes.
constexpr size_t LargeBlock = size_t(64) << 10;

// The bytes the heap takes for a block, as measured: rounded up to its
// 16-byte granularity, plus 32 for the header and the heap's bookkeeping;
// large blocks take whole 64 KiB reservations.
size_t HeapCharge(size_t size)
{
    // From 512 KiB up, a block is charged whole 64 KiB reservations: 600 KiB (614400) plus 4096
    // rounds up to 655360.
    if (size >= (size_t(512) << 10))
        return (size + 4096 + 0xFFFF) & ~size_t(0xFFFF);
    // Example: 100 bytes rounds to 112, plus 32 gives a charge of 144.
    return ((size + 15) & ~size_t(15)) + 32;
}

// The text a compile hands out piece by piece.
struct CompileText
{
    CLuaInstance* instance;
    std::string_view text;
    // Offset of the next piece; once it reaches the text's size, ReadPiece answers a zero-length
    // piece, which ends lua_load.
    size_t at;
};
}

// The previous limit flag and running state are saved so that a nested run, such as a coroutine
// resumed from a script, restores the outer run's values when it ends.
CLuaInstance::ScriptRun::ScriptRun(CLuaInstance& instance, bool timed, lua_State* L)
    : m_instance(instance), m_timed(timed), m_limited(instance.m_limited), m_running(instance.m_running)
{
    m_instance.m_limited = true;
    m_instance.m_running = L;
    // A coroutine whose step was set while the heap was small is brought down to the current step
    // before it runs, so it cannot run a long stretch uncounted.
    m_instance.ShortenHookStep(L);
    // Only the outermost timed run starts the budget; nested resumes share it, and m_scriptDepth
    // counts them.
    if (m_timed && m_instance.m_scriptDepth++ == 0)
        m_instance.m_budget.Start();
}

CLuaInstance::ScriptRun::~ScriptRun()
{
    // The budget stops only when the last timed run ends, mirroring the start in the constructor.
    if (m_timed && --m_instance.m_scriptDepth == 0)
        m_instance.m_budget.Stop();
    m_instance.m_limited = m_limited;
    m_instance.m_running = m_running;
}

// The serial is taken before Init, which publishes it.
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
    // In Lua 5.2, a null block means oldSize carries the type of the object being made, not a
    // size, so nothing is given back and newString can test it.
    const size_t old = block ? HeapCharge(oldSize) : 0;
    // Frees are never refused and lower the count by the block's charge.
    if (newSize == 0)
    {
        std::free(block);
        self->m_memory -= old;
        return nullptr;
    }
    const size_t charge = HeapCharge(newSize);
    const bool newString = !block && oldSize == LUA_TSTRING;
    // Refusal is only considered under the limit and only when the charge grows; shrinking blocks
    // and HostWork allocations always go through. Example: with 144 charged for the old block and
    // 400 asked, the count rises by 256, and the request is refused if that passes MemoryLimit.
    if (self->m_limited && charge > old)
    {
        // One instruction reads a whole string: a longer one would make a
        // comparison or a conversion cost more than a frame.
        const bool tooLong = newString && newSize > StringLimit;
        const bool overLimit = tooLong || newSize > MemoryLimit || self->m_memory - old + charge > MemoryLimit;
        // The count hook comes too late after an instruction this costly.
        const bool timeOut = (overLimit || newSize >= LargeBlock) && self->m_budget.Running() &&
                             self->m_budget.CheckClock();
        if (overLimit || timeOut)
        {
            // Tells ReportEnd whether the memory error came from the limit or only from the clock.
            self->m_memoryRefused = overLimit;
            // Lua collects in full after each refusal: no instruction may
            // ask again once the time is out.
            if (timeOut)
                self->EndAtNextInstruction(nullptr);
            // Answering null makes Lua raise a memory error inside the script.
            return nullptr;
        }
    }
    void* grown = std::realloc(block, newSize);
    // A failed realloc leaves the count untouched.
    if (!grown)
        return nullptr;
    // The count changes only after the heap has actually granted the block.
    self->m_memory = self->m_memory - old + charge;
    const bool longest = newString && newSize > self->m_longestString;
    if (longest)
        self->m_longestString = newSize;
    // A heap grown by a large block, or a longer string, makes the next
    // instructions dearer.
    if ((newSize >= LargeBlock || longest) && self->m_running)
        self->ShortenHookStep(self->m_running);
    return grown;
}

// The hook fires after count instructions, so count is exactly what was run since the last call;
// level 0 names the function executing when the hook fired.
void CLuaInstance::CountHook(lua_State* L, lua_Debug*)
{
    CLuaInstance* self = FromState(L);
    const int count = lua_gethookcount(L);
    if (self->m_budget.Charge(count))
        self->RaiseSpent(L, 0);
    const int step = self->HookStepNow();
    // Unlike ShortenHookStep, this resets the step both ways, so it can grow back after the heap
    // shrinks.
    if (count != step)
        lua_sethook(L, &CLuaInstance::CountHook, LUA_MASKCOUNT, step);
}

int CLuaInstance::HookStepNow() const
{
    // One instruction may read a whole string (a comparison, a conversion)
    // or fail an allocation into a full collection, each costing up to the
    // heap's size: the larger the heap, the more often the clock is read.
    // A long string counts as the heap its comparison costs.
    const size_t heap = std::max({m_memory, m_longestString * StringCost, size_t(1)});
    // Example: a 1 MiB heap gives 100 * 262144 / 1048576 = 25; below 256 KiB the result is clamped
    // to 100; a 4096-byte string counts as 1 MiB. The floor of 1 keeps the division defined.
    return int(std::clamp<size_t>(size_t(HookStep) * HookStepHeap / heap, 1, HookStep));
}

void CLuaInstance::ShortenHookStep(lua_State* L) const
{
    const int step = HookStepNow();
    if (lua_gethookcount(L) > step)
        lua_sethook(L, &CLuaInstance::CountHook, LUA_MASKCOUNT, step);
}

void CLuaInstance::EndAtNextInstruction(lua_State* L)
{
    // Each of the three states, when set, gets a count of 1, so its hook runs at every
    // instruction.
    for (lua_State* state : {L, m_running, m_state})
    {
        if (state)
            lua_sethook(state, &CLuaInstance::CountHook, LUA_MASKCOUNT, 1);
    }
}

void CLuaInstance::RaiseSpent(lua_State* L, int level)
{
    EndAtNextInstruction(L);
    lua_Debug ar;
    // Stays "?" when the level is absent from the stack.
    char where[100] = "?";
    if (lua_getstack(L, level, &ar) && lua_getinfo(L, "Sl", &ar))
        std::snprintf(where, sizeof where, "%s:%d", ar.short_src, ar.currentline);
    m_budget.SetPlace(where);
    lua_pushstring(L, m_budget.Message());
    // lua_error does not return; it unwinds to the nearest protected call.
    lua_error(L);
}

void CLuaInstance::Spend(lua_State* L, int64_t instructions)
{
    // Level 1 names the script function that called the native, since level 0 is the native
    // itself.
    if (m_budget.Running() && m_budget.Charge(instructions))
        RaiseSpent(L, 1);
}

void CLuaInstance::CheckClock(lua_State* L)
{
    if (m_budget.Running() && m_budget.CheckClock())
        RaiseSpent(L, 1);
}

CLuaInstance* CLuaInstance::FromState(lua_State* L)
{
    void* instance = nullptr;
    // The allocator's userdata is the instance given to lua_newstate, and every coroutine of the
    // state shares it.
    lua_getallocf(L, &instance);
    return static_cast<CLuaInstance*>(instance);
}

void CLuaInstance::PushRawGlobal(lua_State* L, const char* name)
{
    // Net effect: the value of the global is pushed, and the globals table is removed again.
    lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    lua_pushstring(L, name);
    lua_rawget(L, -2);
    lua_remove(L, -2);
}

void CLuaInstance::SetRawGlobal(lua_State* L, const char* name)
{
    lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    lua_pushstring(L, name);
    // The value sits below the globals table and the name, at -3; a copy is stored and then both
    // the table and the original are popped.
    lua_pushvalue(L, -3);
    lua_rawset(L, -3);
    lua_pop(L, 2);
}

void CLuaInstance::Init()
{
    // Calling Init again while a state exists does nothing.
    if (m_state)
        return;
    m_longestString = 0;
    m_state = lua_newstate(&CLuaInstance::Allocate, this);
    if (!m_state)
        return;
    // The hook is in place before any library or setup script runs, so setup code is counted too.
    lua_sethook(m_state, &CLuaInstance::CountHook, LUA_MASKCOUNT, HookStepNow());
    OpenLibraries();
    // Each setup DoString runs at depth 0, so it gets a budget of its own.
    DoString("LuaHandler = " + std::to_string(m_serial), "LuaInstance");
    DoString(BaseGuardScript, "LuaInstance");
    RegisterFunction(&CLuaInstance::NativeAlert, "_ALERT");
    RegisterFunction(&CLuaInstance::NativeAddThread, "LuaAddThread");
    RegisterFunction(&CLuaInstance::NativeCreateThread, "CreateThread");
    RegisterFunction(&CLuaInstance::NativeKillThread, "KillThread");
    RegisterFunction(&CLuaInstance::NativeGetTime, "GetTime");
    DoString(WaitScript, "Wait");
}

void CLuaInstance::Close()
{
    if (m_state)
        lua_close(m_state);
    m_state = nullptr;
    // Thread entries only name coroutines held in the closed state, so they are dropped with it.
    m_threads.clear();
}

void CLuaInstance::ReportError(lua_State* L)
{
    // Only strings and numbers have text; other error objects are logged by type name.
    if (lua_type(L, -1) == LUA_TSTRING || lua_type(L, -1) == LUA_TNUMBER)
        DebugLog("%s", lua_tostring(L, -1));
    else
        DebugLog("(error object is a %s value)", luaL_typename(L, -1));
    lua_pop(L, 1);
}

void CLuaInstance::ReportEnd(lua_State* L, int status)
{
    if (!m_budget.Spent() || (status == LUA_ERRMEM && m_memoryRefused))
    {
        ReportError(L);
        return;
    }
    // Once the budget is spent, its message is logged once per budget, and the error object is
    // popped without being logged.
    if (m_budget.TakeReport())
        DebugLog("%s", m_budget.Message());
    lua_pop(L, 1);
}

int CLuaInstance::Load(lua_State* L, std::string_view text, const char* chunkName)
{
    // A leading "=" makes Lua use the rest of the name as it stands in error messages.
    const std::string name = std::string("=") + chunkName;
    // Untimed: the memory limit holds during the compile, but the budget is not started.
    ScriptRun run(*this, false, L);
    return Compile(L, text, name.c_str());
}

int CLuaInstance::Compile(lua_State* L, std::string_view text, const char* chunkName)
{
    CompileText pieces{this, text, 0};
    // Mode "t" refuses precompiled binary chunks.
    return lua_load(L, &CLuaInstance::ReadPiece, &pieces, chunkName, "t");
}

const char* CLuaInstance::ReadPiece(lua_State* L, void* data, size_t* size)
{
    CompileText& pieces = *static_cast<CompileText*>(data);
    // The clock is read before every piece. Example: a 1000-byte text is read as 256, 256, 256 and
    // 232 bytes, then 0.
    pieces.instance->CheckClock(L);
    *size = std::min(CompilePiece, pieces.text.size() - pieces.at);
    const char* piece = pieces.text.data() + pieces.at;
    pieces.at += *size;
    return piece;
}

int CLuaInstance::Call(lua_State* L, int arguments, int results)
{
    ScriptRun run(*this, true, L);
    return lua_pcall(L, arguments, results, 0);
}

int CLuaInstance::Resume(lua_State* co, lua_State* from, int arguments)
{
    ScriptRun run(*this, true, co);
    return lua_resume(co, from, arguments);
}

bool CLuaInstance::RunChunk(int loadStatus)
{
    // The load left the chunk or its error on top.
    const int top = lua_gettop(m_state) - 1;
    // Called by the program, the chunk has a budget of its own; called
    // from a script, it spends the script's.
    const bool own = m_scriptDepth == 0;
    // The whole budget is saved and restored, so a program chunk run between frames leaves the
    // frame's budget as it was.
    const ScriptBudget outer = m_budget;
    if (own)
        m_budget.Renew();
    bool ran = loadStatus == LUA_OK;
    if (!ran)
        ReportError(m_state);
    else if (const int status = Call(m_state, 0, 0); status != LUA_OK)
    {
        ReportEnd(m_state, status);
        ran = false;
    }
    lua_settop(m_state, top);
    if (own)
        m_budget = outer;
    return ran;
}

bool CLuaInstance::DoString(std::string_view text, const char* chunkName)
{
    // A null chunk name falls back to "DoString".
    return m_state && RunChunk(Load(m_state, text, chunkName ? chunkName : "DoString"));
}

bool CLuaInstance::DoFile(const char* fileName)
{
    return m_state && fileName && RunChunk(luaL_loadfilex(m_state, fileName, "t"));
}

void CLuaInstance::RegisterFunction(lua_CFunction function, const char* name)
{
    if (!m_state || !function || !name)
        return;
    lua_pushcfunction(m_state, function);
    // The native becomes the upvalue of RegisteredClosure, so the clock is read after each of its
    // calls.
    lua_pushcclosure(m_state, &CLuaInstance::RegisteredClosure, 1);
    SetRawGlobal(m_state, name);
}

int CLuaInstance::RegisteredClosure(lua_State* L)
{
    // A native that took long ends the script itself.
    const int results = lua_tocfunction(L, lua_upvalueindex(1))(L);
    FromState(L)->CheckClock(L);
    return results;
}

bool CLuaInstance::IsIdentifier(std::string_view name)
{
    if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0])))
        return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    });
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
    // Non-numbers read as 0; NaN, infinities and magnitudes from 9.2e18 up also give 0, keeping
    // the conversion within int64 range. 3.9 gives 3 and -3.9 gives -3.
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
    // A copy is converted, because lua_tolstring turns a number into a string in place; the length
    // keeps embedded zero bytes.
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
    // Lua 5.2 numbers are doubles, so integers beyond 2^53 lose precision.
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
    PushRawGlobal(m_state, name.c_str());
    std::string text = ToString(-1);
    lua_pop(m_state, 1);
    return text;
}

void CLuaInstance::SetGlobalFromTop(const std::string& name)
{
    // Does nothing on an empty stack.
    if (m_state && lua_gettop(m_state) > 0)
        SetRawGlobal(m_state, name.c_str());
}

void CLuaInstance::SetGlobalString(const std::string& name, const std::string& value)
{
    PushString(value);
    SetRawGlobal(m_state, name.c_str());
}

void CLuaInstance::SetGlobalInteger(const std::string& name, int64_t value)
{
    PushInteger(value);
    SetRawGlobal(m_state, name.c_str());
}

void CLuaInstance::SetGlobalFloat(const std::string& name, double value)
{
    PushFloat(value);
    SetRawGlobal(m_state, name.c_str());
}

void CLuaInstance::SetGlobalBool(const std::string& name, bool value)
{
    PushBool(value);
    SetRawGlobal(m_state, name.c_str());
}

int CLuaInstance::DumpStack() const
{
    const int count = StackSize();
    // Logs from the top of the stack down.
    for (int i = count; i >= 1; --i)
        DebugLog("Type: (%s)", luaL_typename(m_state, i));
    return count;
}

bool CLuaInstance::WalkDotted(const std::string& name, const char* operation, std::string& last)
{
    // The stack is cleared first. Each table along the path stays pushed, innermost on top.
    // Example: "a.b.c" pushes globals, a and b, and answers "c"; a name without a dot leaves only
    // globals and answers the whole name.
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
    // The stack is left empty, discarding whatever the caller had on it.
    lua_settop(m_state, 0);
    return text;
}

void CLuaInstance::SetDotted(const std::string& name, const std::function<void()>& pushValue)
{
    PushString(name);
    pushValue();
    // After the name and value are pushed, WalkDotted's innermost table is at -3.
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
    // On success the table is left on top, with its parents below, for the caller to read; on
    // failure the stack is emptied.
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
    // Every registration takes a new id, so an older closure that a script still holds fails the
    // id check after the name is registered again.
    const int64_t id = m_nextHandlerId++;
    m_handlers["HandlerFunc" + name] = HandlerSlot{id, handler};
    lua_pushlightuserdata(m_state, this);
    lua_pushnumber(m_state, lua_Number(id));
    PushString("HandlerFunc" + name);
    lua_pushcclosure(m_state, &CLuaInstance::HandlerClosure, 3);
    SetRawGlobal(m_state, name.c_str());
}

void CLuaInstance::UnregisterHandler(const std::string& name)
{
    auto slot = m_handlers.find("HandlerFunc" + name);
    if (slot == m_handlers.end())
        return;
    m_handlers.erase(slot);
    lua_pushnil(m_state);
    // Closures a script kept now find no slot and return no results.
    SetRawGlobal(m_state, name.c_str());
}

int CLuaInstance::HandlerClosure(lua_State* L)
{
    CLuaInstance* self = static_cast<CLuaInstance*>(lua_touserdata(L, lua_upvalueindex(1)));
    const int64_t id = int64_t(lua_tonumber(L, lua_upvalueindex(2)));
    size_t length = 0;
    const char* key = lua_tolstring(L, lua_upvalueindex(3), &length);
    // The map's std::less<> allows lookup by string_view without building a string.
    auto slot = self->m_handlers.find(std::string_view(key, length));
    if (slot == self->m_handlers.end() || slot->second.id != id)
        return 0;
    int results = 0;
    {
        // A copy, so that a handler may unregister itself.
        Handler handler = slot->second.handler;
        results = handler(*self, L);
    }
    self->CheckClock(L);
    return results;
}

int CLuaInstance::NativeAlert(lua_State* L)
{
    luaL_checkany(L, 1);
    // Logs and pops the top value, which is the last argument.
    ReportError(L);
    return 0;
}

int CLuaInstance::NativeGetTime(lua_State* L)
{
    if (lua_gettop(L) != 0)
        luaL_error(L, "no arguments expected, got %d", lua_gettop(L));
    // Answers the script time multiplied by 1000.
    lua_pushnumber(L, FromState(L)->m_scriptTime * 1000);
    return 1;
}
