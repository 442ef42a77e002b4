/*
 * Keeps the scene's signed depth layers in one array, element k being layer mMin + k, and lists
 * each layer's terrain objects and particle systems. Layers are added only next to either end of
 * the range, so positions follow from indices by one subtraction. UpdateViews derives each layer's
 * view rectangle from the camera; the conversion methods then map between that rectangle's 0-to-1
 * coordinates and the world, using whatever the last UpdateViews left.
 */
#include "game/scene/LayerList.h"
#include <cmath>
#include "game/scene/ViewCamera.h"

namespace KIV {

bool DepthLayer::SetFactor(float factor)
{
    // A layer whose factor went out of range keeps it: the factor is frozen.
    if (!LayerList::IsValidFactor(factor) || !LayerList::IsValidFactor(mFactor)) return false;
    mFactor = factor;
    return true;
}

void LayerList::SetDefaultLayers()
{
    ReserveItemArrays(0, 0);
    mLayers.DeleteAll();
    mMin = mMax = 0;
    static const struct {
        int32_t index;
        float factor;
    } kDefaults[] = {{0, 1.0f},    {1, 1.0f},    {2, 1.0f},     {3, 1.0f},    {-1, 1.0f},   {-2, 1.0f},  {-3, 1.0f},
                     {-4, 0.9f},   {-5, 0.8f},   {-6, 0.7f},    {-7, 0.6f},   {-8, 0.5f},   {-9, 0.4f},  {-10, 0.3f},
                     {-11, 0.2f},  {-12, 0.1f},  {-13, 0.05f},  {4, 1.05f},   {5, 1.1f},    {6, 1.2f},   {7, 1.3f},
                     {8, 1.4f},    {9, 1.5f},    {10, 1.6f},    {11, 1.7f},   {12, 1.8f},   {13, 1.9f}};
    // The table's order matters: AddLayer accepts only an index next to the current range, so 0
    // comes first, then 1 to 3, -1 to -13 and 4 to 13, each widening it by one, ending at -13 to
    // 13.
    for (const auto& d : kDefaults) AddLayer(d.index, d.factor);
}

bool LayerList::AddLayer(int32_t index, float factor)
{
    // An index at either end gets clamped into place. With range -2 to 3 (six layers), index 4
    // gives position 6, an append; index -3 gives -1, clamped to 0, the front.
    if (index < mMin - 1 || index > mMax + 1) return false;
    int32_t position = index - mMin;
    if (position < 0) position = 0;
    if (position > mLayers.Count()) position = mLayers.Count();
    if (!mLayers.InsertNew(position)) return false;
    // On an empty list index 1 or -1 also passes, yet the layer becomes 0.
    if (mLayers.Count() == 1) {
        // The first layer is always the plane of play.
        mMin = mMax = 0;
    } else if (index < 0) {
        --mMin;
    } else {
        ++mMax;
    }
    // A new layer starts at factor 1, so an out-of-range factor is refused and 1 stays.
    mLayers[position]->SetFactor(factor);
    return true;
}

bool LayerList::ReserveItemArrays(int32_t terrainCapacity, int32_t particleCapacity)
{
    for (int32_t i = mLayers.Count() - 1; i >= 0; --i) {
        DepthLayer* l = mLayers[i];
        // -1 leaves that array's capacity as it is. A failure returns at once, leaving the layers
        // below untouched.
        if (terrainCapacity != -1 && !l->mTerrainObjects.SetCapacity(terrainCapacity, 0)) return false;
        if (particleCapacity != -1 && !l->mParticleSystems.SetCapacity(particleCapacity, 0)) return false;
        l->mTerrainObjects.SetGrowBy(32);
        l->mParticleSystems.SetGrowBy(32);
    }
    return true;
}

DepthLayer* LayerList::GetLayer(int32_t index) const
{
    if (mLayers.Count() == 0 || index < mMin || index > mMax) return nullptr;
    int32_t position = index - mMin;
    return position < mLayers.Count() ? mLayers[position] : nullptr;
}

bool LayerList::AddTerrainObject(BendObject* object, int32_t layer)
{
    DepthLayer* l = GetLayer(layer);
    return l && object && l->mTerrainObjects.PushBack(object);
}

bool LayerList::AddParticleSystem(ParticleSystem* system, int32_t layer)
{
    DepthLayer* l = GetLayer(layer);
    return l && system && l->mParticleSystems.PushBack(system);
}

template <typename T>
bool LayerList::RemoveItem(Array<T*> DepthLayer::*list, const PtrArray<DepthLayer>& layers, DepthLayer* own, T* item)
{
    if (!item) return false;
    // The object's own layer first; it may have moved since it was listed, so
    // then every layer, the last one first.
    if (own && (own->*list).RemoveValue(item)) return true;
    for (int32_t i = layers.Count() - 1; i >= 0; --i)
        if ((layers[i]->*list).RemoveValue(item)) return true;
    return false;
}

bool LayerList::RemoveTerrainObject(BendObject* object, int32_t layer)
{
    // With no such layer the own layer is null and every layer is searched.
    return RemoveItem(&DepthLayer::mTerrainObjects, mLayers, GetLayer(layer), object);
}

bool LayerList::RemoveParticleSystem(ParticleSystem* system, int32_t layer)
{
    return RemoveItem(&DepthLayer::mParticleSystems, mLayers, GetLayer(layer), system);
}

bool LayerList::UpdateViews(const VectorF& screenSize, const VectorF& cameraPosition, const VectorF& cameraScale,
                            float cameraValue)
{
    VectorF base = NormalizedScreenExtent(screenSize);
    for (int32_t i = mLayers.Count() - 1; i >= 0; --i) {
        DepthLayer* l = mLayers[i];
        // A layer with a frozen out-of-range factor keeps its last view.
        if (!IsValidFactor(l->mFactor)) continue;
        l->mCenter = cameraPosition;
        VectorF half = l->mScale != 0.0f ? base * l->mScale : base * cameraScale;
        // Halved and divided by the factor: a factor of 0.5 doubles the half extent, so the layer
        // shows twice as much world.
        half = half * (0.5f / l->mFactor);
        l->mViewMin = cameraPosition - half;
        l->mViewMax = cameraPosition + half;
        l->mCameraValue = cameraValue;
    }
    return true;
}

VectorF LayerList::ConvertPoint(int32_t layer, const VectorF& point) const
{
    const DepthLayer* l = GetLayer(layer);
    if (!l) return point;
    // Component-wise: (0,0) maps to mViewMin, (1,1) to mViewMax. An unknown layer returns the
    // point unchanged.
    return l->mViewMin + point * (l->mViewMax - l->mViewMin);
}

VectorF LayerList::ConvertVector(int32_t layer, const VectorF& vector) const
{
    const DepthLayer* l = GetLayer(layer);
    if (!l) return vector;
    return vector * (l->mViewMax - l->mViewMin);
}

VectorF LayerList::WorldToView(int32_t layer, const VectorF& point) const
{
    const DepthLayer* l = GetLayer(layer);
    if (!l) return point;
    VectorF extent = l->mViewMax - l->mViewMin;
    // A zero extent returns the point unchanged rather than dividing by zero.
    if (extent.mX == 0.0f || extent.mY == 0.0f) return point;
    return (point - l->mViewMin) / extent;
}

} // namespace KIV
