#include "script/OperatorGuard.h"
#include <lua.hpp>
#include <luabind/detail/class_registry.hpp>
#include <luabind/detail/object_rep.hpp>

namespace KIV {

namespace {
// The events whose handler Lua may take from the right operand's metatable.
const char* const kBinaryEvents[] = {"__add", "__sub", "__mul", "__div", "__mod", "__pow",
                                     "__concat", "__lt", "__le", "__eq"};

// Upvalues: the library's own handler, and the event's name.
int GuardedOperator(lua_State* state)
{
    if (lua_gettop(state) < 1 || !luabind::detail::get_instance(state, 1)) {
        const char* right = lua_gettop(state) >= 2 && luabind::detail::get_instance(state, 2) ? "an engine object"
                                                                                             : luaL_typename(state, 2);
        return luaL_error(state, "cannot apply %s to a %s and %s: engine objects have no such operator",
                          lua_tostring(state, lua_upvalueindex(2)), luaL_typename(state, 1), right);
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
