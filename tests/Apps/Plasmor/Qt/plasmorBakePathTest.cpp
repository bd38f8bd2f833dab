// A bake through the real window with Cancel and every other control in
// view pressed at each of its stages: before its box shows, at each stage of
// its work, as it ends and after it has ended. Whatever is pressed, either
// the bake is undone and the skeleton is as it was, or the baked figure is a
// change to save, as every later bake of the run is.
#include "plasmorWindowPathFixture.h"

#include "Apps/Plasmor/Module/ui/akUIImpToSculptAsync.h"
#include "Components/Qt/Utilities/uiViewFade.h"
#include "Framework/Platform/Window/akLetterboxView.h"
#include "Modules/Skeleton/dataModel/defn/akDMDSkeleton.h"

#include <QTimer>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

namespace {

/// Holds the bakes made while it lives at one stage of their work, on their
/// own thread, until released. Shared with the bakes' hook, which may
/// outlive the test's own copy.
class BakeStageGate {
public:
    BakeStageGate()
    {
        akUI::setImpToSculptStageHook([state = mState](const char* stage) { state->reach(stage); });
    }
    ~BakeStageGate()
    {
        akUI::setImpToSculptStageHook({});
        release();
    }
    /// The next bake to reach `stage` waits there.
    void holdAt(const std::string& stage)
    {
        std::lock_guard<std::mutex> lock(mState->mutex);
        mState->stage = stage;
        mState->held = mState->released = false;
    }
    bool held() const
    {
        std::lock_guard<std::mutex> lock(mState->mutex);
        return mState->held;
    }
    void release()
    {
        std::lock_guard<std::mutex> lock(mState->mutex);
        mState->released = true;
        mState->resume.notify_all();
    }

private:
    struct State {
        void reach(const char* reached)
        {
            std::unique_lock<std::mutex> lock(mutex);
            if (released || stage != reached)
                return;
            held = true;
            resume.wait(lock, [this] { return released; });
        }
        std::mutex mutex;
        std::condition_variable resume;
        std::string stage;
        bool held = false;
        bool released = true;
    };
    std::shared_ptr<State> mState = std::make_shared<State>();
};

class BakePathTest : public windowpathtest::WindowPathTest {
protected:
    BakePathTest()
    {
        QObject::connect(&boxWatch, &QTimer::timeout, [this] {
            if (box)
                boxWords = box->message();
        });
    }
    /// A click of the window at a point of the workspace, found by the
    /// window as a user's is: it reaches whatever stands there.
    void clickThroughWindow(const QPoint& point)
    {
        QWidget* window = delegate->window();
        auto* letterbox = window->findChild<akLetterboxView*>();
        ASSERT_TRUE(letterbox);
        const QPoint at = letterbox->viewport()->mapTo(window, letterbox->mapFromScene(QPointF(point)));
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, at);
    }
    QPoint centreOf(const QWidget& widget) const { return widget.mapTo(&workspace(), widget.rect().center()); }
    /// The figure, the corner buttons and the skeleton room's tools, where
    /// each is shown.
    void pressEveryControlInView()
    {
        QList<QWidget*> controls = {workspace().cardButton(), workspace().undoButton(), workspace().redoButton()};
        if (CreateToolsViewController* create = panel<CreateToolsViewController>())
            controls << create->bakeButton() << create->buttons()[0];
        for (QWidget* control : controls) {
            if (control->isVisible()) {
                ASSERT_NO_FATAL_FAILURE(clickThroughWindow(centreOf(*control)));
            }
        }
        ASSERT_NO_FATAL_FAILURE(clickThroughWindow({384, 440}));
    }
    /// Where the box's Cancel stands once it is in full view: the middle of
    /// the window before it shows.
    QPoint cancelSpot() const
    {
        AlertOverlay* overlay = delegate->alertOverlay();
        return overlay && overlay->cancelButton()->isVisible() ? centreOf(*overlay->cancelButton())
                                                              : QPoint(384, 512);
    }
    /// The box in full view, its Cancel at its place.
    bool boxInFullView()
    {
        return waitFor([&] {
            AlertOverlay* overlay = delegate->alertOverlay();
            return overlay && uiViewOpacity::opacityOf(*overlay) >= 1 &&
                   overlay->messageBox()->size() == overlay->messageBoxSize();
        });
    }
    /// Presses Bake Skeleton and follows the box it shows: its words are
    /// noted every few milliseconds the event loop turns until it has gone,
    /// as on a loaded machine the presses meanwhile may outlast the second
    /// its last words stay and the fade after them.
    void bakeWithItsBox()
    {
        bake();
        box = delegate->alertOverlay();
        EXPECT_TRUE(box);
        boxWatch.start(10);
    }
    /// The box's last words, once it has gone.
    QString lastWordsOfTheBox()
    {
        EXPECT_TRUE(waitFor([&] { return !box; }, 300000));
        boxWatch.stop();
        return boxWords;
    }
    /// The skeleton's joints.
    static QByteArray skeleton()
    {
        akContext look(akContext::Const);
        QByteArray joints;
        if (const akDMD::Skeleton* skeleton = akDMD::findSkeleton()) {
            vx::vector<akDMD::Skeleton::Vertex*> vertices;
            skeleton->vertices(vertices);
            for (const akDMD::Skeleton::Vertex* joint : vertices)
                joints.append(reinterpret_cast<const char*>(joint->position().data()), 3 * sizeof(double));
        }
        return joints;
    }
    /// Nothing but the box took the presses.
    void expectOnlyTheBoxTookThem()
    {
        EXPECT_FALSE(workspace().projectCard()) << "the card opened";
        EXPECT_EQ(workspace().currentMode(), scpMainViewController::SkeletonMode);
        EXPECT_FALSE(akHaveUndoStates()) << "something was changed meanwhile";
    }
    void expectUndone(const QByteArray& before)
    {
        EXPECT_FALSE(call("sculptCheckIfBaked").toBool());
        EXPECT_EQ(workspace().currentMode(), scpMainViewController::SkeletonMode);
        EXPECT_EQ(skeleton(), before);
        EXPECT_FALSE(call("isDocumentModified").toBool());
    }
    /// The card offers to save it and to leave without saving; its save
    /// writes the figure baked.
    void expectAChangeToSave()
    {
        ASSERT_TRUE(call("sculptCheckIfBaked").toBool());
        ASSERT_TRUE(call("isDocumentModified").toBool());
        VornDetailsViewController* card = openCard();
        ASSERT_TRUE(card);
        LocalDetailsMenuViewController& menu = *localmenutest::localMenu(*card);
        EXPECT_TRUE(menu.localTableView()->findChild<DetailsViewCell*>("Go to My Projects Without Saving"));
        ASSERT_TRUE(localmenutest::tapRow(*card, QStringLiteral("Save (overwrite existing)")));
        ASSERT_TRUE(waitFor([&] { return !call("isDocumentModified").toBool() && !delegate->alertOverlay(); }));
        expectSavedBaked();
        ASSERT_TRUE(localmenutest::tapRow(*card, QStringLiteral("Go to My Projects")));
        ASSERT_TRUE(waitFor([&] { return dashboard() && dashboard()->isVisible(); }));
    }
    void expectSavedBaked()
    {
        const QString file = FileIO::getPathInDir(FileIO::FormFolder, workspace().currentAsset().filename());
        EXPECT_TRUE(call("getDocumentFileMetadata", file).toMap().value("hasSculptMesh").toBool()) << "not saved baked";
    }
    /// Ctrl+S in the active window, once the overlay it shows has gone.
    void saveWithKeys()
    {
        QWidget* window = delegate->window();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
        ASSERT_TRUE(waitFor([&] { return !delegate->alertOverlay() && !call("isDocumentModified").toBool(); }));
    }
    void createNew()
    {
        ASSERT_NO_FATAL_FAILURE(pressCreateNew());
        ASSERT_TRUE(waitFor([&] { return panel<CreateToolsViewController>() && !workspace().dashboard(); }));
    }

    BakeStageGate gate;
    // The bake's box and its words as last seen.
    QPointer<AlertOverlay> box;
    QString boxWords;
    QTimer boxWatch;
};

TEST_F(BakePathTest, EveryPressAtEveryStageLeavesTheBakeUndoneOrAChangeToSave)
{
    ASSERT_NO_FATAL_FAILURE(createNew());
    const QByteArray joints = skeleton();

    // At each stage of the bake's work, and once it has done its work but
    // not ended: only Cancel takes effect.
    for (const char* stage :
         {"Preheating Oven", "Spraying Bio-gel", "Baking Vexling", "Applying Primer Paint", "Cooling Down", ""}) {
        SCOPED_TRACE(*stage ? stage : "the work done");
        gate.holdAt(stage);
        bakeWithItsBox();
        ASSERT_TRUE(waitFor([&] { return gate.held(); }, 300000));
        ASSERT_TRUE(boxInFullView());
        ASSERT_NO_FATAL_FAILURE(pressEveryControlInView());
        expectOnlyTheBoxTookThem();
        ASSERT_NO_FATAL_FAILURE(clickThroughWindow(cancelSpot()));
        gate.release();
        EXPECT_EQ(lastWordsOfTheBox(), QStringLiteral("Conversion cancelled"));
        expectUndone(joints);
    }

    // As it ends: its figure joined to the document, its textures still
    // being prepared a few charts a turn of the window's event loop.
    bakeWithItsBox();
    ASSERT_TRUE(waitFor([&] { return call("sculptCheckIfBaked").toBool(); }, 300000));
    ASSERT_NO_FATAL_FAILURE(clickThroughWindow(cancelSpot()));
    ASSERT_NO_FATAL_FAILURE(pressEveryControlInView());
    expectOnlyTheBoxTookThem();
    EXPECT_EQ(lastWordsOfTheBox(), QStringLiteral("Conversion cancelled"));
    expectUndone(joints);

    // Before the box shows: the clicks that waited while the window was
    // busy with the press reach it as its box starts to show.
    bakeWithItsBox();
    ASSERT_NO_FATAL_FAILURE(clickThroughWindow(cancelSpot()));
    ASSERT_NO_FATAL_FAILURE(pressEveryControlInView());
    expectOnlyTheBoxTookThem();
    EXPECT_EQ(lastWordsOfTheBox(), QStringLiteral("Conversion finished"));
    ASSERT_NO_FATAL_FAILURE(expectAChangeToSave());

    // As it has ended, its box telling so, and after the box has gone: a
    // new skeleton, in the document the first one was baked in.
    ASSERT_NO_FATAL_FAILURE(createNew());
    bakeWithItsBox();
    ASSERT_TRUE(waitFor([&] { return box && box->message() == QStringLiteral("Conversion finished"); }, 300000));
    ASSERT_NO_FATAL_FAILURE(clickThroughWindow(cancelSpot()));
    ASSERT_NO_FATAL_FAILURE(pressEveryControlInView());
    EXPECT_EQ(lastWordsOfTheBox(), QStringLiteral("Conversion finished"));
    ASSERT_NO_FATAL_FAILURE(clickThroughWindow(cancelSpot()));
    ASSERT_NO_FATAL_FAILURE(clickThroughWindow(centreOf(*workspace().undoButton())));
    ASSERT_TRUE(call("isDocumentModified").toBool());
    ASSERT_NO_FATAL_FAILURE(saveWithKeys());
    expectSavedBaked();

    // A plain bake later in the run.
    VornDetailsViewController* card = openCard();
    ASSERT_TRUE(card);
    ASSERT_TRUE(localmenutest::tapRow(*card, QStringLiteral("Go to My Projects")));
    ASSERT_NO_FATAL_FAILURE(createNew());
    bakeWithItsBox();
    EXPECT_EQ(lastWordsOfTheBox(), QStringLiteral("Conversion finished"));
    ASSERT_NO_FATAL_FAILURE(expectAChangeToSave());
}

}  // namespace
