#pragma once
#include "base/Array.h"
#include "base/Vector.h"
#include "render/Shape.h"

namespace KIV {

class KIVGame;
class ParticleSystem;
class Renderer;

// What the scene editor's particle-system mode shows of the selected system,
// over the scene in the camera of the depth layer that holds it: its emitter
// marker (start direction and speed, scattering, emission line, gravity
// point) and the outline of where its particles are. A system in no layer (a
// material's template, the robot builder's) has no place in the scene and is
// not drawn.
class SelectedParticlesOverlay {
public:
    void Draw(Renderer& renderer, KIVGame& game);

    // The rectangle around the live particles of the last drawn system;
    // empty when it had none.
    const Shape& GetOutline() const { return mOutline; }

private:
    // The position in the layer list of the layer that holds the system; -1 when none does.
    static int32_t FindLayerOf(const KIVGame& game, const ParticleSystem* system);
    void BuildOutline(ParticleSystem& system);

    Shape mOutline;
    Array<VectorF> mCorners{8};
};

} // namespace KIV
