#pragma once
#include <string>

namespace KIV {

class Joint;
class KIVGame;
class Material;
class ParticleSystem;
class Toy;

// The selected toy, joint and particle system that the editor pages work
// on. While the pages follow the robot builder, they work on what the edit
// robot's chosen part (joint, particle link) built, and on nothing when it
// built nothing: never on what another part built. Without an edit robot the
// pick is dropped and the scene's own selection answers.

Toy* SelectedToy(KIVGame& game);
Joint* SelectedJoint(KIVGame& game);
// While a material's particle family is being edited, the selected template
// of that family of the edited material instead (null for any other family).
// The one answer for the particle page, the particle-mode drag, the markers
// and scripts (`SPS`), so none of them works on another system than the page shows.
ParticleSystem* SelectedParticleSystem(KIVGame& game);
// The material the material pages edit: the selected default material, or
// the selected toy's own one.
Material* EditedMaterial(KIVGame& game);

// Why the toy (joint, particle system) page has nothing to edit, as the page
// says it; empty while it has something.
std::string WhyNoToy(KIVGame& game);
std::string WhyNoJoint(KIVGame& game);
std::string WhyNoParticleSystem(KIVGame& game);

} // namespace KIV
