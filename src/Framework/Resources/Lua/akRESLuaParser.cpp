#include "Framework/Resources/Lua/akRESLuaParser.h"

#include "Framework/Resources/akRESImageSet.h"
#include "Framework/Resources/akRESLoader.h"
#include "Framework/Support/Lua/akSupportLuaPList.h"
#include "Framework/Support/akSupportCallInfo.h"

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <thread>

namespace akRES {

using vxString::CString;

namespace {

// Instructions between two looks at the budget. One instruction may join
// or compare strings of megabytes, so the interval is short enough that
// such a run still stops soon after its deadline.
constexpr int kHookInterval = 100;
// Bytes of text compiled between two looks at the clock.
constexpr size_t kLoadSlice = 1024;
constexpr long kObjectCost = 64;   // steps per native call
constexpr long kElementCost = 64;  // steps per array element read
constexpr int kMaxWarnings = 20;   // diagnostics printed per parse
constexpr size_t kMessageBytes = 512;

// The registry field holding the prelude's environment.
constexpr const char* kPreludeKey = "ak.prelude";

// Interpreters made by scripts inside one another: each holds one running
// text on the C stack while the next runs.
constexpr int kMaxNesting = 8;
// Quantifiers and captures a pattern may hold.
constexpr long kMaxPatternItems = 200;

// What the prelude may call besides the native functions.
// pcall cannot keep a chunk past its caps: a cap once reached is raised
// again before every instruction (see raiseLimit).
constexpr const char* kSafeGlobals[] = {"assert", "error",  "ipairs",   "next",   "pairs",   "pcall",
                                        "rawequal", "rawget", "rawset", "select", "tonumber", "tostring",
                                        "type",   "unpack", "_VERSION"};

}  // namespace

/// The caps of one parse, reached from its state through the allocator's
/// user data.
struct LuaBudget {
    LuaLimits limits;
    size_t memory = 0;
    // Off while our own code and native functions call Lua, whose
    // allocations must not fail outside a protected call.
    bool limitMemory = false;
    long steps = 0;
    double deadline = 0;  // processor seconds at which the current file stops
    bool failed = false;
    std::string message;  // a native's failure, raised when it returns
    bool verbatim = false;  // the message is raised without the chunk's position
    std::string stopped;  // the cap the current chunk reached, raised again and again
    std::string chunk;    // the file being run, for diagnostics
    const char* subject = "a resource file";  // what the limit messages name
    bool running = false;                     // runText is under way
    int warnings = 0;
    // The budget of the script's interpreter that made this one: it counts
    // this one's memory, and its running text this one's steps and time.
    LuaBudget* parent = nullptr;
    int nesting = 0;  // parents above this one
};

namespace {

// A state's memory counts against its own cap and against its parents'.
void* allocate(void* ud, void* block, size_t oldSize, size_t newSize)
{
    LuaBudget& budget = *static_cast<LuaBudget*>(ud);
    if (newSize == 0) {
        std::free(block);
        for (LuaBudget* b = &budget; b; b = b->parent)
            b->memory -= oldSize;
        return nullptr;
    }
    // Lua counts on shrinking never failing.
    if (budget.limitMemory && newSize > oldSize)
        for (const LuaBudget* b = &budget; b; b = b->parent)
            if (b->memory - oldSize + newSize > b->limits.memoryBytes)
                return nullptr;
    void* grown = std::realloc(block, newSize);
    if (grown)
        for (LuaBudget* b = &budget; b; b = b->parent)
            b->memory = b->memory - oldSize + newSize;
    return grown;
}

// The parse's budget; null for a state that no LuaParser opened.
LuaBudget* budgetOf(lua_State* L)
{
    void* budget = nullptr;
    return lua_getallocf(L, &budget) == &allocate ? static_cast<LuaBudget*>(budget) : nullptr;
}

LuaBudget& parserBudget(lua_State* L)
{
    LuaBudget* budget = budgetOf(L);
    assert(budget && "native functions run in a LuaParser's state");
    return *budget;
}

// This thread's processor time: what a file costs, however busy the machine.
double cpuSeconds()
{
    timespec now;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

enum class Limit { kSteps, kTime, kMemory };

// Why the current file was stopped. Into a buffer of the caller's, as raising
// the text as a Lua error skips the destructors of the frames it leaves.
void describeLimit(const LuaBudget& budget, Limit limit, char (&text)[kMessageBytes])
{
    const char* file = budget.chunk.c_str();
    switch (limit) {
    case Limit::kSteps:
        std::snprintf(text, sizeof text, "%s: stopped after %ld steps; %s may take no more", file,
                      budget.limits.steps, budget.subject);
        break;
    case Limit::kTime:
        std::snprintf(text, sizeof text, "%s: stopped after %g seconds; %s may take no more", file,
                      budget.limits.seconds, budget.subject);
        break;
    case Limit::kMemory:
        std::snprintf(text, sizeof text, "%s: not enough memory; %s may use no more than %zu bytes", file,
                      budget.subject, budget.limits.memoryBytes);
        break;
    }
}

// Raises the cap's message, and from now on before every instruction, so
// that a chunk catching it with pcall gets no further.
int raiseStop(lua_State* L, LuaBudget& budget)
{
    // The message must not fail for want of memory; the protected call
    // that catches it turns the cap on again for what runs next.
    budget.limitMemory = false;
    lua_sethook(L, lua_gethook(L), LUA_MASKCOUNT, 1);
    lua_pushstring(L, budget.stopped.c_str());
    return lua_error(L);
}

int raiseLimit(lua_State* L, LuaBudget& budget, Limit limit)
{
    char text[kMessageBytes];
    describeLimit(budget, limit, text);
    budget.stopped = text;
    return raiseStop(L, budget);
}

void countSteps(lua_State* L, lua_Debug*)
{
    LuaBudget& budget = parserBudget(L);
    if (!budget.stopped.empty())
        raiseStop(L, budget);
    budget.steps += kHookInterval;
    if (budget.steps > budget.limits.steps)
        raiseLimit(L, budget, Limit::kSteps);
    else if (cpuSeconds() > budget.deadline)
        raiseLimit(L, budget, Limit::kTime);
}

// Hands lua_load the text a slice at a time. Compiling runs no instructions,
// so no hook stops it, and some texts compile in time quadratic in their
// length: between slices the clock is read, and past the deadline the text
// ends early and whatever compiled is discarded.
struct SliceReader {
    const std::string& text;
    const LuaBudget& budget;
    size_t offset = 0;
    bool late = false;
};

const char* readSlice(lua_State*, void* data, size_t* size)
{
    SliceReader& reader = *static_cast<SliceReader*>(data);
    *size = 0;
    if (reader.offset >= reader.text.size())
        return nullptr;
    if (cpuSeconds() > reader.budget.deadline) {
        reader.late = true;
        return nullptr;
    }
    *size = std::min(kLoadSlice, reader.text.size() - reader.offset);
    const char* slice = reader.text.data() + reader.offset;
    reader.offset += *size;
    return slice;
}

std::string vformat(const char* format, va_list args)
{
    char text[512];
    std::vsnprintf(text, sizeof text, format, args);
    return text;
}

bool isPrecompiled(const std::string& bytes)
{
    return !bytes.empty() && bytes[0] == LUA_SIGNATURE[0];
}

// The whole file, or false with a message.
bool readFile(const std::string& path, size_t maxBytes, std::string& bytes, std::string& message)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        message = "cannot open " + path + ": " + std::strerror(errno);
        return false;
    }
    char block[65536];
    size_t got;
    while ((got = std::fread(block, 1, sizeof block, file)) > 0 && bytes.size() <= maxBytes)
        bytes.append(block, got);
    const bool failed = std::ferror(file);
    std::fclose(file);
    if (failed)
        message = "cannot read " + path;
    else if (bytes.size() > maxBytes)
        message = path + " is larger than the " + std::to_string(maxBytes) + " bytes a resource file may have";
    else if (isPrecompiled(bytes))
        message = path + " is a precompiled chunk; only Lua text is read";
    return message.empty();
}

void removeUnsafeGlobals(lua_State* L)
{
    lua_pushnil(L);
    while (lua_next(L, LUA_GLOBALSINDEX)) {
        lua_pop(L, 1);
        bool safe = false;
        if (lua_type(L, -1) == LUA_TSTRING)
            for (const char* name : kSafeGlobals)
                safe = safe || std::strcmp(lua_tostring(L, -1), name) == 0;
        if (!safe) {
            // Clearing an existing field keeps the traversal valid.
            lua_pushvalue(L, -1);
            lua_pushnil(L);
            lua_rawset(L, LUA_GLOBALSINDEX);
        }
    }
}

// Calls the library function a wrapper stands for (its upvalue) with the
// wrapper's arguments, and returns all its results.
int callOriginal(lua_State* L)
{
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    return lua_gettop(L);
}

// string.rep with the memory cap checked first: an empty string repeated
// without end allocates nothing, so only time would stop it, and no hook
// runs inside a library function.
int boundedRep(lua_State* L)
{
    size_t length = 0;
    luaL_checklstring(L, 1, &length);
    const lua_Number count = luaL_checknumber(L, 2);
    if (length == 0 || !(count >= 1)) {
        lua_pushliteral(L, "");
        return 1;
    }
    const LuaBudget& budget = parserBudget(L);
    if (count * lua_Number(length) > lua_Number(budget.limits.memoryBytes))
        return luaL_error(L, "string.rep: %f bytes are more than %s may use", count * lua_Number(length),
                          budget.subject);
    return callOriginal(L);
}

// Lua 5.1 matches a pattern by recursion, a level for each quantifier or
// capture and no bound, so a long pattern of them overflows the C stack.
// Later versions stop at 200 levels; counted here on the pattern's text,
// which overcounts escaped and set characters, harmlessly.
int boundedPattern(lua_State* L)
{
    size_t length = 0;
    const char* pattern = lua_tolstring(L, 2, &length);
    if (pattern && std::count_if(pattern, pattern + length,
                                 [](char c) { return c && std::strchr("?*+-()", c); }) > kMaxPatternItems)
        return luaL_error(L, "pattern too complex");
    return callOriginal(L);
}

// Replaces string[name] by a closure of `wrapper` over the original; the
// string table is on top of the stack.
void wrapStringFunction(lua_State* L, const char* name, lua_CFunction wrapper)
{
    lua_getfield(L, -1, name);
    lua_pushcclosure(L, wrapper, 1);
    lua_setfield(L, -2, name);
}

// The libraries scripts have besides the base library's harmless part.
// string.dump is left out: no chunk it makes could be loaded.
void openScriptLibraries(lua_State* L)
{
    for (lua_CFunction open : {luaopen_string, luaopen_table, luaopen_math}) {
        lua_pushcfunction(L, open);
        lua_call(L, 0, 0);
    }
    lua_getglobal(L, "string");
    lua_pushnil(L);
    lua_setfield(L, -2, "dump");
    wrapStringFunction(L, "rep", &boundedRep);
    for (const char* name : {"find", "match", "gmatch", "gsub"})
        wrapStringFunction(L, name, &boundedPattern);
    lua_pop(L, 1);
}

// What a conversion of the state's values may still make: the steps left
// in items, and the memory left under its cap and every parent's.
akSupport::LuaPListBudget conversionBudget(lua_State* L)
{
    const LuaBudget* budget = budgetOf(L);
    if (!budget) {
        const LuaLimits defaults;
        return {defaults.steps / kElementCost, defaults.memoryBytes};
    }
    akSupport::LuaPListBudget room{std::max(0L, (budget->limits.steps - budget->steps) / kElementCost),
                                   budget->limits.memoryBytes};
    for (const LuaBudget* b = budget; b; b = b->parent)
        room.bytes = std::min(room.bytes, b->memory < b->limits.memoryBytes ? b->limits.memoryBytes - b->memory : 0);
    return room;
}

// Charges a conversion's items as steps; false, failing the native, when it
// ran out. Out of items it has spent the steps, and one more, so that the
// step cap stops the text; out of bytes the value is too large.
bool chargeConversion(lua_State* L, const akSupport::LuaPListBudget& start, const akSupport::LuaPListBudget& left)
{
    const long made = start.items - left.items;
    if (!left.exceeded) {
        luaCharge(L, made * kElementCost);
        return true;
    }
    if (left.items < 1 && !luaCharge(L, (made + 1) * kElementCost))
        return false;
    const LuaBudget* budget = budgetOf(L);
    luaFail(L, "a value too large: converting it would take more memory than %s may use",
            budget ? budget->subject : "a script");
    return false;
}

// The prelude's environment: its own table, reading the globals through.
void pushPreludeEnvironment(lua_State* L)
{
    lua_newtable(L);
    lua_newtable(L);
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    lua_setfield(L, -2, "__index");
    lua_setmetatable(L, -2);
    lua_pushvalue(L, -1);
    lua_setfield(L, LUA_REGISTRYINDEX, kPreludeKey);
}

// A file's environment: a fresh table with copies of what the prelude
// defined, so the file sees its constructors and nothing else, and cannot
// change the prelude's.
void pushFileEnvironment(lua_State* L)
{
    lua_newtable(L);
    lua_getfield(L, LUA_REGISTRYINDEX, kPreludeKey);
    if (lua_istable(L, -1)) {
        lua_pushnil(L);
        while (lua_next(L, -2)) {
            lua_pushvalue(L, -2);
            lua_insert(L, -2);
            lua_rawset(L, -5);
        }
    }
    lua_pop(L, 1);
}

// Compiles and runs `bytes` as the chunk `chunkName` under the state's caps,
// `label` naming it in limit messages; with an environment maker the chunk
// runs in what it pushes, else in the globals. False with the message.
bool runBytes(lua_State* L, const std::string& bytes, const std::string& label, const std::string& chunkName,
              void (*pushEnvironment)(lua_State*), std::string& message)
{
    LuaBudget& budget = parserBudget(L);
    budget.chunk = label;
    budget.deadline = cpuSeconds() + budget.limits.seconds;
    if (budget.parent)
        budget.deadline = std::min(budget.deadline, budget.parent->deadline);
    budget.stopped.clear();
    lua_sethook(L, &countSteps, LUA_MASKCOUNT, kHookInterval);
    SliceReader reader{bytes, budget};
    budget.limitMemory = true;
    int status = lua_load(L, &readSlice, &reader, chunkName.c_str());
    budget.limitMemory = false;
    char limitText[kMessageBytes];
    if (reader.late) {
        // What compiled of the text cut short, or the error it gave.
        lua_pop(L, 1);
        describeLimit(budget, Limit::kTime, limitText);
        message = limitText;
        return false;
    }
    if (status == 0) {
        if (pushEnvironment) {
            pushEnvironment(L);
            lua_setfenv(L, -2);
        }
        budget.limitMemory = true;
        status = lua_pcall(L, 0, 0, 0);
        budget.limitMemory = false;
    }
    if (status != 0) {
        // Lua's own message for a refused allocation names neither the file nor the cap.
        const char* text = lua_tostring(L, -1);
        if (status == LUA_ERRMEM) {
            describeLimit(budget, Limit::kMemory, limitText);
            text = limitText;
        }
        message = text ? text : "a Lua error without a message";
        lua_pop(L, 1);
        return false;
    }
    return true;
}

}  // namespace

LuaParser::LuaParser(const LuaLimits& limits) : mLimits(limits) {}

LuaParser::~LuaParser()
{
    post();
}

void LuaParser::pre()
{
    post();
    mState = openState(mLimits);
}

void LuaParser::post()
{
    if (mState)
        closeState(mState);
    mState = nullptr;
}

lua_State* LuaParser::openState(const LuaLimits& limits)
{
    LuaBudget* budget = new LuaBudget;
    budget->limits = limits;
    lua_State* L = lua_newstate(&allocate, budget);
    lua_pushcfunction(L, luaopen_base);
    lua_pushstring(L, "");
    lua_call(L, 1, 0);
    removeUnsafeGlobals(L);
    lua_sethook(L, &countSteps, LUA_MASKCOUNT, kHookInterval);
    return L;
}

lua_State* LuaParser::openScriptState(const LuaLimits& limits)
{
    lua_State* L = openState(limits);
    openScriptLibraries(L);
    return L;
}

lua_State* LuaParser::openChildState(lua_State* parent)
{
    LuaBudget& parentBudget = parserBudget(parent);
    if (parentBudget.nesting + 1 >= kMaxNesting)
        return nullptr;
    lua_State* L = openScriptState(parentBudget.limits);
    LuaBudget& budget = parserBudget(L);
    // What the new state holds so far now counts against its parents too.
    for (LuaBudget* b = &parentBudget; b; b = b->parent)
        b->memory += budget.memory;
    budget.parent = &parentBudget;
    budget.nesting = parentBudget.nesting + 1;
    return L;
}

void LuaParser::closeState(lua_State* L)
{
    LuaBudget* budget = budgetOf(L);
    lua_close(L);
    delete budget;
}

bool LuaParser::isRunning(lua_State* L)
{
    return parserBudget(L).running;
}

bool LuaParser::runText(lua_State* L, const CString& text, CString& message)
{
    const std::string bytes(text.asChar(), text.length());
    std::string failure;
    LuaBudget& budget = parserBudget(L);
    bool ran = false;
    if (budget.running) {
        // A fresh start would hand the running text new caps.
        failure = "the interpreter is already running a script";
    } else if (isPrecompiled(bytes)) {
        failure = "a precompiled chunk; only Lua text is run";
    } else {
        budget.subject = "a script";
        // A state a script made spends the steps of the script's run.
        budget.steps = budget.parent ? budget.parent->steps : 0;
        budget.running = true;
        // Named by its text, as Lua names a string chunk: [string "..."]:line:
        ran = runBytes(L, bytes, "script", bytes, nullptr, failure);
        budget.running = false;
        if (budget.parent)
            budget.parent->steps = budget.steps;
        // Lua 5.1 collects nothing when an allocation is refused: what the
        // failed text left would count against the next one.
        if (!ran)
            lua_gc(L, LUA_GCCOLLECT, 0);
    }
    message = CString(failure.c_str());
    return ran;
}

void LuaParser::fail(const CString& message)
{
    mError = message;
    std::printf("Lua parse failed: %s\n", message.asChar());
    std::fflush(stdout);
}

bool LuaParser::runChunk(const vxOS::Filename& file, bool prelude)
{
    const std::string path = file.fullname().asUTF8();
    std::string bytes, message;
    if (!readFile(path, mLimits.fileBytes, bytes, message) ||
        !runBytes(mState, bytes, path, "@" + path, prelude ? &pushPreludeEnvironment : &pushFileEnvironment,
                  message)) {
        fail(message.c_str());
        return false;
    }
    return true;
}

void* LuaParser::run(const vxOS::Filename& file, const char* resultName, const char* tableName)
{
    mError = CString();
    Loader* loader = akSupport::ci().get<Loader>();
    if (!loader) {
        fail("no resource loader among the services, so no prelude");
        return nullptr;
    }
    // Each failure is reported and reading goes on: the file runs after a
    // failed prelude, and what it registered before failing is its result.
    runChunk(loader->getRESResourcePath().file(L"Resources.lua"), true);
    runChunk(file, false);

    lua_getfield(mState, LUA_REGISTRYINDEX, resultName);
    void* object = nullptr;
    if (lua_type(mState, -1) == LUA_TUSERDATA && lua_getmetatable(mState, -1)) {
        luaL_getmetatable(mState, tableName);
        if (lua_rawequal(mState, -1, -2))
            object = *static_cast<void**>(lua_touserdata(mState, -3));
        lua_pop(mState, 2);
    }
    lua_pop(mState, 1);
    return object;
}

int luaFail(lua_State* L, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string message = vformat(format, args);
    va_end(args);
    if (LuaBudget* budget = budgetOf(L)) {
        budget->message = std::move(message);
        budget->failed = true;
    } else {
        luaWarn(L, "%s", message.c_str());
    }
    return -1;
}

int luaFailVerbatim(lua_State* L, const char* message)
{
    luaFail(L, "%s", message);
    if (LuaBudget* budget = budgetOf(L))
        budget->verbatim = true;
    return -1;
}

bool luaPopItem(lua_State* L, int index, akPLST::ItemRef& item)
{
    const akSupport::LuaPListBudget start = conversionBudget(L);
    akSupport::LuaPListBudget left = start;
    item = akSupport::popPListItem(L, index, left);
    return chargeConversion(L, start, left);
}

void luaPushItem(lua_State* L, const akPLST::ConstItemRef& item)
{
    const akSupport::LuaPListBudget start = conversionBudget(L);
    akSupport::LuaPListBudget left = start;
    akSupport::pushPListItem(L, item, left);
    chargeConversion(L, start, left);
}

void luaSleep(lua_State* L, double seconds)
{
    if (!(seconds > 0))
        return;
    LuaBudget* budget = budgetOf(L);
    const double left = budget ? std::max(0.0, budget->deadline - cpuSeconds()) : seconds;
    const bool cut = seconds > left;
    seconds = std::min(seconds, left);
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    // The processor clock stood still meanwhile; a sleep cut short spends
    // all the time there was.
    for (LuaBudget* b = budget; b; b = b->parent)
        b->deadline = cut ? 0.0 : b->deadline - seconds;
}

bool luaFailing(lua_State* L)
{
    const LuaBudget* budget = budgetOf(L);
    return budget && (budget->failed || budget->steps > budget->limits.steps ||
                      budget->memory > budget->limits.memoryBytes || cpuSeconds() > budget->deadline);
}

bool luaCharge(lua_State* L, long steps)
{
    LuaBudget* budget = budgetOf(L);
    if (!budget)
        return true;
    budget->steps += steps;
    return budget->steps <= budget->limits.steps;
}

void luaWarn(lua_State* L, const char* format, ...)
{
    LuaBudget* budget = budgetOf(L);
    const std::string where = budget ? budget->chunk + ": " : std::string();
    if (budget && ++budget->warnings > kMaxWarnings + 1)
        return;
    if (budget && budget->warnings > kMaxWarnings) {
        std::printf("Lua resource: %sfurther diagnostics left out\n", where.c_str());
    } else {
        va_list args;
        va_start(args, format);
        std::printf("Lua resource: %s%s\n", where.c_str(), vformat(format, args).c_str());
        va_end(args);
    }
    std::fflush(stdout);
}

CString getString(lua_State* L, int index)
{
    const int type = lua_type(L, index);
    if (type != LUA_TSTRING && type != LUA_TNUMBER)
        return CString();
    size_t length = 0;
    const char* text = lua_tolstring(L, index, &length);
    if (!luaCharge(L, static_cast<long>(length)))
        return CString();
    return CString(text, static_cast<CString::size_type>(length));
}

CString getContext(lua_State* L, const char* key)
{
    if (!lua_istable(L, 1))
        return CString();
    lua_pushstring(L, key);
    lua_rawget(L, 1);
    CString text = getString(L, -1);
    lua_pop(L, 1);
    return text;
}

void getTuple(lua_State* L, int index, vx::vector<double>& out)
{
    index = luaImpl::absoluteIndex(L, index);
    if (!lua_istable(L, index))
        return;
    for (int i = 1; luaCharge(L, kElementCost); ++i) {
        lua_rawgeti(L, index, i);
        const int type = lua_type(L, -1);
        if (type != LUA_TNIL)
            out.push_back(type == LUA_TNUMBER ? lua_tonumber(L, -1) : 0.0);
        lua_pop(L, 1);
        if (type == LUA_TNIL)
            break;
    }
}

Table::Table(lua_State* L, int index) : L(L), mIndex(luaImpl::absoluteIndex(L, index)) {}

bool Table::push(const char* key) const
{
    lua_pushstring(L, key);
    lua_rawget(L, mIndex);
    if (!lua_isnil(L, -1))
        return true;
    lua_pop(L, 1);
    return false;
}

bool Table::get(const char* key, bool& value) const
{
    if (!push(key))
        return false;
    const bool ok = lua_type(L, -1) == LUA_TBOOLEAN;
    if (ok)
        value = lua_toboolean(L, -1);
    lua_pop(L, 1);
    return ok;
}

bool Table::get(const char* key, int& value) const
{
    if (!push(key))
        return false;
    const bool numeric = lua_isnumber(L, -1);
    const double number = numeric ? lua_tonumber(L, -1) : 0.0;
    lua_pop(L, 1);
    // The comparison is false for NaN too, which a file can make with 0/0.
    if (!numeric || !(number > INT_MIN - 1.0 && number < INT_MAX + 1.0))
        return false;
    value = static_cast<int>(number);
    return true;
}

bool Table::get(const char* key, CString& value) const
{
    if (!push(key))
        return false;
    const int type = lua_type(L, -1);
    const bool ok = type == LUA_TSTRING || type == LUA_TNUMBER;
    if (ok)
        value = getString(L, -1);
    lua_pop(L, 1);
    return ok;
}

bool Table::get(const char* key, vxLinear::Point2& value) const
{
    vxLinear::Vector2 vector;
    if (!get(key, vector))
        return false;
    value = vector.asPoint2();
    return true;
}

bool Table::get(const char* key, vxLinear::Vector2& value) const
{
    if (!push(key))
        return false;
    const bool ok = lua_istable(L, -1);
    if (ok) {
        vx::vector<double> tuple;
        getTuple(L, -1, tuple);
        value = vxLinear::Vector2(tuple.size() > 0 ? tuple[0] : 0.0, tuple.size() > 1 ? tuple[1] : 0.0);
    }
    lua_pop(L, 1);
    return ok;
}

bool Table::get(const char* key, vx::Reference<ImageSet>& value) const
{
    if (!push(key))
        return false;
    const bool ok = lua_type(L, -1) == LUA_TUSERDATA;
    if (ok)
        value = UserData<ImageSet>::get(L, -1);
    lua_pop(L, 1);
    return ok;
}

namespace luaImpl {

void enterNative(lua_State* L)
{
    LuaBudget& budget = parserBudget(L);
    budget.limitMemory = false;
    budget.steps += kObjectCost;
}

int leaveNative(lua_State* L, int results)
{
    LuaBudget& budget = parserBudget(L);
    budget.limitMemory = true;
    if (budget.failed) {
        budget.failed = false;
        if (budget.verbatim) {
            budget.verbatim = false;
            lua_pushstring(L, budget.message.c_str());
            return lua_error(L);
        }
        return luaL_error(L, "%s", budget.message.c_str());
    }
    if (budget.steps > budget.limits.steps)
        return raiseLimit(L, budget, Limit::kSteps);
    if (budget.memory > budget.limits.memoryBytes)
        return raiseLimit(L, budget, Limit::kMemory);
    // A native may have waited, or run a state this one made.
    if (cpuSeconds() > budget.deadline)
        return raiseLimit(L, budget, Limit::kTime);
    return results;
}

int absoluteIndex(lua_State* L, int index)
{
    // Pseudo-indices (the registry, the globals) stay as they are.
    return index < 0 && index > LUA_REGISTRYINDEX ? lua_gettop(L) + 1 + index : index;
}

int arrayLength(lua_State* L, int index)
{
    if (lua_isnoneornil(L, index))
        return -1;
    if (!lua_istable(L, index)) {
        luaFail(L, "argument %d is not an array", index);
        return -1;
    }
    // Charged before any slot is made, so no array outgrows the budget.
    const int length = static_cast<int>(lua_objlen(L, index));
    return luaCharge(L, long(length) * kElementCost) ? length : -1;
}

}  // namespace luaImpl

}  // namespace akRES
