/*
 * Lists the scene's terrain pieces in the order a file writes them, and reorders the scene's list
 * in place. TerrainInFileOrder only reads the list. ArrangeTerrain permutes it by swaps into a
 * given order and keeps the selected piece selected. TakeLayerOrdersIntoList builds that order
 * from each layer's own list and hands it to ArrangeTerrain.
 */
#include "game/scene/TerrainOrder.h"
#include "game/scene/LayerList.h"
#include "physics/terrain/BendObject.h"

namespace KIV {

Array<BendObject*> TerrainInFileOrder(const LayerList& layers, const PtrArray<BendObject>& pieces)
{
    Array<BendObject*> ordered;
    for (int32_t layer = layers.GetMinIndex(); layer <= layers.GetMaxIndex(); ++layer) {
        if (!layers.LayerExists(layer)) continue;
        for (BendObject* o : pieces)
            if (o->GetLayer() == layer) ordered.PushBack(o);
    }
    // A second pass keeps pieces whose layer number has no layer, in the list's order, after all
    // layered ones.
    for (BendObject* o : pieces)
        if (!layers.LayerExists(o->GetLayer())) ordered.PushBack(o);
    return ordered;
}

void ArrangeTerrain(PtrArray<BendObject>& pieces, const std::vector<BendObject*>& order)
{
    if (order.size() != size_t(pieces.Count())) return;
    for (BendObject* o : order)
        if (pieces.IndexOf(o) < 0) return;
    BendObject* current = pieces.GetSelected();
    // Slots before i already hold order[0..i-1], so order[i] lies at i or later; for [A,B,C] to
    // [C,A,B], swaps (0,2) then (1,2) give [C,B,A] then [C,A,B].
    for (int32_t i = 0; i < pieces.Count(); ++i) pieces.SwapAt(i, pieces.IndexOf(order[size_t(i)]));
    // The selected piece has moved, so its index is looked up again after all swaps.
    if (current) pieces.SetSelectedIndex(pieces.IndexOf(current));
}

void TakeLayerOrdersIntoList(const LayerList& layers, PtrArray<BendObject>& pieces)
{
    std::vector<BendObject*> order(pieces.begin(), pieces.end());
    for (int32_t position = 0; position < layers.GetLayerCount(); ++position) {
        const DepthLayer& layer = *layers.GetLayerAt(position);
        const int32_t index = layers.GetMinIndex() + position;
        std::vector<size_t> places;
        for (size_t i = 0; i < order.size(); ++i)
            if (order[i]->GetLayer() == index) places.push_back(i);
        // A layer's list that is not its pieces (a script moved one to another layer since the last
        // sort) tells no order of them.
        if (places.size() != size_t(layer.mTerrainObjects.Count())) continue;
        bool same = true;
        for (BendObject* o : layer.mTerrainObjects) same = same && o->GetLayer() == index && pieces.IndexOf(o) >= 0;
        if (!same) continue;
        // Places ascend, so the layer's k-th piece fills that layer's k-th slot: order [A1,X,A2]
        // with layer list [A2,A1] becomes [A2,X,A1].
        for (size_t k = 0; k < places.size(); ++k) order[places[k]] = layer.mTerrainObjects[int32_t(k)];
    }
    ArrangeTerrain(pieces, order);
}

} // namespace KIV
