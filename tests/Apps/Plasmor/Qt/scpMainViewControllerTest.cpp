#include "Apps/Plasmor/Qt/scpMainViewController.h"

#include "Apps/Plasmor/Qt/scpShellTestSupport.h"
#include "Framework/Platform/Bridge/RTBNotificationCenter.h"
#include "Framework/Platform/Bridge/akContext.h"
#include "Framework/Platform/Bridge/akDynamicDispatch.h"
#include "Framework/Platform/Bridge/akNotificationCenter.h"
#include "Framework/Platform/Bridge/akProperty.h"

#include "Apps/Plasmor/Qt/scpCornerButtonImages.h"
#include "Apps/Plasmor/Qt/ui/FileIO.h"
#include "Apps/Plasmor/Qt/ui/Help/HelpEntry.h"
#include "Apps/Plasmor/Qt/ui/Help/uiHelpPromptView.h"
#include "Apps/Plasmor/Qt/ui/Help/uiHelpResources.h"
#include "Apps/Plasmor/Qt/ui/Help/uiHelpViewController.h"
#include "Framework/Platform/Image/akImageIOTestSupport.h"
#include "vxAllocationWatch.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QVariant>

#include <csignal>
#include <optional>
#include <sys/resource.h>

namespace {

class WorkspaceTest : public shelltest::ShellTest {
protected:
    scpMainViewController& workspace() const { return *delegate->mainVC(); }
    QString waitForOverlayToGo() { return shelltest::overlaysLastWords(*delegate); }
    /// Whether the save `saving` starts ends saved.
    bool saved(const std::function<void(std::function<void(bool)>)>& saving)
    {
        std::optional<bool> ended;
        saving([&](bool saved) { ended = saved; });
        EXPECT_TRUE(bridgetest::processEventsUntil([&] { return ended.has_value(); }));
        return ended.value_or(false);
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

// The desktop's keys press the corner buttons and save as My Projects does.
TEST_F(WorkspaceTest, TheStandardShortcutsUndoRedoAndSave)
{
    call("initializeWithStartingSkeleton");
    QWidget* window = delegate->window();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));

    // Not under a message, as a click cannot reach the button there.
    delegate->showAlertOverlay(QStringLiteral("Converting To Sculpt..."), false, true, QRect(0, 0, 768, 1024), true);
    QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FALSE(workspace().redoButton()->isEnabled());
    delegate->dismissAlertOverlay({}, 0, {});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !delegate->alertOverlay(); }, 60000));

    QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(workspace().redoButton()->isEnabled()) << "undone";
    QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(workspace().redoButton()->isEnabled()) << "redone";

    // It says so as the card's Save does, at once; the window turns its
    // event loop while the project is saved, and says how it ended.
    ASSERT_TRUE(call("isDocumentModified").toBool());
    QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(delegate->alertOverlay());
    QStringList said;
    int turnsWhileSaving = 0;
    ASSERT_TRUE(shelltest::followOverlays(*delegate, said, [&] {
        turnsWhileSaving += call("isDocumentModified").toBool();
        return !delegate->alertOverlay();
    }));
    EXPECT_EQ(said, QStringList({"Saving...", "Save complete."}));
    EXPECT_GT(turnsWhileSaving, 0);
    EXPECT_FALSE(call("isDocumentModified").toBool());
    const QString saved = workspace().currentAsset().filename();
    ASSERT_FALSE(saved.isEmpty());
    EXPECT_TRUE(QFile::exists(FileIO::getPathInDir(FileIO::FormFolder, saved)));
}

// The current tool's help topic, or the tapped button's, shows as the prompt.
TEST_F(WorkspaceTest, ToolChangesAndCornerButtonsPromptTheirHelpTopics)
{
    call("invokeTool", QStringLiteral("impDrawTool"));
    uiHelpPromptView& prompt = uiHelpViewController::sharedPromptView();
    EXPECT_EQ(prompt.parentWidget(), &workspace());
    EXPECT_EQ(prompt.label()->text(), QStringLiteral("Create: Drag out from a joint to draw a new limb"));
    // The scale tool scales what lies beyond the joint dragged.
    call("invokeTool", QStringLiteral("impScaleTool"));
    EXPECT_EQ(prompt.label()->text(), QStringLiteral("Scale: Drag a joint up or down to scale the limbs beyond it"));
    workspace().hideSkelButton()->click();
    EXPECT_TRUE(prompt.label()->text().startsWith(QStringLiteral("Skeleton: ")));
}

// The help's topics of the skeleton and look-at buttons show the buttons'
// own figures: the strokes both draw in solid white are the same.
TEST_F(WorkspaceTest, TheCornerButtonsTopicsShowTheButtonsFigures)
{
    const struct {
        scpCornerButton button;
        const char* topic;
    } cases[] = {{scpCornerButton::Skeleton, "impToggleSkeleton"}, {scpCornerButton::LookAt, "impCameraTool"}};
    const auto strokes = [](const QImage& picture) {
        QList<QPoint> white;
        const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < argb.height(); ++y)
            for (int x = 0; x < argb.width(); ++x)
                if (argb.pixel(x, y) == 0xffffffff)
                    white << QPoint(x, y);
        return white;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.topic);
        const std::optional<HelpEntry> topic = HelpEntry::helpEntryWithIdentifier(QLatin1String(c.topic));
        ASSERT_TRUE(topic);
        const QImage icon = uiHelpResources::image(topic->image()).toImage();
        const QImage button = scpCornerButtonImage(c.button, icon.devicePixelRatio()).toImage();
        ASSERT_EQ(icon.size(), button.size());
        const QList<QPoint> figure = strokes(button);
        EXPECT_GT(figure.size(), 20);
        EXPECT_EQ(strokes(icon), figure);
    }
}

// The engine tells of its tool again when an edit restores it as it was:
// that shows no prompt, or a prompt that a touch had faded came back.
TEST_F(WorkspaceTest, ANoticeOfTheSameToolLeavesThePromptAsItIs)
{
    call("invokeTool", QStringLiteral("impDrawTool"));
    uiHelpPromptView& prompt = uiHelpViewController::sharedPromptView();
    workspace().hideSkelButton()->click();
    ASSERT_TRUE(prompt.label()->text().startsWith(QStringLiteral("Skeleton: ")));
    akNotificationCenter::defaultCenter().post(QString::fromLatin1(kRTBToolChangeNotification));
    EXPECT_TRUE(prompt.label()->text().startsWith(QStringLiteral("Skeleton: "))) << "no tool changed";
    call("invokeTool", QStringLiteral("impMoveTool"));
    EXPECT_TRUE(prompt.label()->text().startsWith(QStringLiteral("Move: "))) << "a new tool shows its own";
}

TEST_F(WorkspaceTest, ABakeMovesToTheSculptStageWithAnEmptyHistoryAndSymmetryOn)
{
    call("initializeWithStartingSkeleton");
    workspace().convertToSculpt();
    QPointer<AlertOverlay> overlay = delegate->alertOverlay();
    ASSERT_NE(overlay, nullptr);
    EXPECT_TRUE(overlay->hasProgressBar());
    // Once the result is in, its words stand alone: a press where Cancel was
    // changes nothing.
    ASSERT_TRUE(bridgetest::processEventsUntil(
        [&] { return !overlay || workspace().currentMode() == scpMainViewController::SculptMode; }, 180000));
    ASSERT_TRUE(overlay);
    EXPECT_FALSE(overlay->cancelButton()->isVisible());
    QTest::mouseClick(overlay->messageBox(), Qt::LeftButton, {}, overlay->cancelButton()->geometry().center());
    EXPECT_EQ(waitForOverlayToGo(), QStringLiteral("Conversion finished"));
    EXPECT_EQ(workspace().currentMode(), scpMainViewController::SculptMode);
    EXPECT_TRUE(call("sculptCheckIfBaked").toBool());
    EXPECT_FALSE(akHaveUndoStates());
    EXPECT_TRUE(symmetry());
    EXPECT_FALSE(workspace().hideSkelButton()->isVisible());
    EXPECT_TRUE(uiHelpViewController::sharedPromptView().label()->text().startsWith(
        QStringLiteral("Vexling ready for detailing.")));

    // A copy of the project goes back to its skeleton as a new project.
    ASSERT_TRUE(saved([&](auto done) { workspace().saveAsAction(done); }));
    EXPECT_TRUE(symmetry()) << "the save keeps symmetry as it was";
    const QString original = workspace().currentAsset().filename();
    const QTemporaryDir folder;
    const QString copy = folder.filePath(original);
    ASSERT_TRUE(QFile::copy(FileIO::getPathInDir(FileIO::FormFolder, original), copy));
    workspace().loadProjectForSkeletonRevert(scpLocalAsset(original), copy);
    EXPECT_EQ(workspace().currentMode(), scpMainViewController::SkeletonMode);
    EXPECT_FALSE(call("sculptCheckIfBaked").toBool());
    EXPECT_NE(workspace().currentAsset().filename(), original) << "saved as a new project";
    EXPECT_EQ(FileIO::contentsOfDirectory(FileIO::FormFolder).size(), 2);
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

// Files are written whole or not at all while it lives: beyond a few bytes
// every write of the process fails, as on a full disk.
class ShortOfSpace {
public:
    ShortOfSpace()
    {
        getrlimit(RLIMIT_FSIZE, &mKept);
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit tight = mKept;
        tight.rlim_cur = 512;
        setrlimit(RLIMIT_FSIZE, &tight);
    }
    ~ShortOfSpace()
    {
        setrlimit(RLIMIT_FSIZE, &mKept);
        std::signal(SIGXFSZ, SIG_DFL);
    }

private:
    rlimit mKept;
};

using ProjectFlowTest = WorkspaceTest;

TEST_F(ProjectFlowTest, ASaveWritesANewFileAndThenRemovesThePreviousOne)
{
    workspace().startNewProject();
    const QStringList first = FileIO::contentsOfDirectory(FileIO::FormFolder);
    ASSERT_EQ(first.size(), 1) << "a new project is saved at once";
    EXPECT_EQ(workspace().currentAsset().filename(), first.front());

    EXPECT_TRUE(saved([&](auto done) { workspace().saveFile(done); }));
    EXPECT_EQ(FileIO::contentsOfDirectory(FileIO::FormFolder), first) << "nothing changed, nothing saved";
    EXPECT_EQ(scpAppDelegate::extractThumbnailFromFilePath(first.front()).size(), QSize(600, 600));
    EXPECT_TRUE(scpAppDelegate::extractThumbnailFromFilePath(QStringLiteral("missing.kpf")).isNull());

    // A project from outside may carry any picture as its preview: what the
    // picture says beside its pixels is never unpacked.
    const QString path = FileIO::getPathInDir(FileIO::FormFolder, first.front());
    const QVariantList preview =
        akDynamicDispatch::tryCallFunction(QStringLiteral("getDocumentFileThumbnailPNGInfo"), {path}).toList();
    ASSERT_EQ(preview.size(), 2);
    const std::vector<unsigned char> hostile = akImageIOTest::hostilePicture("text-chunks.png");
    ASSERT_LE(qint64(hostile.size()), preview[1].toLongLong());
    QByteArray patch(reinterpret_cast<const char*>(hostile.data()), qsizetype(hostile.size()));
    patch.resize(preview[1].toLongLong(), '\0');
    QFile project(path);
    ASSERT_TRUE(project.open(QIODevice::ReadWrite) && project.seek(preview[0].toLongLong()));
    ASSERT_EQ(project.write(patch), patch.size());
    project.close();
    const bool watching = vxTest::AllocationWatch::start();
    EXPECT_EQ(scpAppDelegate::extractThumbnailFromFilePath(first.front()).size(), QSize(16, 16));
    if (watching) {
        EXPECT_LT(vxTest::AllocationWatch::peak(), 1 << 20);
    }

    akDynamicDispatch::callFunction(QStringLiteral("setModifiedState"), true);
    EXPECT_TRUE(saved([&](auto done) { workspace().saveFile(done); }));
    const QStringList second = FileIO::contentsOfDirectory(FileIO::FormFolder);
    ASSERT_EQ(second.size(), 1);
    EXPECT_NE(second.front(), first.front()) << "saved under a new name";
    EXPECT_EQ(workspace().currentAsset().filename(), second.front());
}

// With no gallery yet, showing the browser completes after a second, as
// with a gallery still opening.
TEST_F(ProjectFlowTest, ShowingNoGalleryCompletesAfterASecond)
{
    ASSERT_EQ(workspace().dashboard(), nullptr);
    bool completed = false;
    QElapsedTimer waited;
    waited.start();
    workspace().showDashboard([&] { completed = true; });
    EXPECT_FALSE(completed) << "at once";
    ASSERT_TRUE(bridgetest::processEventsUntil([&] { return completed; }));
    // A coarse timer may fire up to 5 % early.
    EXPECT_GE(waited.elapsed(), 950);
}

TEST_F(ProjectFlowTest, AFailedSaveKeepsThePreviousFileAndSaysSo)
{
    workspace().startNewProject();
    const QStringList before = FileIO::contentsOfDirectory(FileIO::FormFolder);
    ASSERT_EQ(before.size(), 1);
    akDynamicDispatch::callFunction(QStringLiteral("setModifiedState"), true);
    {
        ShortOfSpace full;
        EXPECT_FALSE(saved([&](auto done) { workspace().saveFile(done); }));
    }
    const QStringList after = FileIO::contentsOfDirectory(FileIO::FormFolder);
    EXPECT_TRUE(after.contains(before.front())) << "the previous version is kept";
    const auto alerts = workspace().findChildren<QMessageBox*>();
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts.front()->windowTitle(), QStringLiteral("Save Error"));
}

TEST_F(ProjectFlowTest, OpeningFollowsTheProjectsStageAndAFailureSaysSo)
{
    workspace().startNewProject();
    const scpLocalAsset saved = workspace().currentAsset();
    call("newDocument");
    ASSERT_TRUE(workspace().loadExistingProject(saved));
    EXPECT_EQ(workspace().currentMode(), scpMainViewController::SkeletonMode);
    EXPECT_FALSE(call("isDocumentModified").toBool());

    EXPECT_FALSE(workspace().loadExistingProject(scpLocalAsset(QStringLiteral("missing.kpf"))));
    const auto alerts = workspace().findChildren<QMessageBox*>();
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts.front()->windowTitle(), QStringLiteral("File Error"));
    EXPECT_EQ(workspace().currentAsset().filename(), saved.filename());
}

// An opened project holds no tool: the prompt of the tool before it goes,
// and comes back once that tool is picked again.
TEST_F(ProjectFlowTest, AnOpenedProjectKeepsNoPromptOfTheToolBefore)
{
    workspace().startNewProject();
    const scpLocalAsset saved = workspace().currentAsset();
    call("invokeTool", QStringLiteral("impDrawTool"));
    const QLabel& prompt = *uiHelpViewController::sharedPromptView().label();
    ASSERT_FALSE(prompt.text().isEmpty());
    ASSERT_TRUE(workspace().loadExistingProject(saved));
    EXPECT_EQ(prompt.text(), QString());
    call("invokeTool", QStringLiteral("impDrawTool"));
    EXPECT_FALSE(prompt.text().isEmpty());
}

// A new project drops the history that held the figure it replaces: the tool
// that held that figure must have let it go before anything draws.
TEST_F(ProjectFlowTest, ANewProjectLeavesNoToolHoldingTheFigureItReplaced)
{
    call("initializeWithStartingSkeleton");
    call("invokeTool", QStringLiteral("impDrawTool"));
    ASSERT_EQ(call("getCurrentTool").toString(), QStringLiteral("impDrawTool"));
    workspace().startNewProject();
    EXPECT_EQ(FileIO::contentsOfDirectory(FileIO::FormFolder).size(), 1);
}

// Without a document there is no bake to follow: the overlay must not stay up.
TEST(WorkspaceWithoutDocument, ABakeThatCannotStartTakesTheOverlayDown)
{
    SCP_REQUIRE_DISPLAY();
    akTestUserFolders home;
    scpAppDelegate delegate(&akUI::initialize, false);
    delegate.didFinishLaunching();
    delegate.mainVC()->convertToSculpt();
    EXPECT_EQ(shelltest::overlaysLastWords(delegate), QStringLiteral("Conversion failed"));
    // The engine's own errors stop at the screen too.
    delegate.mainVC()->onUndoClicked();
    delegate.mainVC()->onLookAtTapped();
}

}  // namespace
