#pragma once
#include <vector>
#include "base/Array.h"

namespace KIV {

class BendObject;
class LayerList;

// The order of the scene's terrain pieces. The scene's list is the one thing
// that holds it: every rebuild (a level reset, a save read back) sorts the
// layers' lists from it, the grid enters the pieces' edges in it, and a
// recording compares the pieces in it one by one. The file lists the pieces
// layer by layer from the back, each layer in the list's order.

// The pieces as the file lists them: each existing layer's, from the back
// layer to the front, in the list's order; then those whose layer lies outside
// the stack, so a layer number edited out of range never loses a piece.
Array<BendObject*> TerrainInFileOrder(const LayerList& layers, const PtrArray<BendObject>& pieces);

// The list put in the order given (the same pieces, each once); the current
// piece stays current. Nothing changes when the order names other pieces.
void ArrangeTerrain(PtrArray<BendObject>& pieces, const std::vector<BendObject*>& order);

// Each layer's drawing order (Home and End change it in the layer's own list)
// taken into the places that layer's pieces hold in the scene's list, so that
// the next rebuild sorts the layer as it is drawn now.
void TakeLayerOrdersIntoList(const LayerList& layers, PtrArray<BendObject>& pieces);

} // namespace KIV
