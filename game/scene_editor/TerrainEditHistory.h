#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <vector>
#include "base/Array.h"
#include "physics/terrain/BendFrame.h"

namespace KIV {

class BendObject;

// The scene editor's drags of terrain pieces, and the terrain page's Shape
// buttons, one step each, that Ctrl+Z takes back and Ctrl+Shift+Z brings
// again. Each changes the level's start with the piece, so a level reset no
// longer takes it back: this does. A step keeps both frames of each piece it
// changed, with their fragment grid, and names the piece by its handle, so a
// piece deleted since, or given another picture since, is passed over rather
// than bent into a frame that is not its own.
class TerrainEditHistory {
public:
    static constexpr int32_t kMaxSteps = 256;

    // The marked pieces as the edit finds them: a drag when the button goes
    // down, a page's button before it acts.
    void BeginEdit(const PtrArray<BendObject>& objects);
    // The edit is over (the button is up): it is a step when it changed a
    // piece, and the steps redo could reach are gone. False when it changed none.
    bool EndEdit();
    // The newest step's pieces back as they were before it (after it for
    // redo); false when there is no step or none of its pieces is left.
    bool Undo();
    bool Redo();
    // A piece read back from the file in place of the one the steps name (a
    // save reads the scene back): the steps go on with the new piece.
    void HandOver(int32_t goneHandle, BendObject& now);
    bool CanUndo() const { return !mUndo.empty(); }
    bool CanRedo() const { return !mRedo.empty(); }

private:
    struct Piece {
        int32_t mHandle = 0;
        std::string mPicture;
        BendFrame mFrame;  // the frame drawn
        BendFrame mStart;  // the level's start
    };
    using Step = std::vector<Piece>;
    // Exchanges the step's frames with its pieces' own: the step then holds
    // what it replaced, ready for the way back. False when no piece took it.
    static bool Exchange(Step& step);
    static bool Move(std::deque<Step>& from, std::deque<Step>& to);

    Step mOpen;  // the edit going on
    std::deque<Step> mUndo;
    std::deque<Step> mRedo;
};

} // namespace KIV
