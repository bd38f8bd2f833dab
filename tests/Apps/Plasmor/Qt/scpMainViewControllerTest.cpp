#include "Apps/Plasmor/Qt/scpMainViewController.h"

#include "Apps/Plasmor/Qt/scpShellTestSupport.h"
#include "Framework/Platform/Bridge/akContext.h"
#include "Framework/Platform/Bridge/akDynamicDispatch.h"
#include "Framework/Platform/Bridge/akProperty.h"

#include <QPushButton>
#include <QVariant>

namespace {

class WorkspaceTest : public shelltest::ShellTest {
protected:
    scpMainViewController& workspace() const { return *delegate->mainVC(); }
    static QVariant call(const char* name) { return akDynamicDispatch::callFunction(QString::fromLatin1(name)); }
    // The overlay's last words once it has gone.
    QString waitForOverlayToGo()
    {
        QString last;
        bridgetest::processEventsUntil([&] {
            if (AlertOverlay* overlay = delegate->alertOverlay())
                last = overlay->message();
            return !delegate->alertOverlay();
        });
        return last;
    }
    static bool symmetry()
    {
        const akProperty::Map session = akProperty::getSessionProperties();
        const auto found = session.find(QStringLiteral("ak.sculpt.symmetry"));
        return found != session.end() && found->second->boolValue();
    }
};

TEST_F(WorkspaceTest, CornerButtonsSitInTheirCornersAndFollowTheUndoState)
{
    EXPECT_EQ(workspace().undoButton()->geometry(), QRect(20, 1004 - 44, 44, 44));
    EXPECT_EQ(workspace().redoButton()->geometry(), QRect(748 - 44, 1004 - 44, 44, 44));
    EXPECT_EQ(workspace().hideSkelButton()->geometry(), QRect(718 - 44, 5, 44, 44));
    EXPECT_EQ(workspace().lookAtButton()->geometry(), QRect(763 - 44, 5, 44, 44));
    EXPECT_FALSE(workspace().undoButton()->isEnabled());
    EXPECT_TRUE(workspace().hideSkelButton()->isVisible());

    call("initializeWithStartingSkeleton");
    EXPECT_TRUE(workspace().undoButton()->isEnabled());
    EXPECT_FALSE(workspace().redoButton()->isEnabled());
    workspace().undoButton()->click();
    EXPECT_TRUE(workspace().redoButton()->isEnabled());
}

TEST_F(WorkspaceTest, ABakeMovesToTheSculptStageWithAnEmptyHistoryAndSymmetryOn)
{
    call("initializeWithStartingSkeleton");
    workspace().convertToSculpt();
    ASSERT_NE(delegate->alertOverlay(), nullptr);
    EXPECT_TRUE(delegate->alertOverlay()->hasProgressBar());
    EXPECT_EQ(waitForOverlayToGo(), QStringLiteral("Conversion finished"));
    EXPECT_EQ(workspace().currentMode(), scpMainViewController::SculptMode);
    EXPECT_TRUE(call("sculptCheckIfBaked").toBool());
    EXPECT_FALSE(akHaveUndoStates());
    EXPECT_TRUE(symmetry());
    EXPECT_FALSE(workspace().hideSkelButton()->isVisible());
}

TEST_F(WorkspaceTest, ACancelledBakeSaysSoAndStaysAtTheSkeleton)
{
    call("initializeWithStartingSkeleton");
    workspace().convertToSculpt();
    ASSERT_NE(delegate->alertOverlay(), nullptr);
    delegate->alertOverlay()->cancelButtonTapped();
    EXPECT_EQ(waitForOverlayToGo(), QStringLiteral("Conversion cancelled"));
    EXPECT_EQ(workspace().currentMode(), scpMainViewController::SkeletonMode);
    EXPECT_FALSE(call("sculptCheckIfBaked").toBool());
}

// Without a document there is no bake to follow: the overlay must not stay up.
TEST(WorkspaceWithoutDocument, ABakeThatCannotStartTakesTheOverlayDown)
{
    SCP_REQUIRE_DISPLAY();
    akTestUserFolders home;
    scpAppDelegate delegate(&akUI::initialize, false);
    delegate.didFinishLaunching();
    delegate.mainVC()->convertToSculpt();
    QString last;
    EXPECT_TRUE(bridgetest::processEventsUntil([&] {
        if (AlertOverlay* overlay = delegate.alertOverlay())
            last = overlay->message();
        return !delegate.alertOverlay();
    }));
    EXPECT_EQ(last, QStringLiteral("Conversion failed"));
}

}  // namespace
