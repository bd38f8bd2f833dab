#include "Apps/Plasmor/Qt/analytics/AnalyticsTestServer.h"
#include "Apps/Plasmor/Qt/analytics/uiUserDefaultsAdditions.h"
#include "Apps/Plasmor/Qt/community/scpMarketplaceUpload.h"
#include "Apps/Plasmor/Qt/ui/FileIO.h"
#include "Apps/Plasmor/Qt/vorn-ui/dashboard/DetailsMetadataUploadViewController.h"
#include "Apps/Plasmor/Qt/vorn-ui/dashboard/LocalMenuTestSupport.h"
#include "VornCommunityCardTestSupport.h"

#include <QAbstractAnimation>
#include <QFocusEvent>
#include <QPushButton>
#include <QTextEdit>

#include <atomic>

namespace {

class UploadCardTest : public cardtest::CommunityCardTest {
protected:
    void SetUp() override
    {
        CommunityCardTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        analytics.configure(delegate->userDefaults());
        uiUserDefaultsAdditions::setAnalyticsStatus(delegate->userDefaults(), 3);
        workspace().startNewProject();
        project = workspace().currentAsset().filename();
    }

    /// A card of the saved project (or of the file `name`) from the
    /// browser, in `state`.
    VornDetailsViewController& projectCard(int state, const QString& name = {})
    {
        VornDetailsViewController& made = newCard();
        made.setAsset(scpLocalAsset(name.isEmpty() ? project : name));
        made.setVornDetailsState(scpProjectCard::BrowserLocalProjectMenu);
        EXPECT_TRUE(localmenutest::prepareLocalCard(made));
        if (state != scpProjectCard::BrowserLocalProjectMenu)
            made.setVornDetailsState(state);
        return made;
    }
    /// The upload form, once the flip to it has ended.
    DetailsMetadataUploadViewController& form() const
    {
        const auto shown = [this] {
            return dynamic_cast<DetailsMetadataUploadViewController*>(card->childVCForDetails());
        };
        EXPECT_TRUE(bridgetest::processEventsUntil([&] { return shown() != nullptr; })) << "the upload form";
        return *shown();
    }
    /// The member starts editing the view, then it holds `text`.
    static void type(QTextEdit& view, const QString& text)
    {
        QFocusEvent focus(QEvent::FocusIn);
        QApplication::sendEvent(&view, &focus);
        view.setPlainText(text);
    }
    /// Until the card has asked to close, or `until` holds: the overlay's
    /// messages in order.
    QStringList followOverlay(const std::function<bool()>& until)
    {
        QStringList messages;
        shelltest::followOverlays(*delegate, messages, until);
        return messages;
    }
    static bool requested(const std::string& path)
    {
        const auto requests = server->web().requests();
        return std::any_of(requests.begin(), requests.end(),
                           [&](const webtest::Request& request) { return request.path == path; });
    }
    /// The asset the last upload made.
    static webtest::TestCommunityServer::Asset lastAsset()
    {
        for (const webtest::Request& request : server->web().requests())
            if (request.path == "/Vorn/v1/PublishAsset" || request.path == "/Vorn/v1/AddAssetThumbnail")
                return server->asset(std::stoll(request.params.at("assetId")));
        return {};
    }

    /// The service's file uploads each answer a new file id once `hold` is
    /// false (or after a minute); `held` is set as one arrives. Both are the
    /// caller's statics: the server's thread may outlive the test's frame.
    static void answerUploadsOnceReleased(const std::atomic<bool>& hold, std::atomic<bool>* held = nullptr)
    {
        server->web().handle("POST", "/v1/Upload", [&hold, held](const webtest::Request&) {
            if (held)
                *held = true;
            for (int wait = 0; hold && wait < 6000; ++wait)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            static std::atomic<int> next{5000};
            webtest::Reply reply;
            reply.body = R"({"FILEITEMIDS": )" + std::to_string(++next) + "}";
            return reply;
        });
    }

    analyticstest::AnalyticsTestServer analytics;
    QString project;
};

// Both kinds reach the service with their values, send their usage event
// and close the card with their action after "Upload Complete". The
// upload's own message comes half a second after it starts; an upload done
// sooner (as one to this machine may be) leaves no message behind.
TEST_F(UploadCardTest, PublicAndPrivateUploadsCompleteAndCloseTheCard)
{
    const struct {
        bool makePublic;
        const char* metadataHolds;
        const char* type;
        int action;
        const char* uploading;
        bool slow;
    } cases[] = {
        {true, "Clay Dragon", "community", DetailsViewController::CommunityUploaded,
         "Uploading Vexling. It may take a moment for it to appear in the community.", true},
        {false, "No Title", "mycorner", DetailsViewController::PrivateCloudUploaded, "Uploading...", false},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.type);
        server->web().clearRequests();
        presenter->actions.clear();
        if (item.slow)
            server->delayNext("GET", "/Vorn/v1/CreateAsset", 800);
        if (item.makePublic) {
            projectCard(scpProjectCard::UploadForm);
            type(*form().altViewProjectName(), QStringLiteral("  Clay Dragon\n"));
            type(*form().altViewProjectDesc(), QStringLiteral("A dragon of clay."));
            type(*form().altViewProjectTags(), QStringLiteral("red, dragon"));
            form().uploadButton()->click();
        } else {
            ASSERT_TRUE(localmenutest::tapRow(projectCard(scpProjectCard::BrowserLocalProjectMenu),
                                              QStringLiteral("Export to Cloud")));
        }
        const QStringList messages = followOverlay([&] { return !presenter->actions.empty(); });
        EXPECT_EQ(presenter->actions, std::vector<int>{item.action});
        EXPECT_EQ(messages.first(), "Preparing for Upload...");
        if (item.slow) {
            EXPECT_TRUE(messages.contains(item.uploading)) << messages.join('|').toStdString();
        }
        EXPECT_EQ(messages.last(), "Upload Complete");

        const webtest::TestCommunityServer::Asset asset = lastAsset();
        EXPECT_EQ(asset.published, item.makePublic);
        EXPECT_NE(asset.metadata.find(item.metadataHolds), std::string::npos) << asset.metadata;
        ASSERT_EQ(asset.thumbnails.size(), 2u);
        // The second picture is the first drawn over the gallery's backdrop.
        EXPECT_EQ(QImage::fromData(QByteArray::fromStdString(server->file(asset.thumbnails[1]))).size(),
                  QSize(600, 600));
        ASSERT_TRUE(bridgetest::processEventsUntil([&] {
            return std::any_of(analytics.events().begin(), analytics.events().end(), [&](const QJsonObject& event) {
                return event.value("event").toString() == "upload" &&
                       event.value("parameters").toObject().value("type").toString() == item.type;
            });
        }));
        ASSERT_TRUE(bridgetest::processEventsUntil([&] { return !delegate->alertOverlay() && !card; }));
    }
}

// A field still grey, or blank once trimmed, counts as missing: the alert,
// its button takes the overlay away, and nothing is sent.
TEST_F(UploadCardTest, MissingFieldsStopThePublicUpload)
{
    const struct {
        const char* name;
        const char* typedName;
        const char* typedTags;
    } cases[] = {
        {"tags untouched", "Clay Dragon", nullptr},
        {"blank name", " \n \t", "red"},
        {"nothing typed", nullptr, nullptr},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.name);
        projectCard(scpProjectCard::UploadForm);
        if (item.typedName)
            type(*form().altViewProjectName(), QString::fromLatin1(item.typedName));
        type(*form().altViewProjectDesc(), QStringLiteral("A dragon of clay."));
        if (item.typedTags)
            type(*form().altViewProjectTags(), QString::fromLatin1(item.typedTags));
        form().uploadButton()->click();
        QMessageBox* alert = waitForAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->windowTitle() + alert->text(), "Missing FieldsName, Description, and Tags are required.");
        EXPECT_EQ(alert->buttons().first()->text().remove('&'), "Ok");
        EXPECT_EQ(card->backgroundNetworkTask(), 0u);
        ASSERT_TRUE(delegate->alertOverlay());
        answer(*alert);
        ASSERT_TRUE(bridgetest::processEventsUntil([&] { return !delegate->alertOverlay(); }));
        EXPECT_FALSE(requested("/API/v1/Server/upload"));
        EXPECT_EQ(card->getVornDetailsState(), scpProjectCard::UploadForm);
        delete card.data();
    }
}

// Cancelled while the project file is on its way: "Cancelling...", then
// "Upload cancelled", the card stays open and a second upload on it runs
// to its end. Meanwhile the bar's arithmetic is the machine's steps.
TEST_F(UploadCardTest, ACancelledUploadLeavesTheCardReadyForAnother)
{
    static std::atomic<bool> hold, held;
    hold = true;
    held = false;
    answerUploadsOnceReleased(hold, &held);
    VornDetailsViewController& shownCard = projectCard(scpProjectCard::BrowserLocalProjectMenu);
    ASSERT_TRUE(localmenutest::tapRow(shownCard, QStringLiteral("Export to Cloud")));
    ASSERT_TRUE(bridgetest::processEventsUntil(
        [&] { return held && delegate->alertOverlay() && delegate->alertOverlay()->message() == "Uploading..."; }));

    auto upload = std::dynamic_pointer_cast<scpMarketplaceUpload>(vxMarketplace::sharedInstance().delegate());
    ASSERT_TRUE(upload);
    bool stop = false;
    upload->progressBlock(1, 9, &stop);
    EXPECT_FLOAT_EQ(delegate->getAlertOverlayProgress(), 1.0f / 9.0f);
    upload->fileUploadProgressBlock(40, &stop);
    EXPECT_NEAR(delegate->getAlertOverlayProgress(), 0.1556f, 0.00005f);
    EXPECT_FALSE(stop);

    delegate->alertOverlay()->cancelButton()->click();
    EXPECT_EQ(delegate->alertOverlay()->message(), "Cancelling...");
    EXPECT_TRUE(shownCard.stopUpload());
    hold = false;
    const QStringList messages = followOverlay([&] { return !delegate->alertOverlay() && !shownCard.stopUpload(); });
    EXPECT_TRUE(messages.contains("Upload cancelled")) << messages.join('|').toStdString();
    EXPECT_FALSE(shownCard.stopUpload());
    EXPECT_TRUE(presenter->actions.empty());
    EXPECT_FALSE(requested("/Vorn/v1/CreateAsset"));

    ASSERT_TRUE(localmenutest::tapRow(shownCard, QStringLiteral("Export to Cloud")));
    followOverlay([&] { return !presenter->actions.empty(); });
    EXPECT_EQ(presenter->actions, std::vector<int>{DetailsViewController::PrivateCloudUploaded});
}

// An upload that ends while "Preparing for Upload..." fades, before the
// upload's own overlay comes, still says "Upload Complete" before the card
// closes. The fade is held still and the project file with it.
TEST_F(UploadCardTest, AnUploadEndingBetweenItsTwoOverlaysStillSaysItIsComplete)
{
    static std::atomic<bool> hold;
    hold = true;
    answerUploadsOnceReleased(hold);
    VornDetailsViewController& shownCard = projectCard(scpProjectCard::BrowserLocalProjectMenu);
    ASSERT_TRUE(localmenutest::tapRow(shownCard, QStringLiteral("Export to Cloud")));
    QPointer<AlertOverlay> preparing;
    ASSERT_TRUE(bridgetest::processEventsUntil([&] {
        if (AlertOverlay* shown = delegate->alertOverlay())
            preparing = shown;
        return preparing && !delegate->alertOverlay();
    }));
    QList<QPointer<QAbstractAnimation>> fades;
    for (QAbstractAnimation* fade : preparing->findChildren<QAbstractAnimation*>(Qt::FindDirectChildrenOnly)) {
        if (fade->state() == QAbstractAnimation::Running) {
            fade->pause();
            fades << fade;
        }
    }
    ASSERT_FALSE(fades.isEmpty());
    hold = false;

    const QStringList messages = followOverlay([&] { return !presenter->actions.empty(); });
    EXPECT_EQ(messages.join('|').toStdString(), "Upload Complete");
    EXPECT_EQ(presenter->actions, std::vector<int>{DetailsViewController::PrivateCloudUploaded});
    for (const QPointer<QAbstractAnimation>& fade : fades)
        if (fade)
            fade->resume();
    ASSERT_TRUE(bridgetest::processEventsUntil([&] { return !preparing && !delegate->alertOverlay(); }));
}

// A request the service refuses: the machine's alert, the overlay gone, the
// card open in its state.
TEST_F(UploadCardTest, AFailedUploadLeavesTheCardOpen)
{
    server->failNext("GET", "/Vorn/v1/CreateAsset", 500);
    VornDetailsViewController& shownCard = projectCard(scpProjectCard::BrowserLocalProjectMenu);
    ASSERT_TRUE(localmenutest::tapRow(shownCard, QStringLiteral("Export to Cloud")));
    QMessageBox* alert = waitForAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->windowTitle(), "Communication Error");
    answer(*alert);
    ASSERT_TRUE(bridgetest::processEventsUntil([&] { return !delegate->alertOverlay(); }));
    EXPECT_TRUE(presenter->actions.empty());
    EXPECT_EQ(shownCard.getVornDetailsState(), scpProjectCard::BrowserLocalProjectMenu);
    EXPECT_EQ(shownCard.backgroundNetworkTask(), 0u);
}

// A file that is no project cannot be compressed: nothing is sent, the
// member hears that the upload failed, and the card stays open.
TEST_F(UploadCardTest, AProjectThatCannotBeCompressedSaysTheUploadFailed)
{
    const QString broken = QStringLiteral("Broken.kpf");
    ASSERT_TRUE(FileIO::saveDataToDir(FileIO::FormFolder, broken, "no project at all"));
    VornDetailsViewController& shownCard = projectCard(scpProjectCard::BrowserLocalProjectMenu, broken);
    ASSERT_TRUE(localmenutest::tapRow(shownCard, QStringLiteral("Export to Cloud")));
    QMessageBox* alert = waitForAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->windowTitle(), "Communication Error");
    EXPECT_EQ(alert->text(), QLatin1String(scpMarketplaceUpload::unpreparedMessage));
    answer(*alert);
    ASSERT_TRUE(bridgetest::processEventsUntil([&] { return !delegate->alertOverlay(); }));
    EXPECT_FALSE(requested("/API/v1/Server/upload"));
    EXPECT_TRUE(presenter->actions.empty());
    EXPECT_EQ(shownCard.getVornDetailsState(), scpProjectCard::BrowserLocalProjectMenu);
    EXPECT_EQ(shownCard.backgroundNetworkTask(), 0u);
}

}  // namespace
