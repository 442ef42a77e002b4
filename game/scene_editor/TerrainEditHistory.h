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
// again; and a save's taking of the frames play left drawn as the level's
// start. Each changes the level's start with the piece, so a level reset no
// longer takes it back: this does. A step keeps both frames of each piece it
// changed, with their fragment grid, and names the piece by its handle, so a
// piece deleted since, or given another picture since, is not bent into a
// frame that is not its own: the step is said to be past taking back and
// goes, and the press stops there rather than take back an older edit the
// designer may not even see.
class TerrainEditHistory {
public:
    static constexpr int32_t kMaxSteps = 256;

    // What a press of Ctrl+Z or Ctrl+Shift+Z did, and what the designer is told.
    struct Outcome {
        bool mChanged = false;  // pieces were changed: the terrain needs its refresh
        std::string mNotice;
    };

    // The marked pieces as the edit finds them (a drag when the button goes
    // down, a page's button before it acts), and what the edit is called.
    void BeginEdit(const PtrArray<BendObject>& objects, const std::string& caption);
    // The edit is over (the button is up): it is a step when it changed a
    // piece, and the steps redo could reach are gone. False when it changed none.
    bool EndEdit();
    // A save is about to write every piece as drawn, which the file read back
    // makes the level's start: the pieces play has moved (a script's call) are
    // noted with their start. EndSave makes the change one step of its own, so
    // that Ctrl+Z takes it back before anything older.
    void BeginSave(const PtrArray<BendObject>& objects);
    bool EndSave();
    // The newest step's pieces back as they were before it (after it for
    // redo), with the notice that names it; or why nothing was.
    Outcome Undo();
    Outcome Redo();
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
    struct Step {
        std::string mCaption;  // what was done, and to which piece
        std::vector<Piece> mPieces;
    };
    static void Note(Step& step, BendObject& piece, const BendFrame& frame, const BendFrame& start);
    // The open step, with the pieces it changed, at the top of the undo steps.
    bool Close(Step& open);
    // Exchanges the step's frames with its pieces' own: the step then holds
    // what it replaced, ready for the way back, and only the pieces that took
    // it. The reason when none could.
    static std::string Exchange(Step& step);
    // verb: "UNDO" or "REDO"; nothing: what is said with no step left.
    static Outcome Move(std::deque<Step>& from, std::deque<Step>& to, const char* verb, const char* nothing);

    Step mOpen;    // the edit going on
    Step mSaving;  // the save going on
    std::deque<Step> mUndo;
    std::deque<Step> mRedo;
};

} // namespace KIV
