#include <gtest/gtest.h>
#include <vector>
#include "physics/particles/ParticleSystem.h"
#include "physics/toys/Toy.h"
#include "robots/Robot.h"
#include "robots/RobotBounds.h"

using namespace KIV;

// A robot's frame holds its toys' outlines and each particle system's emitter line,
// with the margin round them; a robot of nothing frames the margin round (0, 0).
TEST(RobotBounds, TheFrameHoldsEveryToyAndEmitterLineWithTheMargin)
{
    struct Emitter {
        VectorF at, line;
    };
    struct Case {
        const char* name;
        std::vector<RectF> toys;
        std::vector<Emitter> emitters;
        RectF expected;
    };
    const Case cases[] = {
        {"nothing", {}, {}, RectF(-15, -15, 15, 15)},
        {"one toy", {RectF(10, 20, 50, 40)}, {}, RectF(-5, 5, 65, 55)},
        {"two toys apart", {RectF(10, 20, 50, 40), RectF(-100, 30, -90, 200)}, {}, RectF(-115, 5, 65, 215)},
        {"an emitter's line beyond the toy", {RectF(0, 0, 10, 10)}, {{{5, 5}, {0, -50}}}, RectF(-15, -60, 25, 25)},
        {"emitters alone", {}, {{{100, 100}, {20, 0}}, {{90, 130}, {0, 0}}}, RectF(75, 85, 135, 145)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Toy> toys(c.toys.size());
        std::vector<ParticleSystem> systems(c.emitters.size());
        Robot robot;
        for (size_t i = 0; i < toys.size(); ++i) {
            const RectF& r = c.toys[i];
            for (VectorF corner : {VectorF(r.x1, r.y1), VectorF(r.x2, r.y1), VectorF(r.x2, r.y2), VectorF(r.x1, r.y2)})
                toys[i].mOutline.PushBack(corner);
            robot.AddToy(&toys[i]);
        }
        for (size_t i = 0; i < systems.size(); ++i) {
            systems[i].SetPositionX(c.emitters[i].at.mX);
            systems[i].SetPositionY(c.emitters[i].at.mY);
            systems[i].SetLineX(c.emitters[i].line.mX);
            systems[i].SetLineY(c.emitters[i].line.mY);
            robot.AddParticleSystem(&systems[i]);
        }
        EXPECT_EQ(GetRobotBounds(robot), c.expected);
        robot.ReleaseParts();
    }
}

// The selection brackets: at each corner of the frame two strokes along its
// sides, a third of a side long; yellow round the robot the player steers.
TEST(RobotBounds, TheBracketsMarkTheCornersOfTheFrame)
{
    Toy toy;
    for (VectorF corner : {VectorF(15, 15), VectorF(315, 15), VectorF(315, 115), VectorF(15, 115)})
        toy.mOutline.PushBack(corner);  // the frame: (0, 0) to (330, 130)
    Robot robot;
    robot.AddToy(&toy);
    for (bool current : {false, true}) {
        robot.BuildOutlineShape(current);
        const Shape& shape = robot.GetOutlineShape();
        EXPECT_EQ(shape.mKind, 1) << "line segments";
        EXPECT_EQ(shape.mDrawState.mFillColor, current ? ColorRGBA(255, 255, 0, 255) : ColorRGBA(255, 255, 255, 255));
        std::vector<std::pair<VectorF, VectorF>> strokes;
        ASSERT_EQ(shape.mPoints.Count(), 16);
        for (int32_t i = 0; i < 16; i += 2) strokes.push_back({shape.mPoints[i], shape.mPoints[i + 1]});
        const std::pair<VectorF, VectorF> expected[] = {
            {{0, 0}, {108.9f, 0}},      {{0, 0}, {0, 42.9f}},      {{330, 0}, {330, 42.9f}},
            {{330, 0}, {221.1f, 0}},    {{330, 130}, {221.1f, 130}}, {{330, 130}, {330, 87.1f}},
            {{0, 130}, {0, 87.1f}},     {{0, 130}, {108.9f, 130}},
        };
        for (const auto& e : expected) {
            bool found = false;
            for (const auto& s : strokes)
                found = found || (VectorF::GetDistance(s.first, e.first) < 1e-3f &&
                                  VectorF::GetDistance(s.second, e.second) < 1e-3f);
            EXPECT_TRUE(found) << e.first.mX << "," << e.first.mY << " to " << e.second.mX << "," << e.second.mY;
        }
    }
    robot.ReleaseParts();
}

// Shots in flight belong to the frame where they are now, not where the
// particle box was last measured.
TEST(RobotBounds, TheFrameHoldsTheParticlesWhereTheyHaveFlown)
{
    ParticleSystem gun;
    gun.ApplyAllProperties();
    Robot robot;
    robot.AddParticleSystem(&gun);
    const int32_t shot = gun.AllocateParticle();
    ASSERT_GE(shot, 0);
    for (const VectorF at : {VectorF(200, 300), VectorF(-400, 50)}) {
        gun.mPositions[shot] = at;
        gun.MarkBoundsStale();  // as every step of the scene does
        const RectF frame = GetRobotBounds(robot);
        EXPECT_TRUE(frame.x1 <= at.mX - 15 && frame.x2 >= at.mX + 15 && frame.y1 <= at.mY - 15 &&
                    frame.y2 >= at.mY + 15)
            << at.mX << "," << at.mY;
    }
    robot.ReleaseParts();
}
