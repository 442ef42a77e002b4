/*
 * Owns the one Lua state, made with mLimits' allocator, and runs script texts in it between
 * mLimits' begin and end of run, optionally caching compiled chunks in the Lua registry. A run may
 * start from inside a bound call of another, so every stack read and clear stops at a floor: zero
 * outside a run, else the stack height where the current nested run began. Results left on the
 * stack are popped above that floor, recorded in mResults and, when echoing is on, printed once
 * per source and text.
 */
#include "script/ScriptHost.h"
#include <lua.hpp>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <luabind/detail/class_rep.hpp>
#include <luabind/detail/object_rep.hpp>
#include <luabind/object.hpp>
#include <luabind/open.hpp>
#include "base/FastName.h"
#include "script/OperatorGuard.h"

namespace KIV {

ScriptHost* gScriptHost = nullptr;

namespace {
// The Lua library's own panic text, kept for states made with our allocator.
int Panic(lua_State* state)
{
    std::fprintf(stderr, "PANIC: unprotected error in call to Lua API (%s)\n", lua_tostring(state, -1));
    return 0;
}
} // namespace

ScriptHost::ScriptHost()
{
    // The last host made is the one gScriptHost names; the destructor clears it only if it still
    // names this one.
    gScriptHost = this;
}

ScriptHost::~ScriptHost()
{
    if (mState) lua_close(mState);
    if (gScriptHost == this) gScriptHost = nullptr;
}

void ScriptHost::InitScriptVM(ApiRegistration registerApi)
{
    if (mState) return;
    mState = lua_newstate(&ScriptLimits::Allocate, &mLimits);
    if (!mState) return;
    lua_atpanic(mState, &Panic);
    // The binding library must be open before its shared metatable's operator entries can be
    // wrapped.
    luabind::open(mState);
    GuardBoundOperators(mState);
    // In 5.2 the loader alone does not set the global.
    luaL_requiref(mState, "math", luaopen_math, 1);
    lua_pop(mState, 1);
    // Scripts get the math library without random and randomseed.
    const char* noChance = "math.random = nil; math.randomseed = nil;";
    if (luaL_loadbuffer(mState, noChance, std::strlen(noChance), noChance) == LUA_OK)
        lua_pcall(mState, 0, LUA_MULTRET, 0);
    ClearScriptStack();
    mLimits.Watch(mState);
    if (registerApi) registerApi(*this);
}

int32_t ScriptHost::Floor() const
{
    if (!mState || !mLimits.IsRunning()) return 0;
    // E.g. a nested run begun at height 3 whose stack has since dropped to 2 gives floor 2, never
    // above what remains.
    return std::min(mNestedFloor, lua_gettop(mState));
}

int32_t ScriptHost::BeginNestedRun()
{
    return mState && mLimits.IsRunning() ? lua_gettop(mState) : 0;
}

void ScriptHost::EndOfRun(int32_t floor)
{
    mLimits.EndRun(mState);
    // The caller of a nested run takes its results from above where it started.
    mNestedFloor = mLimits.IsRunning() ? floor : 0;
}

bool ScriptHost::RunScriptText(const std::string& text, bool clearFirst)
{
    // Nested, there is nothing of this run's to clear: the frame below is the bound call's.
    if (clearFirst && !mLimits.IsRunning()) ClearScriptStack();
    if (!mState || text.empty()) return false;
    const int32_t floor = BeginNestedRun();
    mLimits.BeginRun();
    bool ok = false;
    try {
        const char* chunk = text.c_str();
        // The text is passed up to its first NUL and also serves as the chunk's name in error
        // messages.
        ok = Run(luaL_loadbuffer(mState, chunk, std::strlen(chunk), chunk));
    } catch (const std::exception&) {
        ok = false;
    }
    EndOfRun(floor);
    return ok;
}

bool ScriptHost::RunRepeatedScriptText(const std::string& text)
{
    if (!mState || text.empty()) return false;
    const int32_t floor = BeginNestedRun();
    mLimits.BeginRun();
    bool ok = false;
    try {
        int status = LUA_OK;
        // Keyed by the whole text: identical texts share one compiled chunk, and a text that fails
        // to compile is not cached, so it is loaded again next time.
        auto found = mCompiled.find(text);
        if (found != mCompiled.end()) {
            lua_rawgeti(mState, LUA_REGISTRYINDEX, found->second);
        } else {
            const char* chunk = text.c_str();
            status = luaL_loadbuffer(mState, chunk, std::strlen(chunk), chunk);
            if (status == LUA_OK) {
                // Two copies of the function: luaL_ref pops one into the registry and the other is
                // called.
                lua_pushvalue(mState, -1);
                mCompiled.emplace(text, luaL_ref(mState, LUA_REGISTRYINDEX));
            }
        }
        ok = Run(status);
    } catch (const std::exception&) {
        ok = false;
    }
    EndOfRun(floor);
    return ok;
}

void ScriptHost::ForgetRepeatedScriptText(const std::string& text)
{
    auto found = mCompiled.find(text);
    if (found == mCompiled.end()) return;
    // Without a state only the map entry goes, as there is no registry to free the reference from.
    if (mState) luaL_unref(mState, LUA_REGISTRYINDEX, found->second);
    mCompiled.erase(found);
}

bool ScriptHost::Run(int loadStatus)
{
    int status = loadStatus;
    if (status == LUA_OK) status = lua_pcall(mState, 0, LUA_MULTRET, 0);
    // A load failure skips the call but is explained the same way as a runtime error.
    if (status != LUA_OK) mLimits.ExplainFailure(mState, status);
    return status == LUA_OK;
}

bool ScriptHost::PopScriptString(std::string& out)
{
    if (!mState || lua_gettop(mState) <= Floor()) return false;
    try {
        size_t length = 0;
        // Numbers are turned to text; any other type gives an empty string but is still popped.
        const char* text = lua_tolstring(mState, -1, &length);
        out = text ? std::string(text, length) : std::string();
        lua_pop(mState, 1);
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

bool ScriptHost::PopScriptValueText(std::string& out)
{
    if (!mState || lua_gettop(mState) <= Floor()) return false;
    try {
        switch (lua_type(mState, -1)) {
        case LUA_TNIL: out = "nil"; break;
        case LUA_TBOOLEAN: out = lua_toboolean(mState, -1) ? "true" : "false"; break;
        case LUA_TNUMBER:
        case LUA_TSTRING: {
            size_t length = 0;
            const char* text = lua_tolstring(mState, -1, &length);
            out.assign(text, length);
            break;
        }
        default: {
            const luabind::object value(luabind::from_stack(mState, -1));
            if (const boost::optional<FastName> name = luabind::object_cast_nothrow<FastName>(value)) {
                out = name->GetInString();
            } else if (const luabind::detail::object_rep* object = luabind::detail::get_instance(mState, -1);
                       object && object->crep()) {
                out = std::string("(") + object->crep()->name() + ")";
            } else {
                // E.g. a table gives "(table)", and a bound object its class name in parentheses.
                out = std::string("(") + luaL_typename(mState, -1) + ")";
            }
            break;
        }
        }
        lua_pop(mState, 1);
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

void ScriptHost::ClearScriptStack()
{
    if (mState && lua_gettop(mState) > Floor()) lua_settop(mState, Floor());
}

int32_t ScriptHost::GetStackSize() const
{
    return mState ? lua_gettop(mState) - Floor() : 0;
}

std::string ScriptHost::MakePreScriptName()
{
    return "Pre" + std::to_string(mPreCounter++);
}

std::string ScriptHost::MakeObjScriptName()
{
    return "Obj" + std::to_string(mObjCounter++);
}

void ScriptHost::AddLuaResult(const std::string& result, const std::string& script, const std::string& source)
{
    mResults.Add(result, script, source);
    if (!mEchoResults || result.empty()) return;
    // Bounded: a script that fails differently at every step must not make
    // the set grow for ever (it then echoes again, which is harmless).
    if (mEchoed.size() >= 512) mEchoed.clear();
    // One echo per pair of source and text.
    if (mEchoed.insert(source + '\n' + result).second)
        std::fprintf(stderr, "Lua (%s): %s\n", source.c_str(), result.c_str());
}

void ScriptHost::CollectLuaResults(const std::string& script, const std::string& source)
{
    std::string value;
    while (PopScriptString(value)) AddLuaResult(value, script, source);
}

} // namespace KIV
