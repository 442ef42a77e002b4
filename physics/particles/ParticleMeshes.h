#pragma once
#include <cstdint>
#include "base/Array.h"

namespace KIV {

class ParticleSystem;
class Renderer;

// The render meshes a frame's particle systems are written into, one per system in drawing order.
// Kept from frame to frame, so their arrays stop growing once the largest systems were drawn;
// systems come and go too often to own a mesh each.
class ParticleMeshes {
public:
    // A new frame (or photo): the meshes are handed out again from the first.
    void Begin() { mUsed = 0; }
    // The system's living particles, stretched quads or shard fans as its style says, through its
    // draw state and texture; false when it has none to show or no mesh could be had.
    bool Draw(Renderer& renderer, ParticleSystem& system);
    // Gives the meshes back to the renderer's pool, for an owner that draws once.
    void Release(Renderer& renderer);

private:
    Array<int32_t> mMeshes;
    int32_t mUsed = 0;
};

} // namespace KIV
