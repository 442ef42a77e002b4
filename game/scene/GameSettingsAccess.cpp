#include "game/scene/KIVGame.h"
#include <algorithm>
#include <cmath>
#include <cstdio>
#include "base/Notices.h"
#include "base/TextFormat.h"
#include "script/ScriptHost.h"
#include "physics/world/GameSettings.h"
#include "physics/toys/Toy.h"

namespace KIV {

void KIVGame::SetTextureMapping(int32_t v) { gSettings->SetTextureMapping(v); }
int32_t KIVGame::GetTextureMapping() const { return gSettings->GetTextureMapping(); }

void KIVGame::SetPhysicsFrequency(double frequency)
{
    char number[32];
    std::snprintf(number, sizeof number, "%.15g", frequency);
    const std::string asked = std::isnan(frequency) ? std::string("a physics frequency that is not a number")
                                                     : std::string("the physics frequency ") + number;
    // Refused when not positive or not a number, so the setting and the working copy never disagree.
    if (!(frequency > 0.0)) {
        ReportNotice(asked + " was refused; the physics keeps " + IntToText(GetPhysicsFrequency()) +
                     " steps a second");
        return;
    }
    // A frame runs at most frequency / 30 steps: below 30 no step is ever due, so no key and
    // no page is looked at again; far above, one slow frame runs thousands of steps. Bounded
    // before it becomes an integer, which a number beyond the integers' range would wrap.
    const double bounded =
        std::clamp(frequency, double(kMinPhysicsFrequency), double(kMaxPhysicsFrequency));
    const int32_t kept = static_cast<int32_t>(bounded);
    if (bounded != frequency)
        ReportNotice(asked + " is outside " + IntToText(kMinPhysicsFrequency) + " to " +
                     IntToText(kMaxPhysicsFrequency) + "; the physics runs " + IntToText(kept) + " steps a second");
    else if (kept != frequency)
        ReportNotice(asked + " is not a whole number of steps; the physics runs " + IntToText(kept) +
                     " steps a second");
    gSettings->mPhysicsFrequency = kept;
    ApplyPhysicsFrequency(kept);
}

void KIVGame::SetGravity(float g)
{
    gSettings->mGravity = g;
    mGravity = VectorF(0.0f, g);
}

void KIVGame::SetMaxvABPSquared(float v) { gSettings->SetMaxvABPSquared(v); }
float KIVGame::GetMaxvABPSquared() const { return gSettings->GetMaxvABPSquared(); }
void KIVGame::SetToySubPlayEnabled(int32_t index, bool on) { gSettings->SetToySubPlayEnabled(index, on); }
bool KIVGame::GetToySubPlayEnabled(int32_t index) const { return gSettings->GetToySubPlayEnabled(index); }

void KIVGame::SetRestitutionToAllObjects(float restitution)
{
    for (int32_t i = mToys.Count() - 1; i >= 0; --i) mToys[i]->SetRestitution(restitution);
}

// A toy's elasticity is how much it bounces back off the terrain.
void KIVGame::SetElasticityToAllObjects(float elasticity)
{
    for (int32_t i = mToys.Count() - 1; i >= 0; --i) mToys[i]->SetRestitutionWithTerrain(elasticity);
}

int32_t KIVGame::GetScriptResultsCounter() const
{
    return gScriptHost ? gScriptHost->GetResults().GetChangeCounter() : 0;
}

} // namespace KIV
