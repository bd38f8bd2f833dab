#include "Apps/Plasmor/Qt/vorn-ui/VornDetailsViewController.h"

#include "Apps/Plasmor/Qt/analytics/AnalyticsTestServer.h"
#include "Apps/Plasmor/Qt/analytics/uiUserDefaultsAdditions.h"
#include "Apps/Plasmor/Qt/scpShellTestSupport.h"
#include "Apps/Plasmor/Qt/ui/FileIO.h"
#include "Components/Base/OS/vxOSTemp.h"
#include "Components/Base/OS/vxOSTemporaryNames.h"
#include "Components/Qt/Utilities/uiApplicationUtilities.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QToolButton>

namespace {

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
    // The card, once the view has landed in it and its menu shows.
    VornDetailsViewController* openCard()
    {
        workspace().cardButton()->click();
        auto* card = static_cast<VornDetailsViewController*>(workspace().projectCard());
        if (!card ||
            !bridgetest::processEventsUntil([&] { return card->findChild<QPushButton*>("Export")->isVisible(); }))
            return nullptr;
        return card;
    }
    void chooseAndWaitForTheWorkspace(VornDetailsViewController& card, const char* action)
    {
        const qsizetype dismissals = heard.count(QStringLiteral("dismissingProjectCard"));
        card.findChild<QPushButton*>(QString::fromLatin1(action))->click();
        ASSERT_TRUE(bridgetest::processEventsUntil(
            [&] { return heard.count(QStringLiteral("dismissingProjectCard")) > dismissals; }));
    }

    std::vector<akNotificationCenter::Token> observations;
    QStringList heard;
};

// The view flies into the card's frame with the corner buttons hidden, and
// back; the project then goes back to its skeleton as a new project, the
// stored one kept.
TEST_F(ProjectCardTest, TheViewFliesIntoTheCardAndANewProjectComesFromTheSkeleton)
{
    workspace().startNewProject();
    const QString original = workspace().currentAsset().filename();
    ASSERT_FALSE(original.isEmpty());

    VornDetailsViewController* card = openCard();
    ASSERT_TRUE(card);
    EXPECT_EQ(workspace().glView()->geometry(), card->pictureFrame().translated(card->pos()));
    EXPECT_FALSE(workspace().undoButton()->isVisible());
    EXPECT_FALSE(workspace().cardButton()->isVisible());
    EXPECT_EQ(call("getCurrentTool").toString(), QStringLiteral("Empty"));

    chooseAndWaitForTheWorkspace(*card, "Continue Editing");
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
    chooseAndWaitForTheWorkspace(*card, "New Vexling from Skeleton");
    QDir(foreseen).removeRecursively();
    const QString reverted = workspace().currentAsset().filename();
    EXPECT_NE(reverted, original);
    EXPECT_TRUE(FileIO::fileExistInDir(FileIO::FormFolder, original));
    EXPECT_TRUE(FileIO::fileExistInDir(FileIO::FormFolder, reverted));
    EXPECT_EQ(workspace().currentMode(), scpMainViewController::SkeletonMode);
}

TEST_F(ProjectCardTest, TheExportLandsInDownloadsAsAnArchive)
{
    VX_REQUIRE_TOOL("unzip");
    // The user has agreed to usage analytics.
    analyticstest::AnalyticsTestServer analytics;
    analytics.configure(delegate->userDefaults());
    uiUserDefaultsAdditions::setAnalyticsStatus(delegate->userDefaults(), 3);
    workspace().startNewProject();
    const QString archive = QDir(uiApplicationUtilities::downloadDirectory())
                                .filePath(QFileInfo(workspace().currentAsset().filename()).completeBaseName() + ".zip");
    // What a killed export to the same place left: the archive's temporary
    // beside it, the files of its entries in the temporary folder.
    const std::string leftovers[] = {
        vxOS::TemporaryNames(QFileInfo(archive).path().toStdString(), QFileInfo(archive).fileName().toStdString())
            .next(),
        vxOS::TemporaryNames(vxOS::getTempDirectory().fullname().asUTF8(), archive.toStdString()).next()};
    for (const std::string& left : leftovers)
        ASSERT_TRUE(QFile(QString::fromStdString(left)).open(QIODevice::WriteOnly)) << left;

    VornDetailsViewController* card = openCard();
    ASSERT_TRUE(card);
    card->findChild<QPushButton*>("Export")->click();
    ASSERT_TRUE(delegate->alertOverlay());
    ASSERT_TRUE(bridgetest::processEventsUntil([&] { return !delegate->alertOverlay(); }, 120000));
    EXPECT_EQ(vxTest::runCommand("unzip -tq '" + archive.toStdString() + "'").first, 0);
    for (const std::string& left : leftovers)
        EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(left))) << left;
    ASSERT_TRUE(bridgetest::processEventsUntil([&] { return analytics.names().contains("exportmesh"); }));
}

}  // namespace
