#include "script/OperatorGuard.h"
#include <lua.hpp>
#include <luabind/detail/class_registry.hpp>
#include <luabind/detail/object_rep.hpp>

namespace KIV {

namespace {
// The events whose handler Lua may take from the right operand's metatable.
const char* const kBinaryEvents[] = {"__add", "__sub", "__mul", "__div", "__mod", "__pow",
                                     "__concat", "__lt", "__le", "__eq"};

// Whether the object's class defines the event itself: the library then
// finds the operator from the right operand too (and says which overloads
// there are when none takes the left one).
bool ClassDefines(lua_State* state, const luabind::detail::object_rep* object, const char* event)
{
    if (!object || !object->crep()) return false;
    object->crep()->get_table(state);
    bool defined = false;
    if (lua_istable(state, -1)) {
        lua_getfield(state, -1, event);
        defined = !lua_isnil(state, -1);
        lua_pop(state, 1);
    }
    lua_pop(state, 1);
    return defined;
}

// Upvalues: the library's own handler, and the event's name.
int GuardedOperator(lua_State* state)
{
    const char* event = lua_tostring(state, lua_upvalueindex(2));
    const bool leftIsObject = lua_gettop(state) >= 1 && luabind::detail::get_instance(state, 1);
    const luabind::detail::object_rep* right =
        lua_gettop(state) >= 2 ? luabind::detail::get_instance(state, 2) : nullptr;
    if (!leftIsObject && !ClassDefines(state, right, event)) {
        return luaL_error(state, "cannot apply %s to a %s and %s: that engine object has no such operator", event,
                          luaL_typename(state, 1), right ? "an engine object" : luaL_typename(state, 2));
    }
    const int arguments = lua_gettop(state);
    lua_pushvalue(state, lua_upvalueindex(1));
    lua_insert(state, 1);
    lua_call(state, arguments, LUA_MULTRET);
    return lua_gettop(state);
}
} // namespace

void GuardBoundOperators(lua_State* state)
{
    const luabind::detail::class_registry* registry = luabind::detail::class_registry::get_registry(state);
    if (!registry) return;
    lua_rawgeti(state, LUA_REGISTRYINDEX, registry->cpp_instance());
    if (!lua_istable(state, -1)) {
        lua_pop(state, 1);
        return;
    }
    for (const char* event : kBinaryEvents) {
        lua_getfield(state, -1, event);
        if (!lua_isfunction(state, -1)) {
            lua_pop(state, 1);
            continue;
        }
        lua_pushstring(state, event);
        lua_pushcclosure(state, &GuardedOperator, 2);
        lua_setfield(state, -2, event);
    }
    lua_pop(state, 1);
}

} // namespace KIV
