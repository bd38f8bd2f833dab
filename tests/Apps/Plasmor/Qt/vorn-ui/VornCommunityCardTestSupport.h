// The project card against the community service on this machine: the
// launched application, a member "ada" signed in (or not), an artist "bob",
// and a presenter that records how the card asked to close.
#pragma once

#include "Apps/Plasmor/Qt/ProjectLauncherDelegate.h"
#include "Apps/Plasmor/Qt/community/scpCommunityTestSupport.h"
#include "Apps/Plasmor/Qt/scpShellTestSupport.h"
#include "Apps/Plasmor/Qt/vorn-ui/VornDetailsViewController.h"
#include "Apps/Plasmor/Qt/vorn-ui/VornProfileViewController.h"
#include "Framework/Platform/Keyring/akKeyring.h"
#include "WebServer/akTestCommunityServer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>

#include <memory>

namespace cardtest {

/// Forwards the launches to the workspace; takes the card down at once and
/// keeps each close action.
class RecordingPresenter : public ProjectLauncherDelegate {
public:
    explicit RecordingPresenter(scpMainViewController& workspace) : mWorkspace(workspace) {}

    void showDetailsWithCompletionBlock(std::function<void()> completion) override
    {
        if (completion)
            completion();
    }
    void hideDetails(QWidget* view, int action, std::function<void()> completion) override
    {
        actions.push_back(action);
        if (auto* card = dynamic_cast<VornDetailsViewController*>(view)) {
            card->removeDetailsSubviewController();
            card->hide();
            card->deleteLater();
        }
        if (completion)
            completion();
    }
    void startNewProject() override { mWorkspace.startNewProject(); }
    bool loadExistingProject(const scpLocalAsset& asset) override { return mWorkspace.loadExistingProject(asset); }
    void loadProjectForSkeletonRevert(const scpLocalAsset& asset, const QString& copy) override
    {
        mWorkspace.loadProjectForSkeletonRevert(asset, copy);
    }
    void saveFile(std::function<void(bool)> saved) override { mWorkspace.saveFile(std::move(saved)); }
    void saveAsAction(std::function<void(bool)> saved) override { mWorkspace.saveAsAction(std::move(saved)); }
    void showDashboard(std::function<void()> completion) override { mWorkspace.showDashboard(std::move(completion)); }

    std::vector<int> actions;

private:
    scpMainViewController& mWorkspace;
};

class CommunityCardTest : public shelltest::ShellTest {
protected:
    static void SetUpTestSuite()
    {
        server = std::make_unique<webtest::TestCommunityServer>();
        adaId = server->addMember("ada");
        bobId = server->addMember("bob");
        adaSession = server->openSession("ada");
    }
    static void TearDownTestSuite() { server.reset(); }

    void SetUp() override
    {
        akKeyring::setSecretServiceEnabled(false);
        scpMainViewController::setProfileMaker([](scpMainViewController&) { return new VornProfileViewController; });
        ShellTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        communitytest::clientAt(server->host());
        signIn(true);
        presenter = std::make_unique<RecordingPresenter>(workspace());
        server->web().clearRequests();
    }
    void TearDown() override
    {
        for (QMessageBox* alert : alerts())
            delete alert;
        delete card.data();
        vxMarketplace& client = vxMarketplace::sharedInstance();
        client.cancelRequest();
        client.setDelegate(nullptr);
        ShellTest::TearDown();
        scpMainViewController::setProfileMaker({});
    }

    scpMainViewController& workspace() const { return *delegate->mainVC(); }

    /// As "ada", or as nobody.
    static void signIn(bool member)
    {
        vxMarketplace& client = vxMarketplace::sharedInstance();
        client.setSessionID(member ? QString::fromStdString(adaSession) : QString());
        client.setUser(member ? QStringLiteral("ada") : QString());
        client.setUserID(member ? QString::fromStdString(adaId) : QString());
    }

    /// A card over the workspace, showing nothing yet.
    VornDetailsViewController& newCard()
    {
        card = new VornDetailsViewController(*presenter, &workspace());
        card->show();
        card->raise();
        return *card;
    }
    /// The card of a community asset as a page of the browser lists it, in
    /// `state` (3 or 6), not yet filled.
    VornDetailsViewController& newCloudCard(int state, int64_t assetId, const std::string& artistId)
    {
        VornDetailsViewController& made = newCard();
        made.setAsset(scpCloudAsset(
            {{"ASSET_ID", qint64(assetId)}, {"ARTIST_ID", QString::fromStdString(artistId).toLongLong()}}));
        made.setVornDetailsState(state);
        return made;
    }

    /// Presses the alert's one button.
    static void answer(QMessageBox& alert) { alert.buttons().first()->click(); }

    static inline std::unique_ptr<webtest::TestCommunityServer> server;
    static inline std::string adaId, bobId, adaSession;
    std::unique_ptr<RecordingPresenter> presenter;
    QPointer<VornDetailsViewController> card;
};

}  // namespace cardtest
