/*
 * Checks how a profile row turns a record into text, picture, mark and button, and what choosing
 * it or pressing its button sets off. Two tests feed records by hand to a lone cell; the other two
 * let a test service fill the profile's own table and read the cells out of it. In all of them the
 * profile's delegate is a recorder, so navigation ends as strings to compare. Text and names are
 * checked straight after a record is set, while pixmaps and service replies are waited for.
 * Activity must be added to the service before the list is refreshed and shown.
 */
#include "Apps/Plasmor/Qt/vorn-ui/dashboard/VornProfileViewCell.h"

#include "Apps/Plasmor/Qt/vorn-ui/VornCommunityCardTestSupport.h"
#include "Apps/Plasmor/Qt/vorn-ui/VornFontManager.h"
#include "Apps/Plasmor/Qt/vorn-ui/dashboard/VornProfilePictures.h"
#include "WebServer/akTestWaitFor.h"

#include <QBuffer>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTextBlock>
#include <QTextDocument>

namespace {

using webtest::waitFor;

// The browser's part towards the profile: it notes where a row leads.
class ProfileHost : public QWidget, public VornProfileDelegate {
public:
    // Runs the continuation at once, so whatever the profile does after closing has happened by
    // the time the caller returns and the test can compare without waiting.
    void dismissProfile(std::function<void()> then) override { then(); }
    void showAssetsByMember(const QString& name, const QVariant& memberId) override
    {
        asked << QStringLiteral("member %1 %2").arg(name, memberId.toString());
    }
    // The callback is left unnamed and is never run; only the request itself is noted.
    void openAssetCard(const QVariant& assetId, const QString& artistId, std::function<void()>) override
    {
        asked << QStringLiteral("card %1 %2").arg(assetId.toString(), artistId);
    }
    void openAssetComments(const QVariant& assetId, const QString& artistId, std::function<void()>) override
    {
        asked << QStringLiteral("comments %1 %2").arg(assetId.toString(), artistId);
    }

    // Notes pile up in call order until a test clears them, so comparing the whole list also
    // catches a call too many.
    QStringList asked;
};

// A single flat colour lets a test recognise the picture by one pixel even after scaling or
// cropping. The buffer need not be opened first, as the image writer opens a closed device itself.
QByteArray png(const QColor& colour)
{
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    image.save(&buffer, "PNG");
    return bytes;
}

// Only these four properties count. A full font comparison would also see differences such as
// kerning or underline, which do not matter for telling the two text elements apart.
bool sameFace(const QFont& a, const QFont& b)
{
    return a.family() == b.family() && a.pixelSize() == b.pixelSize() && a.weight() == b.weight() &&
           a.italic() == b.italic();
}

// The label's text as drawn: runs in text element 8's face in brackets,
// runs in the label's own face as they are, any other face as "{?run}".
QString runs(const QLabel& label)
{
    // Plain text is returned untouched, as parsing it as HTML would swallow any angle brackets or
    // entities in it.
    if (label.textFormat() == Qt::PlainText)
        return label.text();
    QTextDocument document;
    // Runs without a format of their own take this font, which is how they come to match the
    // label's face below.
    document.setDefaultFont(label.font());
    document.setHtml(label.text());
    const QFont heavy = VornFontManager::sharedInstance().returnFontForElement(8);
    QString out;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            // A fragment's font carries only what the markup set; resolving fills the rest from
            // the label's font. For "[bob] started following you." the name resolves to element
            // 8's face and the remainder to the label's own.
            const QFont face = fragment.charFormat().font().resolve(document.defaultFont());
            if (sameFace(face, heavy))
                out += QLatin1Char('[') + fragment.text() + QLatin1Char(']');
            else if (sameFace(face, label.font()))
                out += fragment.text();
            else
                out += QLatin1String("{?") + fragment.text() + QLatin1Char('}');
        }
    }
    return out;
}

// The launched workspace with ada signed in, its profile over a host that
// notes where rows lead, and pictures served from a host of their own.
class ProfileCellTest : public cardtest::CommunityCardTest {
protected:
    void SetUp() override
    {
        CommunityCardTest::SetUp();
        // A fatal failure or skip in the base set-up only returns from that function, so it has to
        // be looked for here before the workspace is used.
        if (HasFatalFailure() || IsSkipped())
            return;
        // The first entry spells out the pair type, and the second one's braces convert to it. Two
        // colours let the tests tell an avatar from an asset picture.
        for (const auto& [path, colour] : {std::pair{"/avatar.png", QColor(Qt::red)}, {"/asset.png", Qt::blue}}) {
            webtest::Reply picture;
            picture.headers = {{"Content-Type", "image/png"}};
            picture.body = png(colour).toStdString();
            pictures.script("GET", path, picture);
        }
        profile = VornProfileViewController::workspaceProfile();
        ASSERT_NE(profile, nullptr);
        profile->setDelegate(&host);
    }

    QString pictureAt(const char* path) const
    {
        return QStringLiteral("http://%1%2").arg(QString::fromStdString(pictures.host()), QLatin1String(path));
    }
    // The shown list's cells.
    QList<VornProfileViewCell*> cells() const
    {
        // Built afresh from the model on each call, so cells replaced by a reload are picked up.
        // The cast is unchecked: column 0 of each row must hold a cell of this type.
        QList<VornProfileViewCell*> found;
        QTableView* table = profile->dataTableView();
        for (int row = 0; row < table->model()->rowCount(); ++row)
            found << static_cast<VornProfileViewCell*>(table->indexWidget(table->model()->index(row, 0)));
        return found;
    }
    // The buttons of the member's rows, in list order.
    std::string buttonsOf(const std::string& memberId) const
    {
        // A member with two rows that can be followed gives "Card_Follow Card_Follow", so one
        // string comparison covers both the number of rows and their state.
        QStringList names;
        for (VornProfileViewCell* cell : cells())
            if (cell->userIdForFollowAction().toStdString() == memberId)
                names << cell->actionPictureName();
        return names.join(QLatin1Char(' ')).toStdString();
    }
    // The activity list as the service has it.
    void showActivity()
    {
        bool done = false;
        profile->refreshUserData(true, [&done] { done = true; });
        // A fatal failure here leaves only this helper, which is why callers wrap it in
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(waitFor([&] { return done; }));
        profile->showNotificationInfo();
    }

    // A member of the test's own, as the service's follows outlive the test.
    std::pair<std::string, std::string> newMember(const char* name)
    {
        // The counter is static because each test gets a new fixture object. The first two calls
        // in a process give, say, "fan1" and "other2", and a later test goes on from 3.
        const std::string unique = name + std::to_string(++members);
        return {unique, server->addMember(unique)};
    }

    static inline int members = 0;
    webtest::TestWebServer pictures{false};
    ProfileHost host;
    VornProfileViewController* profile = nullptr;
};

// Each list and record kind: the text's runs and faces, the picture and the
// mark that comes with it, the button, and where choosing the row leads.
TEST_F(ProfileCellTest, EachRecordKindShowsAndLeadsAsItsKindSays)
{
    const QString bob = QString::fromStdString(bobId);
    const QVariantMap asset{
        {"ASSETID", 77}, {"OWNERID", 12}, {"ASSETNAME", "Owl"}, {"ASSETIMGPATH", pictureAt("/asset.png")}};
    // Lays the actor's fields over a copy of the asset record, so each kind carries both pictures
    // and the cell has to choose the right one by type.
    auto activity = [&](const char* type, const QString& actor = QStringLiteral("bob")) {
        QVariantMap record = asset;
        record.insert(
            {{"TYPE", type}, {"ACTORNAME", actor}, {"ACTORID", bob}, {"ACTORAVATARPATH", pictureAt("/avatar.png")}});
        return record;
    };
    const QVariantMap bobRow{{"MEMBERID", bob}, {"MEMBERNAME", "bob"}, {"AVATARPATH", pictureAt("/avatar.png")}};
    const QVariantMap adaRow{
        {"MEMBERID", QString::fromStdString(adaId)}, {"MEMBERNAME", "ada"}, {"AVATARPATH", pictureAt("/avatar.png")}};
    QVariantMap contest = activity("CONTEST_WON");
    // Without an actor id there is nobody to follow from this row.
    contest.remove(QStringLiteral("ACTORID"));
    QVariantMap own = activity("LIKE");
    // The actor is the signed-in member, who must not be offered a button to follow herself.
    own[QStringLiteral("ACTORID")] = QString::fromStdString(adaId);
    QVariantMap unnamed = activity("FOLLOW");
    // An id of 0 is present but names no member to follow, yet choosing the row still passes it
    // on, as "member bob 0".
    unnamed[QStringLiteral("ACTORID")] = 0;

    const QString avatar = pictureAt("/avatar.png"), assetPicture = pictureAt("/asset.png");
    const QString toBob = QStringLiteral("member bob ") + bob;
    // The expected text uses the notation of runs(). The actor named "<b>bob</b> &amp;" must come
    // out letter for letter, which shows that names are escaped before they go into the label's
    // markup.
    const struct {
        int list;
        QVariantMap record;
        const char* text;
        QString picture;
        const char *mark, *button;
        QString leads;
    } cases[] = {
        {1, bobRow, "[bob]", avatar, "", "Card_Follow", toBob},
        {2, adaRow, "[ada]", avatar, "", "", QStringLiteral("member ada ") + QString::fromStdString(adaId)},
        {3, activity("FOLLOW"), "[bob] started following you.", avatar, "Card_Profile_NotificationOfFollow",
         "Card_Follow", toBob},
        {3, activity("COMMENT"), "[bob] commented on your object [Owl]", assetPicture,
         "Card_Profile_NotificationOfComment", "Card_Follow", QStringLiteral("comments 77 12")},
        {3, activity("LIKE", QStringLiteral("<b>bob</b> &amp;")), "[<b>bob</b> &amp;] liked your object [Owl]",
         assetPicture, "Card_Profile_NotificationOfLike", "Card_Follow", QStringLiteral("card 77 12")},
        {3, own, "[bob] liked your object [Owl]", assetPicture, "Card_Profile_NotificationOfLike", "",
         QStringLiteral("card 77 12")},
        {3, activity("FEATURE"), "Your object [Owl] is featured.", assetPicture, "Card_Profile_NotificationOfFeatured",
         "", ""},
        {3, contest, "You have won a contest.", {}, "", "", ""},
        {3,
         activity("CONTEST_FINALIST"),
         "You have been selected as a finalist for a contest.",
         {},
         "",
         "Card_Follow",
         ""},
        {3, activity("BADGE"), "", {}, "", "Card_Follow", ""},
        {3, unnamed, "[bob] started following you.", avatar, "Card_Profile_NotificationOfFollow", "",
         QStringLiteral("member bob 0")},
        {0, bobRow, "[bob]", avatar, "", "", ""},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(std::to_string(item.list) + " " + item.text);
        VornProfileViewCell cell;
        // Its picture comes once it is in view.
        cell.show();
        // Gives the label element 7's face, against which runs() sets element 8's. This must
        // precede the reading, since runs() takes the label's current font as its base.
        VornFontManager::sharedInstance().decorateLabelText(*cell.cellContentTextLabel(), 7);
        // The profile reads a record as its shown list says.
        if (item.list == VornProfileViewController::ActivitySection)
            profile->showNotificationInfo();
        else
            profile->showFollowingInfo();
        // List, delegate and record are given in this order, so the record is set on a cell that
        // already knows how to read it.
        cell.setProfileViewState(item.list, 0);
        cell.setProfileDelegate(profile);
        cell.setData(item.record);
        EXPECT_EQ(runs(*cell.cellContentTextLabel()), QString::fromUtf8(item.text));
        EXPECT_EQ(cell.pictureURL(), item.picture);
        EXPECT_EQ(cell.markName(), QString::fromUtf8(item.mark));
        EXPECT_EQ(cell.actionPictureName(), QString::fromUtf8(item.button));
        EXPECT_EQ(cell.cellActionButton()->isHidden(), *item.button == 0);
        // No event loop has turned since the record was set, so the download cannot have landed
        // yet.
        EXPECT_TRUE(cell.cellOverlayImage()->pixmap().isNull()) << "the mark waits for its picture";
        if (!item.picture.isEmpty()) {
            ASSERT_TRUE(waitFor([&] { return !cell.cellImage()->pixmap().isNull(); }));
            const QColor colour = item.picture == avatar ? QColor(Qt::red) : QColor(Qt::blue);
            EXPECT_EQ(cell.cellImage()->pixmap().toImage().pixelColor(4, 4), colour);
            const QImage mark = vornProfilePicture(QString::fromUtf8(item.mark));
            // Image equality also compares the pixel format, which a trip through a pixmap may
            // change, so both sides are brought to one format.
            EXPECT_EQ(cell.cellOverlayImage()->pixmap().toImage().convertToFormat(QImage::Format_ARGB32),
                      mark.convertToFormat(QImage::Format_ARGB32));
        }

        // The host is shared by all cases, so notes from the previous one must go first.
        host.asked.clear();
        cell.performCellSpecificAction(*profile);
        EXPECT_EQ(host.asked, item.leads.isEmpty() ? QStringList() : QStringList{item.leads});
    }
}

// A cell given a new record shows nothing of the old one's picture and
// mark, even when the new record has no picture.
TEST_F(ProfileCellTest, AReusedCellDropsTheOldPictureAndMark)
{
    VornProfileViewCell cell;
    cell.show();
    cell.setProfileViewState(VornProfileViewController::ActivitySection, 0);
    cell.setProfileDelegate(profile);
    cell.setData({{"TYPE", "LIKE"}, {"ACTORNAME", "bob"}, {"ASSETIMGPATH", pictureAt("/asset.png")}});
    // Waiting for the mark makes sure there is something to drop; otherwise the null checks below
    // would pass on a cell that never showed anything.
    ASSERT_TRUE(waitFor([&] { return !cell.cellOverlayImage()->pixmap().isNull(); }));
    cell.setData({{"TYPE", "CONTEST_WON"}});
    // Checked without waiting, so the clearing has to happen within setData itself.
    EXPECT_TRUE(cell.cellImage()->pixmap().isNull());
    EXPECT_TRUE(cell.cellOverlayImage()->pixmap().isNull());
}

// Following from one row turns every row of that member, and only those,
// to unfollow once the service agreed, and says so over the window.
TEST_F(ProfileCellTest, FollowingFromOneRowTurnsEveryRowOfTheMember)
{
    const auto [fan, fanId] = newMember("fan");
    const auto [other, otherId] = newMember("other");
    server->addActivity("ada", "FOLLOW", fan);
    server->addActivity("ada", "LIKE", fan, server->addAsset("ada", "Owl"));
    server->addActivity("ada", "FOLLOW", other);
    ASSERT_NO_FATAL_FAILURE(showActivity());
    ASSERT_EQ(buttonsOf(fanId), "Card_Follow Card_Follow");
    ASSERT_EQ(buttonsOf(otherId), "Card_Follow");

    for (VornProfileViewCell* cell : cells())
        if (cell->userIdForFollowAction().toStdString() == fanId) {
            // Only the first matching row is clicked; the other one must change without being
            // touched.
            cell->cellActionButton()->click();
            break;
        }
    // Each look collects the cells again, so it does not matter whether the rows are updated in
    // place or rebuilt.
    ASSERT_TRUE(waitFor([&] { return buttonsOf(fanId) == "Card_Unfollow Card_Unfollow"; }));
    EXPECT_EQ(buttonsOf(otherId), "Card_Follow");
    EXPECT_TRUE(profile->recentlyFollow().contains(QString::fromStdString(fanId)));

    AlertOverlay* overlay = delegate->alertOverlay();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->message(), QStringLiteral("Followed"));
    EXPECT_FALSE(overlay->hasSpinner());
    EXPECT_FALSE(overlay->hasProgressBar());
    const QWidget* window = profile->window();
    // The overlay is 758 x 514 and centred, so half of each, 379 and 257, is taken from the
    // window's middle. In a 1024 x 768 window it would start at 133, 127.
    EXPECT_EQ(overlay->geometry(), QRect(window->width() / 2 - 379, window->height() / 2 - 257, 758, 514));
    EXPECT_EQ(shelltest::overlaysLastWords(*delegate, 10000), QStringLiteral("Followed"));
}

// A follow the service refuses shows the error alert and changes nothing.
TEST_F(ProfileCellTest, AFailedFollowAlertsAndChangesNothing)
{
    const auto [fan, fanId] = newMember("fan");
    server->addActivity("ada", "FOLLOW", fan);
    ASSERT_NO_FATAL_FAILURE(showActivity());
    ASSERT_EQ(buttonsOf(fanId), "Card_Follow");
    // Set before the click, so that the follow request is the one that meets the error.
    server->failNext("PUT", "/API/v1/Member/Follow", 500);
    for (VornProfileViewCell* cell : cells())
        if (cell->userIdForFollowAction().toStdString() == fanId)
            cell->cellActionButton()->click();
    // Once the alert is up the refusal has been handled, so the checks below see the final state
    // and not one still waiting for its reply.
    QMessageBox* alert = waitForAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->windowTitle(), QStringLiteral("Communication Error"));
    EXPECT_EQ(buttonsOf(fanId), "Card_Follow");
    EXPECT_TRUE(profile->recentlyFollow().isEmpty());
    EXPECT_TRUE(profile->recentlyUnfollow().isEmpty());
    // No overlay may exist at all, as a refused follow must not announce success.
    EXPECT_EQ(delegate->alertOverlay(), nullptr);
}

}  // namespace
