#include "Apps/Plasmor/Qt/vorn-ui/dashboard/LocalDetailsMenuViewController.h"

#include "Apps/Plasmor/Qt/ProjectLauncherDelegate.h"
#include "Apps/Plasmor/Qt/vorn-ui/VornDashboardTestSupport.h"
#include "Apps/Plasmor/Qt/ui/FileIO.h"
#include "Apps/Plasmor/Qt/vorn-ui/VornDashboardViewController.h"
#include "Apps/Plasmor/Qt/vorn-ui/VornDetailsViewController.h"
#include "Apps/Plasmor/Qt/vorn-ui/dashboard/LocalMenuTestSupport.h"
#include "Components/Qt/ZelkDashboard/DetailsViewCell.h"
#include "Components/Qt/ZelkDashboard/ZelkDashboardTestSupport.h"
#include "Components/Base/PacketFile/ioBufferedStreamOutput.h"
#include "Components/Image/defn/vxImageTypedImage.h"
#include "Framework/PList/akPLSTConvert.h"
#include "Framework/PacketFile/akPFHeader.h"
#include "Framework/Platform/Bridge/akNotificationCenter.h"
#include "Framework/Platform/Image/akImageIO.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QScrollBar>
#include <QTest>

namespace {

// Keeps what the menu asked of the screen that opened the card, in order.
class RecordingLauncher : public QWidget, public ProjectLauncherDelegate {
public:
    RecordingLauncher() { resize(768, 1024); }
    void startNewProject() override {}
    bool loadExistingProject(const scpLocalAsset& asset) override
    {
        const AlertOverlay* overlay = scpAppDelegate::appDelegate()->alertOverlay();
        steps << "open " + asset.filename() + (overlay ? " under " + overlay->message() : QString());
        return opens;
    }
    void loadProjectForSkeletonRevert(const scpLocalAsset& asset, const QString& copy) override
    {
        QFile file(copy);
        steps << "revert " + asset.filename() +
                     (file.open(QIODevice::ReadOnly) ? " " + QString::fromUtf8(file.readAll()) : QString());
    }
    void saveFile(std::function<void(bool)> saved) override { saved(save(QStringLiteral("save"))); }
    void saveAsAction(std::function<void(bool)> saved) override { saved(save(QStringLiteral("save as"))); }
    void showDashboard(std::function<void()> completion) override
    {
        steps << QStringLiteral("dashboard");
        if (completion)
            completion();
    }
    void showDetailsWithCompletionBlock(std::function<void()> completion) override
    {
        if (completion)
            completion();
    }
    void hideDetails(QWidget*, int action, std::function<void()> completion) override
    {
        steps << QStringLiteral("hide %1").arg(action);
        if (completion)
            completion();
    }

    QStringList steps;
    bool opens = true;
    bool saves = true;

private:
    // A save clears the document's changes, as the workspace's does.
    bool save(const QString& step)
    {
        const AlertOverlay* overlay = scpAppDelegate::appDelegate()->alertOverlay();
        steps << step + " under " + (overlay ? overlay->message() : QString());
        if (saves)
            akDynamicDispatch::callFunction(QStringLiteral("setModifiedState"), false);
        return saves;
    }
};

// A card that keeps every state it is sent to, with its argument.
class RecordingCard : public VornDetailsViewController {
public:
    using VornDetailsViewController::VornDetailsViewController;
    void setVornDetailsState(int state, const QVariantMap& arg = {}) override
    {
        states.push_back({state, arg});
        VornDetailsViewController::setVornDetailsState(state, arg);
    }
    std::vector<std::pair<int, QVariantMap>> states;
};

const QColor evenRow = QColor::fromRgbF(52 / 255., 0.2, 0.2, 0.4);
const QColor clearRow = Qt::transparent;
const QColor blueRow = QColor::fromRgbF(33 / 255., 63 / 255., 115 / 255., 1);

struct Row {
    QString title;
    QString action;
    qreal height;
    QColor background;
};

class LocalDetailsMenuTest : public shelltest::ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        writeProject();
        launcher.show();
    }
    void TearDown() override
    {
        delete card.data();
        qDeleteAll(alerts());
        ShellTest::TearDown();
    }

    /// Whether the project holds a sculpt mesh is read from its file's
    /// header, which says so: baking one would take long. A stand-in for
    /// the document follows.
    void writeProject()
    {
        vx::Reference<akPLST::Dictionary> metadata(new akPLST::Dictionary);
        akPLST::ItemRef holds;
        akPLST::convert(holds, sculptMesh);
        metadata->insert("hasSculptMesh", holds);
        vx::Reference<vxImage::Image> preview(new vxImage::ImageRGBA);
        preview->resize(2, 2);
        akImageIO images;
        akPF::Header header;
        ASSERT_TRUE(header.initializeWithMetadata(preview, metadata, false, &images));
        ioBufferedStreamOutput out;
        out.openFile(vxString::IString(FileIO::getPathInDir(FileIO::FormFolder, project).toUtf8().constData(),
                                       vxString::UTF8));
        ASSERT_TRUE(header.write(out));
        out.writeString("the project");
        out.close();
        ASSERT_EQ(out.getStatus(), ioBufferedStream::streamOk);
    }
    QByteArray projectBytes() const
    {
        QFile file(FileIO::getPathInDir(FileIO::FormFolder, project));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    /// A card of the project in `state`, its menu filled as the card fills
    /// it, once it has read the project's file.
    RecordingCard& newCard(int state)
    {
        delete card.data();
        writeProject();
        call("setModifiedState", modified);
        card = new RecordingCard(launcher, &launcher);
        card->setGeometry(launcher.rect());
        card->setAsset(scpLocalAsset(project));
        card->setVornDetailsState(state);
        bool filled = false;
        card->prepareLocalViewWithCompletion([&] { filled = true; });
        EXPECT_TRUE(bridgetest::processEventsUntil([&] { return filled; }));
        card->show();
        return *card;
    }
    LocalDetailsMenuViewController& menu() const
    {
        return *localmenutest::localMenu(*card);
    }
    std::vector<Row> rows() const
    {
        std::vector<Row> shown;
        VornDetailsTableView& table = *menu().localTableView();
        for (int row = 0; row < table.numberOfRows(); ++row) {
            DetailsViewCell& cell = *table.cellForRow(row);
            const VornMenuRow& definition = *menu().rowDefinition(row);
            EXPECT_EQ(cell.detailsLabel()->text(), definition.title);
            EXPECT_TRUE(cell.detailsCounterContainer()->isHidden());
            shown.push_back({definition.title, definition.action, definition.height,
                             cell.detailsBackground()->palette().color(QPalette::Window)});
        }
        return shown;
    }
    void tap(const QString& title) const { ASSERT_TRUE(localmenutest::tapRow(*card, title)) << title.toStdString(); }
    /// Every message the overlay shows from when one shows until it has gone.
    QStringList overlayMessages() const
    {
        QStringList seen;
        QPointer<AlertOverlay> shown;
        EXPECT_TRUE(bridgetest::processEventsUntil([&] { return delegate->alertOverlay() != nullptr; }))
            << "no overlay";
        EXPECT_TRUE(bridgetest::processEventsUntil([&] {
            if (AlertOverlay* overlay = delegate->alertOverlay())
                shown = overlay;
            if (shown && (seen.isEmpty() || seen.last() != shown->message()))
                seen << shown->message();
            return !delegate->alertOverlay() && !shown;
        })) << "the overlay still up: " << seen.join(", ").toStdString();
        return seen;
    }
    [[nodiscard]] bool waitForSteps(qsizetype count) const
    {
        return bridgetest::processEventsUntil([&] { return launcher.steps.size() >= count; });
    }

    const QString project = QStringLiteral("20261214120000+0000.kpf");
    bool sculptMesh = false;
    bool modified = false;
    RecordingLauncher launcher;
    QPointer<RecordingCard> card;
};

bool operator==(const Row& a, const Row& b)
{
    return a.title == b.title && a.action == b.action && a.height == b.height && a.background == b.background;
}

void PrintTo(const Row& row, std::ostream* out)
{
    *out << row.title.toStdString() << " " << row.action.toStdString() << " " << row.height << " "
         << row.background.name(QColor::HexArgb).toStdString();
}

// Rows follow the card's state, the project's sculpt mesh, the document's
// changes and whether this menu saved it; printing needs a sculpt mesh.
// The card holds each list whole, without scrolling.
TEST_F(LocalDetailsMenuTest, RowsFollowTheStateTheSculptMeshTheChangesAndTheSave)
{
    const QColor goBack = QColor::fromRgbF(0.2, 0.2, 0.2, 0.4);
    const struct {
        int state;
        bool sculpt, changed, saved;
        std::vector<Row> rows;
    } cases[] = {
        {scpProjectCard::BrowserLocalProjectMenu, false, false, false,
         {{"Open", "editModel:", 128, blueRow},
          {"Duplicate", "duplicateModel:", 64, clearRow},
          {"Share with the Community", "shareToCommunity", 64, evenRow},
          {"Export to Cloud", "uploadToMyCorner:", 64, clearRow},
          {"Export Mesh", "exportMesh:", 64, evenRow}}},
        {scpProjectCard::BrowserLocalProjectMenu, true, true, false,
         {{"Open", "editModel:", 128, blueRow},
          {"Duplicate", "duplicateModel:", 64, clearRow},
          {"New Vexling from Skeleton", "modelFromSkeleton:", 64, evenRow},
          {"Share with the Community", "shareToCommunity", 64, clearRow},
          {"Export to Cloud", "uploadToMyCorner:", 64, evenRow},
          {"Export Mesh", "exportMesh:", 64, clearRow},
          {"Order a 3d Print of this", "orderZuvorodaPrint", 64, evenRow}}},
        {scpProjectCard::LocalProjectMenu, true, true, false,
         {{"Save (overwrite existing)", "saveFile", 120, blueRow},
          {"Save as New", "saveAsAction", 120, clearRow},
          {"Go to My Projects Without Saving", "returnToGalleryNoSave", 128, QColor::fromRgbF(0.2, 0.2, 0.2, 1)}}},
        {scpProjectCard::LocalProjectMenu, true, false, false,
         {{"Go to My Projects", "returnToGalleryNoSave", 128, goBack},
          {"Duplicate", "duplicateModel:", 64, clearRow},
          {"New Vexling from Skeleton", "modelFromSkeleton:", 64, evenRow},
          {"Share with the Community", "shareToCommunity", 64, clearRow},
          {"Export to Cloud", "uploadToMyCorner:", 64, evenRow},
          {"Export Mesh", "exportMesh:", 64, clearRow},
          {"Order a 3d Print of this", "orderZuvorodaPrint", 64, evenRow}}},
        {scpProjectCard::LocalProjectMenu, false, false, true,
         {{"Go to My Projects", "returnToGallery", 128, goBack},
          {"Duplicate", "duplicateModel:", 64, clearRow},
          {"Share with the Community", "shareToCommunity", 64, evenRow},
          {"Export to Cloud", "uploadToMyCorner:", 64, clearRow},
          {"Export Mesh", "exportMesh:", 64, evenRow}}},
        {scpProjectCard::MyCornerMenu, true, true, false,
         {{"Download and Open", "editModel:", 120, QColor::fromRgbF(22 / 255., 65 / 255., 116 / 255., 1)}}},
    };
    for (const auto& c : cases) {
        sculptMesh = c.sculpt;
        modified = c.changed;
        newCard(c.state);
        if (c.saved) {
            // As after a tap on a save: the table comes back once the card
            // has read the saved file.
            menu().localTableView()->setEnabled(false);
            menu().postSaveOperation();
            EXPECT_TRUE(bridgetest::processEventsUntil([&] { return menu().localTableView()->isEnabled(); }));
        }
        EXPECT_EQ(rows(), c.rows) << c.state << c.sculpt << c.changed << c.saved;
        EXPECT_EQ(menu().localTableView()->verticalScrollBar()->maximum(), 0)
            << c.state << c.sculpt << c.changed << c.saved;
        delete card.data();
    }

    // The rows stand at their heights, one under the other.
    modified = false;
    newCard(scpProjectCard::LocalProjectMenu);
    const VornDetailsTableView& table = *menu().localTableView();
    EXPECT_EQ(table.cellForRow(0)->geometry(), QRect(0, 0, table.viewport()->width(), 128));
    EXPECT_EQ(table.cellForRow(1)->geometry().top(), 128);
    EXPECT_EQ(table.cellForRow(1)->height(), 64);
}

// A tap turns the table off at once and runs the row's action on the next
// pass of the event loop: the menu's own, else the card's. An action nobody
// answers gives the table back.
TEST_F(LocalDetailsMenuTest, ATapRunsTheRowsActionOnTheNextPassOfTheLoop)
{
    RecordingCard& shown = newCard(scpProjectCard::BrowserLocalProjectMenu);
    tap(QStringLiteral("Export Mesh"));
    EXPECT_FALSE(menu().localTableView()->isEnabled());
    EXPECT_EQ(shown.getVornDetailsState(), scpProjectCard::BrowserLocalProjectMenu) << "not inside the tap";
    ASSERT_TRUE(bridgetest::processEventsUntil([&] { return shown.getVornDetailsState() == scpProjectCard::MeshExport; }));
    zelkTest::finishAnimations(shown);

    RecordingCard& workspaceCard = newCard(scpProjectCard::LocalProjectMenu);
    tap(QStringLiteral("Go to My Projects"));
    ASSERT_TRUE(waitForSteps(1));
    EXPECT_EQ(launcher.steps.first(), QStringLiteral("dashboard")) << "the card's way back";
    zelkTest::finishAnimations(workspaceCard);

    newCard(scpProjectCard::BrowserLocalProjectMenu);
    menu().localTableView()->setEnabled(false);
    menu().performAction(QStringLiteral("noSuchAction:"));
    EXPECT_TRUE(menu().localTableView()->isEnabled());
}

// Sharing, exporting and ordering a print hand over to the card's other
// panels; the print card starts at its first intro page, or past the intro
// once the user has paged through it.
TEST_F(LocalDetailsMenuTest, HandOversGoToTheCardsOtherStates)
{
    const struct {
        QString action;
        bool seenTutorial;
        int state;
        QVariantMap arg;
    } cases[] = {
        {"shareToCommunity", false, scpProjectCard::UploadForm, {}},
        {"exportMesh:", false, scpProjectCard::MeshExport, {}},
        {"orderZuvorodaPrint", false, scpProjectCard::PrintOrder, {{"zuvorodaIntroPage", 0}}},
        {"orderZuvorodaPrint", true, scpProjectCard::PrintOrder, {{"zuvorodaIntroPage", 4}}},
    };
    for (const auto& c : cases) {
        RecordingCard& shown = newCard(scpProjectCard::BrowserLocalProjectMenu);
        shown.setHasSeenZuvorodaTutorial(c.seenTutorial);
        menu().performAction(c.action);
        EXPECT_EQ(shown.states.back(), std::make_pair(c.state, c.arg)) << c.action.toStdString();
        zelkTest::finishAnimations(shown);
        delete &shown;
    }
}

// Open shows "Opening..." until the project is open, then closes the card;
// a failed open leaves the card up with its table back. The card reads the
// project's file off the main thread: it is filled on a later turn.
TEST_F(LocalDetailsMenuTest, OpenOpensTheProjectThenClosesTheCard)
{
    newCard(scpProjectCard::BrowserLocalProjectMenu);
    bool filled = false;
    card->prepareLocalViewWithCompletion([&] { filled = true; });
    EXPECT_FALSE(filled) << "the file read on the window's thread";
    ASSERT_TRUE(bridgetest::processEventsUntil([&] { return filled; }));
    tap(QStringLiteral("Open"));
    EXPECT_EQ(overlayMessages().value(0), QStringLiteral("Opening..."));
    ASSERT_TRUE(waitForSteps(2));
    EXPECT_EQ(launcher.steps, QStringList({"open " + project + " under Opening...", "hide 0"}));

    launcher.steps.clear();
    launcher.opens = false;
    newCard(scpProjectCard::BrowserLocalProjectMenu);
    tap(QStringLiteral("Open"));
    ASSERT_TRUE(waitForSteps(1));
    EXPECT_TRUE(bridgetest::processEventsUntil([&] { return menu().localTableView()->isEnabled(); }));
    EXPECT_EQ(launcher.steps, QStringList({"open " + project + " under Opening..."}));
}

// Duplicate copies the project file and says so, leaving the card on the
// project with its table back; a copy that failed says that instead.
TEST_F(LocalDetailsMenuTest, DuplicateSaysDuplicatedOnlyWhenTheCopyWasMade)
{
    const QStringList before = FileIO::contentsOfDirectory(FileIO::FormFolder);
    newCard(scpProjectCard::BrowserLocalProjectMenu);
    tap(QStringLiteral("Duplicate"));
    EXPECT_EQ(overlayMessages(), QStringList({"Duplicated"}));
    QStringList files = FileIO::contentsOfDirectory(FileIO::FormFolder);
    for (const QString& file : before)
        files.removeOne(file);
    ASSERT_EQ(files.size(), 1);
    for (const QString& file : files) {
        QFile copy(FileIO::getPathInDir(FileIO::FormFolder, file));
        ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
        EXPECT_EQ(copy.readAll(), projectBytes());
    }
    EXPECT_TRUE(menu().localTableView()->isEnabled());
    EXPECT_EQ(card->localAsset().filename(), project);

    FileIO::deleteFileinDir(FileIO::FormFolder, project);
    tap(QStringLiteral("Duplicate"));
    EXPECT_EQ(overlayMessages(), QStringList({"Couldn't Duplicate"}));
    EXPECT_EQ(FileIO::contentsOfDirectory(FileIO::FormFolder).size(), before.size());
    EXPECT_TRUE(menu().localTableView()->isEnabled());
}

// The revert works on a private copy under a new name; outside the browser
// the tab's tool panel stops listening first. From the workspace the card
// closes before the copy opens; from the browser after.
TEST_F(LocalDetailsMenuTest, NewFromSkeletonRevertsACopyInEitherOrder)
{
    QStringList heard;
    const akNotificationCenter::Token observation = akNotificationCenter::defaultCenter().addObserver(
        QStringLiteral("RemoveNotificatonObserversForCurrentTab"),
        [&](const akNotification& posted) { heard << posted.name; });
    sculptMesh = true;
    const QStringList before = FileIO::contentsOfDirectory(FileIO::FormFolder);
    for (const int state : {scpProjectCard::LocalProjectMenu, scpProjectCard::BrowserLocalProjectMenu}) {
        launcher.steps.clear();
        heard.clear();
        newCard(state);
        tap(QStringLiteral("New Vexling from Skeleton"));
        ASSERT_TRUE(bridgetest::processEventsUntil([&] { return !heard.isEmpty(); })) << "before any step";
        EXPECT_TRUE(launcher.steps.isEmpty());
        EXPECT_EQ(overlayMessages(), QStringList({"Preparing...", "Reverting..."}));
        ASSERT_TRUE(waitForSteps(2));
        const QString copyName = card->localAsset().filename();
        EXPECT_NE(copyName, project);
        const QString revert = "revert " + copyName + " " + QString::fromUtf8(projectBytes());
        EXPECT_EQ(launcher.steps, state == scpProjectCard::LocalProjectMenu ? QStringList({"hide 6", revert})
                                                                            : QStringList({revert, "hide 0"}));
        EXPECT_EQ(FileIO::contentsOfDirectory(FileIO::FormFolder), before) << "the project stays";
        delete card.data();
    }
    akNotificationCenter::defaultCenter().removeObserver(observation);
}

// A save says "Saving...", then "Save complete.", also when it is done at
// once, and the menu turns to the way back that saves; a failed save ends
// the overlay without that word,
// keeps the save rows and gives the table back, the failure told by the
// workspace's alert.
TEST_F(LocalDetailsMenuTest, SaveCompleteOnlyAfterASaveThatSucceeded)
{
    const struct {
        const char* row;
        const char* step;
        bool saves;
    } cases[] = {
        {"Save (overwrite existing)", "save", true},
        {"Save as New", "save as", true},
        {"Save (overwrite existing)", "save", false},
        {"Save as New", "save as", false},
    };
    for (const auto& c : cases) {
        launcher.saves = c.saves;
        launcher.steps.clear();
        modified = true;
        newCard(scpProjectCard::LocalProjectMenu);
        tap(QString::fromLatin1(c.row));
        if (c.saves) {
            EXPECT_EQ(overlayMessages(), QStringList({"Saving...", "Save complete."})) << c.row;
        }
        ASSERT_TRUE(bridgetest::processEventsUntil([&] { return menu().localTableView()->isEnabled(); }));
        EXPECT_EQ(launcher.steps, QStringList({QString::fromLatin1(c.step) + " under Saving..."}));
        EXPECT_EQ(menu().hasBeenSaved(), c.saves);
        EXPECT_EQ(rows().front().action, c.saves ? QStringLiteral("returnToGallery") : QStringLiteral("saveFile"));
        delete card.data();
    }
    // The failed save as new: the workspace's alert says so.
    bool alerted = false;
    for (QMessageBox* alert : alerts())
        alerted = alerted || alert->windowTitle() == QStringLiteral("Save Error");
    EXPECT_TRUE(alerted);
}

class BrowserMenuTest : public browsertest::BrowserTest {};

// From the browser's card the revert opens the copy, reverted, as a new
// project in the workspace, and the browser goes; the stored project stays.
TEST_F(BrowserMenuTest, NewFromSkeletonLeavesTheBrowserForTheRevertedCopy)
{
    workspace().startNewProject();
    const QString original = workspace().currentAsset().filename();
    workspace().showDashboard();
    ASSERT_TRUE(bridgetest::processEventsUntil([&] { return workspace().dashboard() != nullptr; }));
    auto& browser = *static_cast<VornDashboardViewController*>(workspace().dashboard());
    zelkTest::finishAnimations(browser);
    browser.collectionViewDidSelectItemAtIndexPath(*browser.projectsCollectionView(), {0, 0});
    VornDetailsViewController* card = nullptr;
    ASSERT_TRUE(bridgetest::processEventsUntil([&] {
        card = dynamic_cast<VornDetailsViewController*>(browser.detailsVC());
        return card && localmenutest::localMenu(*card);
    }));
    localmenutest::localMenu(*card)->performAction(QStringLiteral("modelFromSkeleton:"));
    ASSERT_TRUE(bridgetest::processEventsUntil([&] {
        return !workspace().dashboard() && workspace().currentAsset().filename() != original;
    }));
    EXPECT_EQ(workspace().currentMode(), scpMainViewController::SkeletonMode);
    EXPECT_TRUE(FileIO::fileExistInDir(FileIO::FormFolder, original));
    EXPECT_TRUE(FileIO::fileExistInDir(FileIO::FormFolder, workspace().currentAsset().filename()));
}

}  // namespace
