/*
 * Hands each drawn particle system the next render mesh from a pool kept across frames, and fills
 * it with that system's vertices, colors and texture coordinates. It then submits the mesh with
 * the system's draw state and texture. mUsed is the cursor into mMeshes. Begin resets it each
 * frame, and Release returns every mesh to the renderer.
 */
#include "physics/particles/ParticleMeshes.h"
#include "physics/particles/ParticleSystem.h"
#include "render/Renderer.h"

namespace KIV {

bool ParticleMeshes::Draw(Renderer& renderer, ParticleSystem& system)
{
    const int32_t particles = system.GetParticleCount();
    if (particles == 0 || !system.mTexture) return false;
    // All slots are taken: a new one starting at -1 is added, and a failed push means no draw.
    if (mUsed == mMeshes.Count() && !mMeshes.PushBack(-1)) return false;
    // Bound by reference, so whatever GetPooledMesh leaves in the slot is kept for the next frame.
    int32_t& meshIndex = mMeshes[mUsed++];
    RenderMesh* mesh = renderer.GetPooledMesh(meshIndex);
    if (!mesh) return false;
    const bool shards = system.GetShardSystem();
    const int32_t perParticle = shards ? kFanParticleVertices : kQuadParticleVertices;
    const int32_t room = particles * perParticle;
    // The arrays only grow, and only past the most particles yet drawn.
    if (!mesh->mVertices.SetCount(room) || !mesh->mColors.SetCount(room) || !mesh->mTexCoords.SetCount(room))
        return false;
    int32_t drawn = 0;
    const bool built = shards ? system.BuildRotatedVertices(mesh->mVertices.Data(), mesh->mColors.Data(),
                                                            mesh->mTexCoords.Data(), particles, drawn)
                              : system.BuildStretchedVertices(mesh->mVertices.Data(), mesh->mColors.Data(),
                                                              mesh->mTexCoords.Data(), particles, drawn);
    if (!built) return false;
    // The builders may emit fewer particles than were counted, so the arrays are cut to the drawn
    // count.
    mesh->mVertices.SetCount(drawn * perParticle);
    mesh->mColors.SetCount(drawn * perParticle);
    mesh->mTexCoords.SetCount(drawn * perParticle);
    mesh->mKind = 3;
    mesh->mDrawState = system.mParticleShape.mDrawState;
    // Particles are always drawn unlit, whatever the shape's draw state says.
    mesh->mDrawState.mLighted = 0;
    renderer.UploadTextureIfPending(system.mTexture);
    return renderer.DrawParticleMesh(meshIndex, perParticle, drawn, system.mTexture);
}

void ParticleMeshes::Release(Renderer& renderer)
{
    for (int32_t meshIndex : mMeshes) renderer.ReleaseMesh(meshIndex);
    mMeshes.Clear();
    mUsed = 0;
}

} // namespace KIV
