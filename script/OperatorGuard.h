#pragma once

struct lua_State;

namespace KIV {

// Every bound object shares one metatable, whose operator entries belong to
// the binding library. Its dispatcher takes the left operand for one of its
// objects and aborts the whole game when a script puts a plain value left of
// an object whose class lacks the operator ('part ' .. toy:GetName(),
// 1 < v). This wraps those entries so that such a line is an ordinary script
// error; an object on the left, or a class that defines the operator, goes
// through as before. Run once, after the binding library is opened.
void GuardBoundOperators(lua_State* state);

} // namespace KIV
