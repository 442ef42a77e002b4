/*
 * Copies the selected particle system's properties into the scene editor's clipboard stream, and
 * later pastes them into whichever system is then selected.
 */
#include "game/scene/KIVGame.h"
#include "game/scene_editor/SceneSelection.h"
#include "game/scene_editor/SelectionCommands.h"
#include "physics/particles/ParticleSystem.h"

namespace KIV {

void CopySelectedParticleSystemProps(KIVGame& game)
{
    const ParticleSystem* system = SelectedParticleSystem(game);
    if (!system) return;
    MemoryStream& clipboard = game.mSceneEditor.mParticleClipboard;
    clipboard.Clear();
    clipboard.SetGrowStep(1024);
    system->WriteProps(clipboard);
}

void PasteParticleSystemPropsToSelected(KIVGame& game)
{
    ParticleSystem* system = SelectedParticleSystem(game);
    MemoryStream& clipboard = game.mSceneEditor.mParticleClipboard;
    // An empty clipboard pastes nothing; rewinding to the start lets the same copy be pasted
    // again.
    if (!system || clipboard.GetSize() < 1 || !clipboard.SetPosition(0)) return;
    system->ReadProps(clipboard, true);
}

} // namespace KIV
