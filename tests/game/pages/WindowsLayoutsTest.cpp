// The windows layouts: kept, loaded back, and refused when damaged.
#include <gtest/gtest.h>
#include <algorithm>
#include <filesystem>
#include <string>
#include "base/FileUtils.h"
#include "base/MemoryStream.h"
#include "base/Notices.h"
#include "editor/WindowsLayout.h"
#include "game/pages/PageMethods.h"
#include "support/PageMethodsFixture.h"
#include "support/ShippedBuilder.h"

using namespace KIV;

TEST_F(PageMethodsTest, AWindowsLayoutComesBackAsSaved)
{
    KIVGame& g = *mGame;
    EditWindow* console = PageBridge::FirstOfKind(g.mEditWindows, EditWindow::kLuaConsole);
    const VectorI at = console->GetPosition();
    EXPECT_TRUE(PageMethods::SaveWindowsLayout(g, 3));
    console->Move({25, 35});
    EXPECT_TRUE(PageMethods::LoadWindowsLayout(g, 3));
    EXPECT_EQ(console->GetPosition(), at);
    EXPECT_FALSE(PageMethods::LoadWindowsLayout(g, 4));
}

// A layout file that is damaged, or asks for a game window no screen has, must
// not wreck the window: the file is refused whole, with a notice, the game
// window's place as well as the edit windows'.
TEST_F(PageMethodsTest, ADamagedWindowsLayoutLeavesTheWindowsAndSaysSo)
{
    KIVGame& g = *mGame;
    EditWindow* console = PageBridge::FirstOfKind(g.mEditWindows, EditWindow::kLuaConsole);
    ASSERT_TRUE(PageMethods::SaveWindowsLayout(g, 1));
    const std::string saved = Bytes(g.GetDataPath(WindowsLayout::GetFileName(1)));
    struct Case {
        const char* mWhat;
        size_t mAt;
        std::string mBytes;
        const char* mNotice;
    };
    const Case cases[] = {
        {"an unknown version", 0, std::string(1, char(82)), "damaged or of an unknown version"},
        {"a huge game window", 9, std::string("\x32\x30\xd8\x6c\x2a\x2a\xca\x1f", 8), "asks for a game window"},
        {"a game window of no width", 9, std::string(4, '\0'), "asks for a game window"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mWhat);
        std::string bytes = saved;
        bytes.replace(c.mAt, c.mBytes.size(), c.mBytes);
        mFolder.WriteFile("Editor\\windows_layout_2.kiv", bytes);
        g.mResize = {};
        g.mPlaceRequest = {};
        console->Move({25, 35});
        const VectorI moved = console->GetPosition();
        Notices().Clear();
        EXPECT_FALSE(PageMethods::LoadWindowsLayout(g, 2));
        EXPECT_FALSE(g.mResize.mPending);
        EXPECT_FALSE(g.mPlaceRequest.mRaised) << "the game window sent to the place the layout holds";
        EXPECT_NE(Notices().GetLast().find(c.mNotice), std::string::npos) << Notices().GetLast();
        EXPECT_EQ(console->GetPosition(), moved);
    }
}

// The game window's place and size are one record: a file that ends inside it
// leaves the game window where it stands, and the notice says where the file
// was cut. A whole record moves it (its size checked first); what follows it
// may still be cut.
TEST_F(PageMethodsTest, ALayoutCutInsideTheGameWindowLeavesItWhereItStands)
{
    KIVGame& g = *mGame;
    EditWindow* console = PageBridge::FirstOfKind(g.mEditWindows, EditWindow::kLuaConsole);
    const char* const kCutInside = "is cut short inside the game window's place and size";
    const char* const kCutAfter = "is cut short; the windows it holds are placed";
    const char* const kDamaged = "asks for a game window of";
    CreateFolders(GetPathDirectory(g.GetDataPath(WindowsLayout::GetFileName(2))));
    struct Case {
        const char* mWhat;
        int32_t mWidth, mHeight;
        size_t mKeptBytes;  // of the version byte, x, y, width, height and the window count
        bool mMoved;
        const char* mNotice;
    };
    const Case cases[] = {
        {"the version alone", 800, 600, 1, false, kCutInside},
        {"cut after x", 800, 600, 5, false, kCutInside},
        {"cut after y", 800, 600, 9, false, kCutInside},
        {"cut after a width of 0", 0, 600, 13, false, kCutInside},
        {"cut after a good width", 800, 600, 13, false, kCutInside},
        {"cut inside the height", 800, 600, 15, false, kCutInside},
        {"whole, cut before the window count", 800, 600, 17, true, kCutAfter},
        {"whole with no width", 0, 600, 21, false, kDamaged},
        {"whole with a height below 1", 800, -5, 21, false, kDamaged},
        {"whole with a side too long", 20000, 600, 21, false, kDamaged},
        {"whole and good", 800, 600, 21, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mWhat);
        WindowsLayout layout;
        const int32_t game[4] = {300, 100, c.mWidth, c.mHeight};
        std::copy(game, game + 4, layout.mGameWindow);
        MemoryStream stream;
        ASSERT_TRUE(WriteWindowsLayout(stream, layout));
        std::string bytes(reinterpret_cast<const char*>(stream.GetData()), size_t(stream.GetSize()));
        ASSERT_EQ(bytes.size(), 21u);
        mFolder.WriteFile("Editor\\windows_layout_2.kiv", bytes.substr(0, c.mKeptBytes));
        g.mResize = {};
        g.mPlaceRequest = {};
        console->Move({25, 35});
        const VectorI consoleAt = console->GetPosition();
        Notices().Clear();
        PageMethods::LoadWindowsLayout(g, 2);
        EXPECT_EQ(g.mPlaceRequest.mRaised, c.mMoved) << "the game window sent to 300, 100";
        if (c.mMoved) {
            EXPECT_EQ(g.mPlaceRequest.mX, 300);
            EXPECT_EQ(g.mPlaceRequest.mY, 100);
        }
        EXPECT_EQ(g.mResize.mPending, c.mMoved);
        EXPECT_EQ(console->GetPosition(), consoleAt);
        if (c.mNotice) {
            EXPECT_EQ(Notices().GetReportedCount(), 1);
            EXPECT_NE(Notices().GetLast().find(c.mNotice), std::string::npos) << Notices().GetLast();
            EXPECT_NE(Notices().GetLast().find("Editor/windows_layout_2.kiv"), std::string::npos) << Notices().GetLast();
        } else {
            EXPECT_EQ(Notices().GetReportedCount(), 0) << Notices().GetLast();
        }
    }
}

#ifdef KIV_RUNTREE_DIR
// The scene page keeps where the windows stand in a numbered layout and puts
// them back, through its own buttons' snippets.
TEST_F(PageMethodsTest, TheScenePageKeepsAndLoadsWindowsLayouts)
{
    EdyBuilder shipped;
    ASSERT_TRUE(LoadShippedPages(KIV_RUNTREE_DIR, shipped));
    const std::string keep = GetShippedSnippet(shipped, kEditModeScene, "layout_keep2", "lua on click");
    const std::string load = GetShippedSnippet(shipped, kEditModeScene, "layout_load2", "lua on click");
    ASSERT_FALSE(keep.empty()) << "the scene page has no button that keeps layout 2";
    ASSERT_FALSE(load.empty()) << "the scene page has no button that loads layout 2";

    EditWindow& library = *mGame->mEditWindows.GetWindow(11);
    const VectorI kept = library.GetPosition();
    RunOnModePage(keep);
    EXPECT_TRUE(std::filesystem::exists(OsPath("Editor\\windows_layout_2.kiv")));
    library.Move({40, 30});
    ASSERT_NE(library.GetPosition(), kept);
    RunOnModePage(load);
    EXPECT_EQ(library.GetPosition(), kept);
    EXPECT_EQ(mHost->GetResults().GetCount(), 0) << mHost->GetResults().GetNewest(0)->mResult;
}
#endif
