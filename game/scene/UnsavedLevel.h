#pragma once

namespace KIV {

class KIVGame;

// A level's edits outlive a game that ends with them unsaved. The drags, the
// terrain page and the scenario page change the level's start, which a
// designer takes for kept work; Escape held, Alt+F4 and the window closed end
// the game at once. The level is written aside as the game ends, as the
// robot being built is, never over the scene file: the designer may have
// meant to leave the edits, and the file holds the level as last saved. The
// next start says where the edits are kept, once: the level it plays is the
// saved one, and bringing the kept one back in its place would keep it again
// at every end until it is saved.

// The copy's name in the scenes' backups folder: no scene file's dated backup
// has it, since theirs begin with the scene file's name.
constexpr const char* kUnsavedLevelFile = "backups\\unsaved-edit-scene.kis";

// At the end of the game: a level whose start differs from the one last
// loaded or saved is written to the copy (an older copy kept as a dated
// backup), with a notice. False when there were such edits and they could
// not be kept.
bool KeepUnsavedLevel(KIVGame& game);

// At start, once the scene is loaded: a copy kept at the last end moves to a
// dated backup, and a notice names it; so it is told of once. True when there
// was one.
bool TellOfKeptLevel(KIVGame& game);

} // namespace KIV
