/*
 * Binds the game object to scripts as the KIVGame class: window, run, frame-rate and physics calls
 * on the game itself, and toggles that go straight to the global settings record. The class_ gets
 * these definitions, then the page methods, and only then is returned as one scope. It names no
 * base class, so Scene's methods reach scripts through the "scene" global, not through "kiv".
 */
#include <luabind/luabind.hpp>
#include "game/scene/KIVGame.h"
#include "game/script/ScriptKIVGamePages.h"
#include "game/script/ScriptScopes.h"
#include "game/pages/PageMethods.h"
#include "physics/world/GameSettings.h"
#include "script/ScriptHost.h"

namespace KIV {

namespace {
// Settings that live in the settings record alone; the game object is only
// the name scripts reach them by.
template <auto Setter, class Value>
void SetSetting(KIVGame&, Value value)
{
    (gSettings->*Setter)(value);
}

// The return type follows the getter's; the unused game argument is there so luabind binds the
// function as a KIVGame method.
template <auto Getter>
auto GetSetting(const KIVGame&)
{
    // gSettings is read on each call, not when the binding is made.
    return (gSettings->*Getter)();
}
// Reset and Replay reach the game only as a RequestRun call with kReset or kReplay.
void ScriptReset(KIVGame& game) { game.RequestRun(KIVGame::PendingRun::kReset); }
void ScriptReplay(KIVGame& game) { game.RequestRun(KIVGame::PendingRun::kReplay); }
} // namespace

luabind::scope ScriptScopeKIVGame()
{
    using namespace luabind;
    using S = GameSettings;
    // Kept in a variable rather than returned from the chain, so the same class_ can go on to
    // DefineKIVGamePageMethods.
    class_<KIVGame> game("KIVGame");
    // The solver toggles from SetSolvePntColToyToy to SetOldResponseFunctions bind setters only:
    // scripts can set them but cannot read them back.
    game.def("SetWannaResizeWindowSizeX", &KIVGame::SetWannaResizeWindowSizeX)
        .def("GetWannaResizeWindowSizeX", &KIVGame::GetWannaResizeWindowSizeX)
        .def("SetWannaResizeWindowSizeY", &KIVGame::SetWannaResizeWindowSizeY)
        .def("GetWannaResizeWindowSizeY", &KIVGame::GetWannaResizeWindowSizeY)
        .def("AskToResizeWindow", &KIVGame::AskToResizeWindow)
        .def("Reset", &ScriptReset)
        .def("Replay", &ScriptReplay)
        .def("GetCurrentFPS", &KIVGame::GetCurrentFPS)
        .def("SetTextureMapping", &KIVGame::SetTextureMapping)
        .def("GetTextureMapping", &KIVGame::GetTextureMapping)
        .def("SetPhysicsFrequency", &KIVGame::SetPhysicsFrequency)
        .def("GetPhysicsFrequency", &KIVGame::GetPhysicsFrequency)
        .def("SetJoints_SSP", &SetSetting<&S::SetJoints_SSP, float>)
        .def("GetJoints_SSP", &GetSetting<&S::GetJoints_SSP>)
        .def("SetGravity", &KIVGame::SetGravity)
        .def("GetGravity", &KIVGame::GetGravity)
        .def("SetSleepingEnabled", &SetSetting<&S::SetSleepingEnabled, bool>)
        .def("GetSleepingEnabled", &GetSetting<&S::GetSleepingEnabled>)
        .def("SetVelIterations", &SetSetting<&S::SetVelIterations, int32_t>)
        .def("GetVelIterations", &GetSetting<&S::GetVelIterations>)
        .def("SetRestitutionToAllObjects", &KIVGame::SetRestitutionToAllObjects)
        .def("SetElasticityToAllObjects", &KIVGame::SetElasticityToAllObjects)
        .def("SetMaxvABPSquared", &KIVGame::SetMaxvABPSquared)
        .def("GetMaxvABPSquared", &KIVGame::GetMaxvABPSquared)
        .def("SetToySubPlayEnabled", &KIVGame::SetToySubPlayEnabled)
        .def("GetToySubPlayEnabled", &KIVGame::GetToySubPlayEnabled)
        .def("SetSolvePntColToyToy", &SetSetting<&S::SetSolvePntColToyToy, bool>)
        .def("SetSolveLineColToyToy", &SetSetting<&S::SetSolveLineColToyToy, bool>)
        .def("SetSolvePenContacts", &SetSetting<&S::SetSolvePenContacts, bool>)
        .def("SetSolveJoints", &SetSetting<&S::SetSolveJoints, bool>)
        .def("SetUnPenetrate", &SetSetting<&S::SetUnPenetrate, bool>)
        .def("SetImmediateImpulses", &SetSetting<&S::SetImmediateImpulses, bool>)
        .def("SetVectorAngleMorph", &SetSetting<&S::SetVectorAngleMorph, bool>)
        .def("SetNormalizeResponseNormals1", &SetSetting<&S::SetNormalizeResponseNormals1, bool>)
        .def("SetNormalizeResponseNormals2", &SetSetting<&S::SetNormalizeResponseNormals2, bool>)
        .def("SetColNormal2Negate", &SetSetting<&S::SetColNormal2Negate, bool>)
        .def("SetOldResponseFunctions", &SetSetting<&S::SetOldResponseFunctions, bool>)
        .def("CleanUpLuaResults", &PageMethods::CleanUpLuaResults);
    // Must come before the return, since it adds to this object and the return converts it to a
    // scope.
    DefineKIVGamePageMethods(game);
    return game;
}

} // namespace KIV
