/*
 * Two-dimensional float and int vectors for positions, offsets and motion on a screen whose y
 * grows downward. Every operator acts on each component on its own, so the product of two vectors
 * is component-wise, while Dot and Cross give the usual scalar products. Normalize, Rotate, the
 * interpolations and the int rounding are defined out of line. IntPointToVectorF carries an int
 * point into the float type, as the mouse's motion vector does.
 */
#pragma once
#include <cstdint>
#include "base/MathUtil.h"

namespace KIV {

struct VectorF {
    float mX = 0.0f;
    float mY = 0.0f;

    constexpr VectorF() = default;
    constexpr VectorF(float x, float y) : mX(x), mY(y) {}

    VectorF operator+(const VectorF& o) const { return {mX + o.mX, mY + o.mY}; }
    VectorF operator-(const VectorF& o) const { return {mX - o.mX, mY - o.mY}; }
    // Component-wise: (2,3)*(4,5) gives (8,15), not a dot product.
    VectorF operator*(const VectorF& o) const { return {mX * o.mX, mY * o.mY}; }
    // Nothing checks for zero: a zero component in o gives an infinity or NaN in that component.
    VectorF operator/(const VectorF& o) const { return {mX / o.mX, mY / o.mY}; }
    VectorF operator*(float s) const { return {mX * s, mY * s}; }
    VectorF operator/(float s) const { return {mX / s, mY / s}; }
    VectorF operator-() const { return {-mX, -mY}; }
    VectorF& operator+=(const VectorF& o) { mX += o.mX; mY += o.mY; return *this; }
    VectorF& operator-=(const VectorF& o) { mX -= o.mX; mY -= o.mY; return *this; }
    VectorF& operator*=(float s) { mX *= s; mY *= s; return *this; }
    bool operator==(const VectorF& o) const { return mX == o.mX && mY == o.mY; }
    bool operator!=(const VectorF& o) const { return !(*this == o); }

    VectorF AddScalar(float s) const { return {mX + s, mY + s}; }
    VectorF SubtractScalar(float s) const { return {mX - s, mY - s}; }
    VectorF Scale(float s) const { return {mX * s, mY * s}; }
    VectorF DivideScalar(float s) const { return {mX / s, mY / s}; }
    VectorF Negate() const { return {-mX, -mY}; }

    // (3,4) gives 5; GetLengthSquared skips the root when only comparing lengths.
    float GetLength() const { return SqrtF(mX * mX + mY * mY); }
    float GetLengthSquared() const { return mX * mX + mY * mY; }
    // Radians in [-pi, pi]; with y downward, (0,1) points down the screen and gives pi/2.
    float GetAngle() const { return std::atan2(mY, mX); }
    // An exact test: a tiny nonzero component does not count, while -0.0 compares equal to 0.0 and
    // does.
    bool IsZero() const { return mX == 0.0f && mY == 0.0f; }

    // A zero vector has no direction: it takes the x axis.
    void Normalize(float length);
    void NormalizeInPlace() { Normalize(1.0f); }

    // Turns clockwise on screen (y grows downward) for a positive angle.
    void Rotate(float angle);
    void RotateInPlace(float angle) { Rotate(angle); }
    VectorF GetRotatedClockwise(float angle) const;
    VectorF GetRotated(float angle) const;

    static float GetDistance(const VectorF& a, const VectorF& b);
    static VectorF Lerp(const VectorF& a, const VectorF& b, float t);
    static VectorF AngularLerp(const VectorF& a, const VectorF& b, float t, bool withLength);
};

inline VectorF operator*(float s, const VectorF& v) { return {v.mX * s, v.mY * s}; }
// The z of the 3D cross product: (1,0) with (0,1) gives 1, so positive means b lies clockwise of a
// on the y-down screen.
inline float Cross(const VectorF& a, const VectorF& b) { return a.mX * b.mY - a.mY * b.mX; }
inline float Dot(const VectorF& a, const VectorF& b) { return a.mX * b.mX + a.mY * b.mY; }
// The (sine, cosine) pair of an angle, the form in which the picture code turns
// points (a decal stamped into a toy's picture).
inline VectorF DirectionFromAngle(float a) { return {std::sin(a), std::cos(a)}; }

struct VectorI {
    int32_t mX = 0;
    int32_t mY = 0;

    constexpr VectorI() = default;
    constexpr VectorI(int32_t x, int32_t y) : mX(x), mY(y) {}

    VectorI operator+(const VectorI& o) const { return {mX + o.mX, mY + o.mY}; }
    VectorI operator-(const VectorI& o) const { return {mX - o.mX, mY - o.mY}; }
    VectorI operator*(int32_t s) const { return {mX * s, mY * s}; }
    // Division by zero is the caller's contract.
    VectorI operator/(int32_t s) const { return {mX / s, mY / s}; }
    bool operator==(const VectorI& o) const { return mX == o.mX && mY == o.mY; }
    bool operator!=(const VectorI& o) const { return !(*this == o); }

    VectorI OffsetByScalar(int32_t d) const { return {mX + d, mY + d}; }
    VectorI SubtractScalar(int32_t d) const { return {mX - d, mY - d}; }
    void MoveTowards(const VectorI& target, float t);
    int32_t GetLengthRounded() const;
};

// Coordinates beyond 2^24 in magnitude round to the nearest float.
inline VectorF IntPointToVectorF(const VectorI& p) { return {static_cast<float>(p.mX), static_cast<float>(p.mY)}; }

} // namespace KIV
