#include "Apps/Plasmor/Qt/vorn-ui/VornDetailsViewController.h"

#include "Apps/Plasmor/Qt/analytics/AnalyticsTestServer.h"
#include "Apps/Plasmor/Qt/analytics/uiUserDefaultsAdditions.h"
#include "Apps/Plasmor/Qt/community/scpCommunityTestSupport.h"
#include "Apps/Plasmor/Qt/scpShellTestSupport.h"
#include "Apps/Plasmor/Qt/ui/FileIO.h"
#include "Apps/Plasmor/Qt/vorn-ui/VornDashboardViewController.h"
#include "Apps/Plasmor/Qt/vorn-ui/dashboard/DetailsExportMeshViewController.h"
#include "Apps/Plasmor/Qt/vorn-ui/dashboard/LocalDetailsMenuViewController.h"
#include "Apps/Plasmor/Qt/vorn-ui/dashboard/LocalMenuTestSupport.h"
#include "Apps/Plasmor/Qt/vorn-ui/dashboard/VornPrintOrderPanel.h"
#include "Components/Base/OS/vxOSTemp.h"
#include "Components/Base/OS/vxOSTemporaryNames.h"
#include "Components/Qt/ZelkDashboard/DashboardTransitionView.h"
#include "Components/Qt/ZelkDashboard/DetailsViewCell.h"
#include "Components/Qt/ZelkDashboard/ZelkDashboardTestSupport.h"
#include "Framework/Platform/Keyring/akKeyring.h"
#include "WebServer/akTestCommunityServer.h"
#include "Zuvoroda/Client/Zuvoroda.h"
#include "Zuvoroda/Screens/DetailsZuvorodaViewController.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QToolButton>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <limits>
#include <typeinfo>
#include <vector>

namespace {

// A presenter that closes at once and remembers how it was asked to.
class RecordingPresenter : public QWidget, public ProjectLauncherDelegate {
public:
    RecordingPresenter() { resize(768, 1024); }
    void startNewProject() override {}
    bool loadExistingProject(const scpLocalAsset& asset) override
    {
        opened << asset.filename();
        return true;
    }
    void loadProjectForSkeletonRevert(const scpLocalAsset&, const QString&) override {}
    void saveFile(std::function<void(bool)> saved) override
    {
        ++saves;
        if (saved)
            saved(true);
    }
    void saveAsAction(std::function<void(bool)> saved) override
    {
        if (saved)
            saved(true);
    }
    void showDashboard(std::function<void()> completion) override
    {
        ++dashboards;
        if (completion)
            completion();
    }
    void showDetailsWithCompletionBlock(std::function<void()> completion) override
    {
        if (completion)
            completion();
    }
    void hideDetails(QWidget* view, int action, std::function<void()> completion) override
    {
        closes.push_back({view, action});
        if (completion)
            completion();
    }

    std::vector<std::pair<QWidget*, int>> closes;
    QStringList opened;
    int saves = 0;
    int dashboards = 0;
};

// The centres a view passes through as it moves or changes size.
class PathRecorder : public QObject {
public:
    explicit PathRecorder(QWidget& view) : mView(view) { view.installEventFilter(this); }
    std::vector<QPointF> path;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Move || event->type() == QEvent::Resize)
            path.push_back(QRectF(mView.geometry()).center());
        return false;
    }

private:
    QWidget& mView;
};

// How far the farthest point of `path` lies from the quadratic curve from
// `from` through `control` to `to`.
double farthestFromCurve(const std::vector<QPointF>& path, QPointF from, QPointF control, QPointF to)
{
    double farthest = 0;
    for (const QPointF& point : path) {
        double nearest = std::numeric_limits<double>::max();
        for (int step = 0; step <= 1000; ++step) {
            const double t = step / 1000.0;
            const QPointF onCurve = (1 - t) * (1 - t) * from + 2 * (1 - t) * t * control + t * t * to;
            nearest = std::min(nearest, std::hypot(onCurve.x() - point.x(), onCurve.y() - point.y()));
        }
        farthest = std::max(farthest, nearest);
    }
    return farthest;
}

class ProjectCardTest : public shelltest::ShellTest {
protected:
    void SetUp() override
    {
        scpMainViewController::setProjectCardMaker(
            [](scpMainViewController& presenter) { return new VornDetailsViewController(presenter); });
        ShellTest::SetUp();
        for (const char* name : {"showingProjectCard", "dismissingProjectCard"})
            observations.push_back(akNotificationCenter::defaultCenter().addObserver(
                QString::fromLatin1(name), [this](const akNotification& posted) { heard << posted.name; }));
    }
    void TearDown() override
    {
        for (const akNotificationCenter::Token observation : observations)
            akNotificationCenter::defaultCenter().removeObserver(observation);
        ShellTest::TearDown();
        scpMainViewController::setProjectCardMaker({});
    }
    scpMainViewController& workspace() const { return *delegate->mainVC(); }
    // The temporary files an export writes its archive into before the move.
    static std::string scratchFiles()
    {
        return QDir::temp().entryList({QStringLiteral("QRTMP.*")}, QDir::Files).join(' ').toStdString();
    }
    // The workspace's card, once the view has landed in it and its menu shows.
    VornDetailsViewController* openCard()
    {
        workspace().cardButton()->click();
        auto* card = static_cast<VornDetailsViewController*>(workspace().projectCard());
        if (!card || !bridgetest::processEventsUntil([&] {
                LocalDetailsMenuViewController* menu = localmenutest::localMenu(*card);
                return menu && menu->isVisible() && menu->localTableView()->numberOfRows() > 0;
            }))
            return nullptr;
        return card;
    }
    void waitForTheWorkspace(const std::function<void()>& closing)
    {
        const qsizetype dismissals = heard.count(QStringLiteral("dismissingProjectCard"));
        closing();
        ASSERT_TRUE(bridgetest::processEventsUntil(
            [&] { return heard.count(QStringLiteral("dismissingProjectCard")) > dismissals; }));
    }
    // A card over a presenter that records its closes, in `state`.
    VornDetailsViewController& recordedCard(int state, const scpLocalAsset& asset = scpLocalAsset())
    {
        presenter.show();
        auto* card = new VornDetailsViewController(presenter, &presenter);
        card->setGeometry(presenter.rect());
        card->setAsset(asset);
        card->setVornDetailsState(state);
        EXPECT_TRUE(localmenutest::prepareLocalCard(*card));
        card->show();
        return *card;
    }
    static QStringList entries(const VornDetailsViewController& card)
    {
        QStringList titles;
        if (LocalDetailsMenuViewController* menu = localmenutest::localMenu(card))
            for (int row = 0; row < menu->localTableView()->numberOfRows(); ++row)
                titles << menu->rowDefinition(row)->title;
        return titles;
    }
    QMessageBox* alert(const QWidget& over) const { return over.findChild<QMessageBox*>(); }

    std::vector<akNotificationCenter::Token> observations;
    QStringList heard;
    RecordingPresenter presenter;
};

// Each state shows its panel (none while a state's panel does not exist
// yet) and the delete button only over the menus of one's own items. The
// local menus flip in from the left, every other panel from the right, and
// going back returns one level.
TEST_F(ProjectCardTest, EachStateShowsItsPanelAndFlipsToIt)
{
    VornDetailsViewController& card = recordedCard(scpProjectCard::BrowserLocalProjectMenu);
    ASSERT_NE(card.deleteButton(), nullptr);
    EXPECT_TRUE(card.deleteButton()->isVisible());
    EXPECT_EQ(entries(card),
              QStringList({"Open", "Duplicate", "Share with the Community", "Export to Cloud", "Export Mesh"}));
    EXPECT_EQ(card.childVCForDetails()->parentWidget(), card.rightSideContainerView()) << "a new card adds it at once";

    const auto flip = [&] {
        std::optional<DashboardAnimation::Transition> style;
        for (QWidget* child : card.rightSideContainerView()->findChildren<QWidget*>())
            if (auto* picture = dynamic_cast<DashboardTransitionView*>(child))
                style = picture->style();
        zelkTest::finishAnimations(card);
        return style;
    };
    card.setVornDetailsState(scpProjectCard::MeshExport);
    EXPECT_EQ(flip(), DashboardAnimation::Transition::FlipFromRight);
    EXPECT_NE(dynamic_cast<DetailsExportMeshViewController*>(card.childVCForDetails()), nullptr);
    EXPECT_FALSE(card.deleteButton()->isVisible());
    card.popSubVC();
    EXPECT_EQ(flip(), DashboardAnimation::Transition::FlipFromLeft);
    EXPECT_EQ(card.getVornDetailsState(), scpProjectCard::BrowserLocalProjectMenu);
    EXPECT_TRUE(card.deleteButton()->isVisible());
    card.popSubVC();
    flip();
    EXPECT_EQ(card.getVornDetailsState(), scpProjectCard::MeshExport) << "one level: back to the panel left";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    int panels = 0;
    for (QWidget* child : card.rightSideContainerView()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        panels += dynamic_cast<VornDetailsPanel*>(child) != nullptr;
    EXPECT_EQ(panels, 1) << "the old one went";

    // The print order, the comments and the community menu are panels of
    // their own.
    enum Panel { LocalMenu, NoPanel, AnotherPanel };
    const struct {
        int state;
        Panel panel;
        bool deleteShown;
        QStringList entries;
    } states[] = {
        {scpProjectCard::LocalProjectMenu, LocalMenu, true,
         {"Go to My Projects", "Duplicate", "Share with the Community", "Export to Cloud", "Export Mesh"}},
        {scpProjectCard::Comments, AnotherPanel, false, {}},
        {scpProjectCard::MyCornerMenu, LocalMenu, true, {"Download and Open"}},
        {scpProjectCard::PrintOrder, AnotherPanel, false, {}},
        {scpProjectCard::CommunityMenu, AnotherPanel, false, {}},
    };
    for (const auto& row : states) {
        card.setVornDetailsState(row.state);
        flip();
        EXPECT_EQ(card.getVornDetailsState(), row.state);
        VornDetailsPanel* panel = card.childVCForDetails();
        if (row.panel == NoPanel)
            EXPECT_EQ(panel, nullptr) << row.state;
        else
            EXPECT_EQ(dynamic_cast<LocalDetailsMenuViewController*>(panel) != nullptr, row.panel == LocalMenu)
                << row.state;
        EXPECT_EQ(card.deleteButton()->isVisible(), row.deleteShown) << row.state;
        EXPECT_EQ(entries(card), row.entries) << row.state;
    }
    // Any other value only hides the button.
    card.setVornDetailsState(scpProjectCard::MyCornerMenu);
    flip();
    card.setVornDetailsState(42);
    EXPECT_FALSE(card.deleteButton()->isVisible());
    EXPECT_NE(dynamic_cast<LocalDetailsMenuViewController*>(card.childVCForDetails()), nullptr);
}

// The workspace's card closes on a tap on its picture, also while one of
// its panels shows; the browser's card opens its project in state 1, then
// closes, and does nothing in its panels' states.
TEST_F(ProjectCardTest, ATapOnThePictureClosesTheWorkspacesCardOrOpensTheProject)
{
    const struct {
        std::vector<int> states;
        std::vector<int> closes;
        bool opens;
    } taps[] = {
        {{scpProjectCard::LocalProjectMenu}, {DetailsViewController::CardClose}, false},
        {{scpProjectCard::LocalProjectMenu, scpProjectCard::MeshExport}, {DetailsViewController::CardClose}, false},
        {{scpProjectCard::BrowserLocalProjectMenu}, {DetailsViewController::OpenProject}, true},
        {{scpProjectCard::BrowserLocalProjectMenu, scpProjectCard::MeshExport}, {}, false},
        {{scpProjectCard::BrowserLocalProjectMenu, scpProjectCard::UploadForm}, {}, false},
        {{scpProjectCard::BrowserLocalProjectMenu, scpProjectCard::Comments}, {}, false},
        {{scpProjectCard::BrowserLocalProjectMenu, scpProjectCard::PrintOrder}, {}, false},
    };
    for (const auto& row : taps) {
        presenter.closes.clear();
        presenter.opened.clear();
        VornDetailsViewController& card = recordedCard(row.states.front(), scpLocalAsset("tapped.kpf"));
        for (size_t next = 1; next < row.states.size(); ++next)
            card.setVornDetailsState(row.states[next]);
        zelkTest::finishAnimations(card);
        card.leftSideOverlayButton()->click();
        // The project opens under the overlay, then the card closes.
        if (row.opens) {
            EXPECT_TRUE(bridgetest::processEventsUntil([&] { return !presenter.closes.empty(); }));
        }
        std::vector<int> closes;
        for (const auto& [view, action] : presenter.closes)
            closes.push_back(action);
        EXPECT_EQ(closes, row.closes) << row.states.back();
        EXPECT_EQ(presenter.opened, row.opens ? QStringList{"tapped.kpf"} : QStringList()) << row.states.back();
        delete &card;
    }
}

// The way back from the workspace's card: the browser shows first, then
// the card goes (9) and the picture standing in for it is handed on (4 or
// 5); the card ends in state 1. Only the first way saves.
TEST_F(ProjectCardTest, GoingBackToTheProjectsHidesTheCardThenHandsOnItsPicture)
{
    for (const bool save : {true, false}) {
        presenter.closes.clear();
        presenter.saves = 0;
        VornDetailsViewController& card = recordedCard(scpProjectCard::LocalProjectMenu);
        localmenutest::localMenu(card)->performAction(save ? "returnToGallery" : "returnToGalleryNoSave");
        EXPECT_EQ(presenter.saves, save ? 1 : 0);
        ASSERT_EQ(presenter.closes.size(), 2u);
        EXPECT_EQ(presenter.closes[0], std::make_pair(static_cast<QWidget*>(&card), int(DetailsViewController::CardClose)));
        QWidget* picture = presenter.closes[1].first;
        EXPECT_EQ(presenter.closes[1].second,
                  save ? DetailsViewController::ReturnToBrowserSaving : DetailsViewController::ReturnToBrowserWithoutSaving);
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->size(), QSize(768, 1024));
        EXPECT_EQ(picture->parentWidget(), card.window());
        EXPECT_EQ(card.getVornDetailsState(), scpProjectCard::BrowserLocalProjectMenu);
        delete picture;
        delete &card;
    }
    EXPECT_EQ(presenter.dashboards, 2);
}

// A browser that takes the way back over and remembers it.
class ReturningBrowser : public DashboardViewController {
public:
    void hideDetails(QWidget* view, int action, std::function<void()> completion) override
    {
        handed.push_back(action);
        delete view;
        completion();
    }
    std::vector<int> handed;
};

// Over the workspace the way back shows the browser, closes the card and
// hands the picture standing in for it to the browser; the corner buttons
// come back.
TEST_F(ProjectCardTest, TheWorkspaceHandsTheWayBackToTheBrowser)
{
    QPointer<ReturningBrowser> browser;
    scpMainViewController::setDashboardMaker([&](scpMainViewController&) { return browser = new ReturningBrowser; });
    workspace().startNewProject();
    call("setModifiedState", QVariant(true));
    const QString before = workspace().currentAsset().filename();
    VornDetailsViewController* card = openCard();
    ASSERT_TRUE(card);
    ASSERT_TRUE(localmenutest::tapRow(*card, "Save (overwrite existing)"));
    ASSERT_TRUE(localmenutest::tapRow(*card, "Go to My Projects"));
    ASSERT_TRUE(bridgetest::processEventsUntil([&] { return browser && !browser->handed.empty(); }));
    EXPECT_EQ(browser->handed, std::vector<int>{DetailsViewController::ReturnToBrowserSaving});
    EXPECT_EQ(workspace().projectCard(), nullptr);
    EXPECT_TRUE(workspace().cardButton()->isVisible());
    EXPECT_NE(workspace().currentAsset().filename(), before) << "saved first";
    scpMainViewController::setDashboardMaker({});
}

// The view flies into the card's frame with the corner buttons hidden, and
// back on a tap on it; the project then goes back to its skeleton as a new
// project, the stored one kept.
TEST_F(ProjectCardTest, TheViewFliesIntoTheCardAndANewProjectComesFromTheSkeleton)
{
    workspace().startNewProject();
    const QString original = workspace().currentAsset().filename();
    ASSERT_FALSE(original.isEmpty());

    VornDetailsViewController* card = openCard();
    ASSERT_TRUE(card);
    EXPECT_EQ(card->getVornDetailsState(), scpProjectCard::LocalProjectMenu);
    EXPECT_EQ(workspace().glView()->geometry(), card->pictureFrame().translated(card->pos()));
    EXPECT_FALSE(workspace().undoButton()->isVisible());
    EXPECT_FALSE(workspace().cardButton()->isVisible());
    EXPECT_EQ(call("getCurrentTool").toString(), QStringLiteral("Empty"));
    // The view shows through the picture frame, under the delete button;
    // where the button hides, the view shows. The card's own mask, once it
    // has faded in.
    zelkTest::finishAnimations(*card);
    const QPoint buttonCentre = card->deleteButton()->geometry().center();
    EXPECT_FALSE(card->mask().contains(card->pictureFrame().center()));
    EXPECT_TRUE(card->mask().contains(buttonCentre));
    card->setVornDetailsState(scpProjectCard::MeshExport);
    EXPECT_FALSE(card->mask().contains(buttonCentre));
    card->popSubVC();
    zelkTest::finishAnimations(*card);

    waitForTheWorkspace([&] { card->handleTapInOverlay(); });
    EXPECT_EQ(workspace().glView()->geometry(), workspace().rect());
    EXPECT_TRUE(workspace().undoButton()->isVisible());
    EXPECT_TRUE(workspace().hideSkelButton()->isVisible()) << "at the skeleton stage";
    EXPECT_EQ(heard, QStringList({"showingProjectCard", "dismissingProjectCard"}));

    card = openCard();
    ASSERT_TRUE(card);
    // A name foreseen in the shared temporary folder, taken by someone
    // else: the copy the revert works on lies elsewhere.
    const QString foreseen = QDir::temp().filePath(original);
    ASSERT_TRUE(QDir().mkdir(foreseen));
    // A project without a sculpt mesh offers no revert row; the menu's
    // revert still works on it.
    waitForTheWorkspace([&] { localmenutest::localMenu(*card)->performAction("modelFromSkeleton:"); });
    // The copy opens once the card has gone.
    ASSERT_TRUE(bridgetest::processEventsUntil([&] { return workspace().currentAsset().filename() != original; }));
    QDir(foreseen).removeRecursively();
    const QString reverted = workspace().currentAsset().filename();
    EXPECT_NE(reverted, original);
    EXPECT_TRUE(FileIO::fileExistInDir(FileIO::FormFolder, original));
    EXPECT_TRUE(FileIO::fileExistInDir(FileIO::FormFolder, reverted));
    EXPECT_EQ(workspace().currentMode(), scpMainViewController::SkeletonMode);
}

// A click where a row of the card will be, made while the card still flies
// out, is the row's once the card has landed.
TEST_F(ProjectCardTest, AClickWhileTheCardFliesOutIsTheCards)
{
    workspace().startNewProject();
    VornDetailsViewController* card = openCard();
    ASSERT_TRUE(card);
    auto* row = localmenutest::localMenu(*card)->localTableView()->findChild<DetailsViewCell*>("Export Mesh");
    ASSERT_TRUE(row);
    const QPoint at = row->mapTo(&workspace(), row->rect().center());
    waitForTheWorkspace([&] { card->handleTapInOverlay(); });

    // Both through the window, as the display hands a click to whatever
    // stands at its point.
    QWidget* window = workspace().window();
    QWidget* cardButton = workspace().cardButton();
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                      cardButton->mapTo(window, cardButton->rect().center()));
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, workspace().mapTo(window, at));
    QPointer<VornDetailsViewController> flying = static_cast<VornDetailsViewController*>(workspace().projectCard());
    ASSERT_TRUE(flying);
    EXPECT_TRUE(bridgetest::processEventsUntil(
        [&] { return !flying || flying->getVornDetailsState() == scpProjectCard::MeshExport; }));
    ASSERT_TRUE(flying) << "the card went";
}

// Into the card and back, the view swings about its own place in the
// workspace: both curves bend towards (0.75 x, y - 50) of its centre there.
TEST_F(ProjectCardTest, TheViewFliesBothWaysAboutItsOwnPlace)
{
    workspace().startNewProject();
    QWidget* view = workspace().glView();
    const QPointF home = QRectF(view->geometry()).center();
    const QPointF control(home.x() * 0.75, home.y() - 50);
    PathRecorder recorder(*view);
    VornDetailsViewController* card = openCard();
    ASSERT_TRUE(card);
    const QPointF frame = QRectF(view->geometry()).center();
    ASSERT_FALSE(recorder.path.empty());
    EXPECT_LT(farthestFromCurve(recorder.path, home, control, frame), 3) << "into the card";

    recorder.path.clear();
    waitForTheWorkspace([&] { card->handleTapInOverlay(); });
    ASSERT_FALSE(recorder.path.empty());
    EXPECT_LT(farthestFromCurve(recorder.path, frame, control, home), 3) << "back";
}

// A card closed again before its fade ends goes once, and each close's
// caller hears, the view back in its place.
TEST_F(ProjectCardTest, ACardClosedTwiceWhileItFadesTellsBothCallers)
{
    workspace().startNewProject();
    QWidget* view = workspace().glView();
    const QRect home = view->geometry();
    VornDetailsViewController* card = openCard();
    ASSERT_TRUE(card);
    QStringList told;
    for (const QString close : {"first", "second"})
        workspace().hideDetails(card, DetailsViewController::CardClose, [&told, close] { told << close; });
    // QTest's wait deletes what is deleted later, as the window's own loop
    // does: the card goes mid-fade.
    ASSERT_TRUE(QTest::qWaitFor([&] { return told.size() == 2; }, 60000));
    EXPECT_EQ(told.join(", ").toStdString(), "first, second");
    EXPECT_EQ(workspace().projectCard(), nullptr);
    EXPECT_EQ(view->geometry(), home);
    EXPECT_TRUE(workspace().cardButton()->isVisible());
}

// From the export panel's "Save to Downloads" the archive lands in the
// user's Downloads folder, and the panel says where once the export's box
// has gone, not behind it. A cancel pressed before the job starts changes
// nothing.
TEST_F(ProjectCardTest, TheExportLandsInDownloadsAsAnArchive)
{
    VX_REQUIRE_TOOL("unzip");
    // The user has agreed to usage analytics.
    analyticstest::AnalyticsTestServer analytics;
    analytics.configure(delegate->userDefaults());
    uiUserDefaultsAdditions::setAnalyticsStatus(delegate->userDefaults(), 3);
    workspace().startNewProject();
    const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    ASSERT_TRUE(downloads.startsWith(home.path() + '/')) << "the test's own: " << downloads.toStdString();
    const QString archive =
        QDir(downloads).filePath(QFileInfo(workspace().currentAsset().filename()).completeBaseName() + ".zip");

    VornDetailsViewController* card = openCard();
    ASSERT_TRUE(card);
    ASSERT_TRUE(localmenutest::tapRow(*card, "Export Mesh"));
    ASSERT_TRUE(bridgetest::processEventsUntil([&] { return card->getVornDetailsState() == scpProjectCard::MeshExport; }));
    zelkTest::finishAnimations(*card);
    auto* panel = dynamic_cast<DetailsExportMeshViewController*>(card->childVCForDetails());
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->exportFileName()->text(), QFileInfo(archive).fileName());
    QTest::mouseClick(panel->cellForRow(DetailsExportMeshViewController::SendToITunesRow), Qt::LeftButton);
    AlertOverlay* overlay = delegate->alertOverlay();
    ASSERT_TRUE(overlay);
    EXPECT_EQ(overlay->message(), QStringLiteral("Saving mesh to Downloads"));
    overlay->cancelButtonTapped();
    QPointer<AlertOverlay> box = overlay;
    QString lastWords;
    bool behindTheBox = false;
    QMessageBox* saved = nullptr;
    ASSERT_TRUE(bridgetest::processEventsUntil(
        [&] {
            if (box)
                lastWords = box->message();
            saved = panel->findChild<QMessageBox*>();
            behindTheBox = behindTheBox || (saved && box && box->isVisible());
            return saved != nullptr;
        },
        180000));
    EXPECT_FALSE(behindTheBox);
    EXPECT_EQ(lastWords, QStringLiteral("Export finished"));
    EXPECT_EQ(vxTest::runCommand("unzip -tq '" + archive.toStdString() + "'").first, 0);
    EXPECT_FALSE(QFileInfo::exists(QDir::temp().filePath(QFileInfo(archive).fileName()))) << "moved on";
    EXPECT_EQ(saved->windowTitle(), QStringLiteral("Save to Downloads"));
    EXPECT_TRUE(saved->text().contains(QFileInfo(archive).fileName())) << saved->text().toStdString();
    ASSERT_TRUE(bridgetest::processEventsUntil([&] { return analytics.names().contains("exportmesh"); }));
}

// The overlay's first words, by where the export runs; an export that never
// starts, or writes nothing, ends its overlay and says so in a box the user
// closes.
TEST_F(ProjectCardTest, TheExportSaysWhatItDoesAndWhenItFails)
{
    const auto expectFailure = [this](const char* why) {
        QMessageBox* box = waitForAlert();
        ASSERT_TRUE(box) << why;
        EXPECT_EQ(box->windowTitle(), QStringLiteral("Export failed"));
        EXPECT_EQ(box->text(), QLatin1String(why));
        EXPECT_EQ(delegate->alertOverlay(), nullptr) << "gone at once, the box says why";
        box->buttons().first()->click();
        EXPECT_TRUE(bridgetest::processEventsUntil([] { return alerts().isEmpty(); }));
    };
    const struct {
        int state;
        bool viaEmail;
        const char* message;
    } exports[] = {
        {scpProjectCard::MeshExport, false, "Saving mesh to Downloads"},
        {scpProjectCard::MeshExport, true, "Preparing mesh for Email"},
        {scpProjectCard::PrintOrder, false, "Preparing Vexling"},
        {scpProjectCard::PrintOrder, true, "Preparing mesh for Email"},
    };
    for (const auto& row : exports) {
        VornDetailsViewController& card = recordedCard(row.state);
        // A name that names no file: no job starts.
        card.exportMeshWithFileName(QString(), row.viaEmail);
        ASSERT_TRUE(delegate->alertOverlay());
        EXPECT_EQ(delegate->alertOverlay()->message(), QLatin1String(row.message));
        expectFailure("The mesh could not be exported.");
        delete &card;
    }

    // An empty figure has nothing to export.
    call("newDocument");
    VornDetailsViewController& card = recordedCard(scpProjectCard::MeshExport);
    card.exportMeshWithFileName(QStringLiteral("nothing.zip"), false);
    expectFailure("The mesh could not be exported.");
    EXPECT_FALSE(QFileInfo::exists(QDir::temp().filePath(QStringLiteral("nothing.zip"))));
    EXPECT_EQ(scratchFiles(), "");
    delete &card;

    // A damaged project looks sound in the browser until it is opened: its
    // export says why it fails, and the open project stays as it was.
    workspace().startNewProject();
    const QString open = delegate->getCurrentDocumentFilename();
    QFile project(open);
    ASSERT_TRUE(project.open(QIODevice::ReadOnly));
    const QByteArray whole = project.readAll();
    VornDashboardViewController browser(workspace());
    for (const QByteArray& damaged : {QByteArray("not a project"), whole.left(whole.size() / 2)}) {
        QFile file(FileIO::getPathInDir(FileIO::FormFolder, QStringLiteral("damaged.kpf")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(damaged);
        file.close();
        auto* shown = new VornDetailsViewController(browser, &presenter);
        shown->setGeometry(presenter.rect());
        shown->setAsset(scpLocalAsset(QStringLiteral("damaged.kpf")));
        shown->setVornDetailsState(scpProjectCard::MeshExport);
        shown->show();
        shown->exportMeshWithFileName(QStringLiteral("damaged.zip"), false);
        expectFailure("The document could not be loaded");
        EXPECT_FALSE(QFileInfo::exists(QDir::temp().filePath(QStringLiteral("damaged.zip"))));
        EXPECT_EQ(delegate->getCurrentDocumentFilename(), open);
        EXPECT_FALSE(delegate->haveTemporaryFile());
        delete shown;
    }
    EXPECT_EQ(scratchFiles(), "");
}

// The bar moves in tenths, and only half way in the print order, where the
// export is the first half of the preparation.
TEST_F(ProjectCardTest, TheExportBarMovesInTenths)
{
    VornDetailsViewController& card = recordedCard(scpProjectCard::MeshExport);
    delegate->showAlertOverlay(QStringLiteral("Saving mesh to Downloads"), false, true, presenter.rect(), true);
    const struct {
        QVariant value;
        float shown;
    } steps[] = {
        {0.3, 0.3f}, {0.31, 0.3f}, {0.34, 0.3f}, {0.41, 0.41f}, {QStringLiteral("Writing"), 0.41f}, {0.44, 0.41f},
    };
    for (const auto& step : steps) {
        card.onUpdateExportMesh(step.value);
        EXPECT_FLOAT_EQ(delegate->getAlertOverlayProgress(), step.shown) << step.value.toString().toStdString();
    }
    card.setVornDetailsState(scpProjectCard::PrintOrder);
    card.onUpdateExportMesh(0.8);
    EXPECT_FLOAT_EQ(delegate->getAlertOverlayProgress(), 0.4f);
}

// The print order opens on its first intro page, or on the name page once
// the intro was seen; its archive is written where only this user may look,
// and the upload takes it from there.
TEST_F(ProjectCardTest, ThePrintOrderExportsIntoItsOwnFolderThenUploads)
{
    for (const auto& [shown, page] : {std::pair{0, 1u}, std::pair{4, 5u}}) {
        VornDetailsViewController& card = recordedCard(scpProjectCard::BrowserLocalProjectMenu);
        card.setVornDetailsState(scpProjectCard::PrintOrder, {{QStringLiteral("zuvorodaIntroPage"), shown}});
        zelkTest::finishAnimations(card);
        auto* panel = dynamic_cast<VornPrintOrderPanel*>(card.childVCForDetails());
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->printPanel().zuvorodaIntroPage(), page);
        delete &card;
    }

    // Nothing leaves the machine: the service's port is closed.
    Zuvoroda::singleton().setServer(QStringLiteral("127.0.0.1:9"));
    workspace().startNewProject();
    VornDetailsViewController& card = recordedCard(scpProjectCard::PrintOrder);
    const QString archive =
        QDir(DetailsZuvorodaViewController::zuvorodaExportFolder()).filePath(QStringLiteral("ZuvorodaExport.zip"));
    const QString shared = QDir::temp().filePath(QStringLiteral("ZuvorodaExport.zip"));
    QFile::remove(shared);
    card.exportMeshWithFileName(QStringLiteral("ZuvorodaExport.zip"), false);
    EXPECT_EQ(delegate->alertOverlay()->message(), QStringLiteral("Preparing Vexling"));
    ASSERT_TRUE(bridgetest::processEventsUntil(
        [&] { return delegate->alertOverlay() && delegate->alertOverlay()->message() == "Uploading Vexling"; },
        120000));
    EXPECT_TRUE(QFileInfo::exists(archive));
    EXPECT_FALSE(QFileInfo::exists(shared));
}

// A running export cancelled from the overlay writes nothing and says so.
TEST_F(ProjectCardTest, ACancelledExportSaysSo)
{
    workspace().startNewProject();
    VornDetailsViewController& card = recordedCard(scpProjectCard::MeshExport);
    const QString result = QDir::temp().filePath(QStringLiteral("cancelled.zip"));
    QFile::remove(result);
    card.exportMeshWithFileName(QStringLiteral("cancelled.zip"), false);
    // The job has started once the open figure is parked.
    ASSERT_TRUE(bridgetest::processEventsUntil([&] { return delegate->haveTemporaryFile(); }));
    delegate->alertOverlay()->cancelButtonTapped();
    EXPECT_EQ(shelltest::overlaysLastWords(*delegate), QStringLiteral("Export cancelled"));
    EXPECT_FALSE(QFileInfo::exists(result));
    EXPECT_EQ(scratchFiles(), "");
}

// Deleting from a local project's card in the browser removes its file,
// and the browser lists its projects again once the card has gone.
TEST_F(ProjectCardTest, DeletingALocalProjectRemovesItsFileAndTheBrowserForgetsIt)
{
    scpMainViewController::setDashboardMaker(
        [](scpMainViewController& presenter) { return new VornDashboardViewController(presenter); });
    workspace().startNewProject();
    const QString project = workspace().currentAsset().filename();
    workspace().showDashboard();
    auto* browser = static_cast<VornDashboardViewController*>(workspace().dashboard());
    ASSERT_NE(browser, nullptr);
    zelkTest::finishAnimations(*browser);
    browser->recentButton()->click();
    zelkTest::finishAnimations(*browser);
    ASSERT_EQ(browser->localAssets().size(), 1);
    QPointer<VornDetailsViewController> card = localmenutest::pickLocalProject(*browser, 0);
    ASSERT_TRUE(card);
    zelkTest::finishAnimations(*browser);
    ASSERT_TRUE(card->deleteButton() && card->deleteButton()->isVisible());

    static_cast<QPushButton*>(card->deleteButton())->click();
    QMessageBox* confirm = alert(*card);
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->windowTitle(), QStringLiteral("Confirm Action"));
    EXPECT_EQ(confirm->text(), QStringLiteral("Are you sure you want to delete this vexling?"));
    ASSERT_TRUE(confirm->defaultButton());
    EXPECT_EQ(confirm->defaultButton()->text(), QStringLiteral("Cancel")) << "Return keeps the project";
    for (QAbstractButton* button : confirm->buttons())
        if (button->text() == QStringLiteral("Delete"))
            button->click();
    EXPECT_FALSE(FileIO::fileExistInDir(FileIO::FormFolder, project));
    EXPECT_EQ(browser->localAssets().size(), 1) << "listed until the card has gone";
    zelkTest::finishAnimations(*browser);
    EXPECT_EQ(browser->detailsVC(), nullptr);
    EXPECT_TRUE(browser->localAssets().isEmpty());
    scpMainViewController::setDashboardMaker({});
}

// The member's own community asset: the browser hides it at once; when the
// service refuses, "Error" says so and the card stays; when it deletes,
// the card closes as deleted.
TEST_F(ProjectCardTest, ACommunityDeleteTheServiceRefusesKeepsTheCard)
{
    akKeyring::setSecretServiceEnabled(false);
    webtest::TestCommunityServer server;
    vxMarketplace& client = communitytest::clientAt(server.host());
    server.addMember("alice");
    client.setSessionID(QString::fromStdString(server.openSession("alice")));
    const int64_t id = server.addAsset("alice", "Mine");
    const scpCloudAsset asset(QVariantMap{{"ASSET_ID", qint64(id)}, {"ASSET_NAME", "Mine"}});

    VornDashboardViewController browser(workspace());
    browser.resize(768, 1024);
    browser.show();
    auto* card = new VornDetailsViewController(browser, &browser);
    card->setAsset(asset);
    card->setVornDetailsState(scpProjectCard::CommunityMenu);
    card->show();
    server.failNext("GET", "/Vorn/v1/DeleteAsset", 500);
    card->deleteAsset();
    EXPECT_EQ(browser.blackListedDeletedAssets(), QList<qint64>{id});
    ASSERT_TRUE(bridgetest::processEventsUntil([&] { return alert(*card) != nullptr; }));
    EXPECT_EQ(alert(*card)->windowTitle(), QStringLiteral("Error"));
    EXPECT_TRUE(card->isVisible());
    EXPECT_EQ(server.asset(id).id, id) << "still there";

    // Ending the card's network work ends the community request it holds.
    card->beginBackgroundNetworkTransaction();
    EXPECT_NE(card->backgroundNetworkTask(), 0u);
    client.setDelegate(card->marketplaceDelegate());
    client.getDownloadServer();
    EXPECT_TRUE(client.processingRequest());
    card->endBackgroundNetworkTransaction();
    EXPECT_EQ(card->backgroundNetworkTask(), 0u);
    EXPECT_FALSE(client.processingRequest());

    VornDetailsViewController& own = recordedCard(scpProjectCard::MyCornerMenu);
    own.setAsset(asset);
    own.deleteAsset();
    ASSERT_TRUE(bridgetest::processEventsUntil([&] { return !presenter.closes.empty(); }));
    EXPECT_EQ(presenter.closes.front().second, DetailsViewController::ProjectDeleted);
    EXPECT_EQ(server.asset(id).id, 0) << "gone from the service";
    client.setDelegate(nullptr);
    akKeyring::setSecretServiceEnabled(true);
}

}  // namespace
