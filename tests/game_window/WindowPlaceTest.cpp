// The game window's place on the desktop under a private X server: a windows
// layout keeps it, and loading the layout puts the window back there.
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdlib>
#include "base/FileUtils.h"
#include "base/MemoryStream.h"
#include "base/Notices.h"
#include "editor/WindowsLayout.h"
#include "game/pages/PageMethods.h"
// Last: the X11 headers under SDL's define names (None, Status) that the game's headers use.
#include "game_window/GameWindowFixture.h"

using namespace KIV;

namespace {

// The window's top-left corner as the X server has it, asked without the game's own code.
bool ServerPlace(int32_t& x, int32_t& y)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWMInfo(&info) != 1) return false;
    XWindowAttributes attributes;
    XSync(info.info.x11.display, False);
    if (!XGetWindowAttributes(info.info.x11.display, info.info.x11.wmwindow, &attributes)) return false;
    x = attributes.x;
    y = attributes.y;
    return true;
}

// Where the desktop puts the window, as a player dragging it would.
void MoveOnServer(int32_t x, int32_t y)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_EQ(SDL_GetWMInfo(&info), 1);
    XMoveWindow(info.info.x11.display, info.info.x11.wmwindow, x, y);
    XSync(info.info.x11.display, False);
}

bool ServerPlaceIs(int32_t x, int32_t y)
{
    int32_t atX = 0, atY = 0;
    if (PollUntil([&] { return ServerPlace(atX, atY) && atX == x && atY == y; })) return true;
    ADD_FAILURE() << "the window is at " << atX << ", " << atY << ", not " << x << ", " << y;
    return false;
}

class WindowPlaceTest : public GameWindowFixture {};

} // namespace

// The place the window stands at goes into the layout file, and loading the
// layout brings the window back there, whatever moved it in between.
TEST_F(WindowPlaceTest, ALayoutKeepsTheGameWindowsPlaceAndPutsItBack)
{
    MoveOnServer(140, 90);
    ASSERT_TRUE(ServerPlaceIs(140, 90));
    EXPECT_EQ(mGame->GetMainWindowPosition(), VectorI(140, 90));
    ASSERT_TRUE(PageMethods::SaveWindowsLayout(*mGame, 2));
    MemoryStream stream;
    ASSERT_TRUE(stream.LoadFromFile(mGame->GetDataPath(WindowsLayout::GetFileName(2))));
    WindowsLayout kept;
    ASSERT_TRUE(ReadWindowsLayout(stream, kept));
    EXPECT_EQ(kept.mGameWindow[0], 140);
    EXPECT_EQ(kept.mGameWindow[1], 90);
    EXPECT_EQ(kept.mGameWindow[2], kWidth);
    EXPECT_EQ(kept.mGameWindow[3], kHeight);

    MoveOnServer(10, 20);
    ASSERT_TRUE(ServerPlaceIs(10, 20));
    Notices().Clear();
    ASSERT_TRUE(PageMethods::LoadWindowsLayout(*mGame, 2));
    EXPECT_TRUE(ServerPlaceIs(140, 90));
    EXPECT_FALSE(mGame->mPlaceRequest.mRaised);
    EXPECT_EQ(Notices().GetReportedCount(), 0) << Notices().GetLast();
}

// A layout kept on a larger desktop, or a damaged one, may name a place off
// this desktop: the window stays where the player can reach it, and is told.
TEST_F(WindowPlaceTest, APlaceOffTheDesktopKeepsTheWindowWithinReach)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_EQ(SDL_GetWMInfo(&info), 1);
    const int32_t desktopWidth = DisplayWidth(info.info.x11.display, DefaultScreen(info.info.x11.display));
    struct Case {
        int32_t mX, mY;
        int32_t mPlacedX, mPlacedY;
    } const cases[] = {
        {5000, 40, desktopWidth - 100, 40},
        {-2000, -300, 100 - kWidth, 0},
        {-220, 60, -220, 60}, // partly off the left edge is a place a player may choose
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mX);
        WindowsLayout layout;
        const int32_t game[4] = {c.mX, c.mY, kWidth, kHeight};
        std::copy(game, game + 4, layout.mGameWindow);
        MemoryStream stream;
        ASSERT_TRUE(WriteWindowsLayout(stream, layout));
        const std::string path = mGame->GetDataPath(WindowsLayout::GetFileName(3));
        CreateFolders(GetPathDirectory(path));
        ASSERT_TRUE(stream.SaveToFile(path));
        Notices().Clear();
        ASSERT_TRUE(PageMethods::LoadWindowsLayout(*mGame, 3));
        EXPECT_TRUE(ServerPlaceIs(c.mPlacedX, c.mPlacedY));
        const bool moved = c.mPlacedX != c.mX || c.mPlacedY != c.mY;
        EXPECT_EQ(Notices().GetReportedCount(), moved ? 1 : 0);
        if (moved) {
            EXPECT_NE(Notices().GetLast().find("off the desktop"), std::string::npos) << Notices().GetLast();
        }
    }
}
