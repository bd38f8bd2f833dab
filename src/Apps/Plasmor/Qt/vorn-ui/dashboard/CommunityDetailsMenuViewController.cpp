#include "Apps/Plasmor/Qt/vorn-ui/dashboard/CommunityDetailsMenuViewController.h"

#include "Apps/Plasmor/Qt/community/scpMarketplaceMemberRequests.h"
#include "Apps/Plasmor/Qt/vorn-ui/VornDetailsViewController.h"
#include "Apps/Plasmor/Qt/vorn-ui/dashboard/VornCommunityPictures.h"
#include "Components/Qt/ZelkDashboard/DashboardViewController.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace {

constexpr int panelWidth = 320;
constexpr int margin = 16;

QLabel* makeLabel(QWidget* parent, const QRect& frame, int pixelSize, bool bold = false)
{
    auto* label = new QLabel(parent);
    label->setGeometry(frame);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setStyleSheet(QStringLiteral("color: white; font-size: %1px;%2")
                             .arg(pixelSize)
                             .arg(bold ? QStringLiteral(" font-weight: bold;") : QString()));
    return label;
}

}  // namespace

CommunityDetailsMenuViewController::CommunityDetailsMenuViewController(VornDetailsViewController& card)
    : VornDetailsPanel(card), mFullImage(new QLabel(this)), mTitle(makeLabel(this, {104, 16, 200, 48}, 18, true)),
      mArtistAvatar(new QLabel(this)), mArtistName(makeLabel(this, {140, 70, 164, 32}, 13)),
      mDate(makeLabel(this, {104, 108, 200, 20}, 12)),
      mDescription(makeLabel(this, {margin, 170, panelWidth - 2 * margin, 90}, 13)), mTagsView(new QWidget(this)),
      mFollowButton(new QPushButton(this)), mTableView(new QWidget(this)), mCounts(new QLabel(mTableView))
{
    mFullImage->setGeometry(margin, 16, 72, 96);
    mFullImage->setScaledContents(true);
    mArtistAvatar->setGeometry(104, 70, 32, 32);
    mArtistAvatar->setScaledContents(true);
    mTagsView->setGeometry(margin, 266, panelWidth - 2 * margin, 80);

    mFollowButton->setObjectName(QStringLiteral("communityFollowButton"));
    mFollowButton->setGeometry(margin, 128, 96, 30);
    mFollowButton->setFlat(true);
    mFollowButton->setIconSize(QSize(96, 30));
    mFollowButton->setProperty("tag", 0);
    mFollowButton->hide();
    connect(mFollowButton, &QPushButton::clicked, this, [this] { followTapped(); });

    mTableView->setObjectName(QStringLiteral("communityTableView"));
    mTableView->setGeometry(margin, 356, panelWidth - 2 * margin, 128);
    auto* rows = new QVBoxLayout(mTableView);
    rows->setContentsMargins(0, 0, 0, 0);
    mCounts->setStyleSheet(QStringLiteral("color: white;"));
    rows->addWidget(mCounts);
    auto* open = new QPushButton(QStringLiteral("Download and Open"), mTableView);
    open->setObjectName(open->text());
    rows->addWidget(open);
    rows->addStretch();
    connect(open, &QPushButton::clicked, this, [this] { editModel(); });
    reloadCommunityTableView();
}

QStringList CommunityDetailsMenuViewController::tagsFromKeywords(const QString& keywords)
{
    static const QRegularExpression separators(QStringLiteral("[ \t]+"));
    return keywords.split(separators, Qt::SkipEmptyParts);
}

void CommunityDetailsMenuViewController::showTags()
{
    qDeleteAll(tagButtons());
    int x = 0, y = 0;
    for (const QString& tag : tags) {
        auto* button = new QPushButton(tag, mTagsView);
        const int width = button->sizeHint().width();
        if (x > 0 && x + width > mTagsView->width()) {
            x = 0;
            y += button->sizeHint().height() + 4;
        }
        button->move(x, y);
        button->show();
        x += width + 4;
        connect(button, &QPushButton::clicked, this, [this, tag] { tagTapped(tag); });
    }
}

QList<QPushButton*> CommunityDetailsMenuViewController::tagButtons() const
{
    return mTagsView->findChildren<QPushButton*>(Qt::FindDirectChildrenOnly);
}

void CommunityDetailsMenuViewController::setFollowing(bool following)
{
    const QImage picture =
        vornCommunityPicture(following ? QStringLiteral("Card_Unfollow") : QStringLiteral("Card_Follow"));
    mFollowButton->setIcon(QPixmap::fromImage(picture));
    mFollowButton->setProperty("tag", following ? 1 : 0);
    mFollowButton->show();
}

void CommunityDetailsMenuViewController::reloadCommunityTableView()
{
    mCounts->setText(QStringLiteral("%1 %2   %3 comments")
                         .arg(likeCount)
                         .arg(isLiked ? QStringLiteral("likes, yours too") : QStringLiteral("likes"))
                         .arg(commentCount));
}

void CommunityDetailsMenuViewController::editModel()
{
    VornDetailsViewController* card = detailsDelegate();
    if (!card)
        return;
    vxMarketplace& client = vxMarketplace::sharedInstance();
    client.setDelegate(card->marketplaceDelegate());
    client.getDownloadServer();
}

// The browser searches the community for the tag once the card has gone.
void CommunityDetailsMenuViewController::tagTapped(const QString& tag)
{
    VornDetailsViewController* card = detailsDelegate();
    DetailsViewManagerDelegate* presenter = card ? card->detailsRootDelegate() : nullptr;
    if (!presenter)
        return;
    presenter->hideDetails(card, DetailsViewController::TagSearch, [presenter, tag] {
        if (auto* browser = dynamic_cast<DashboardViewController*>(presenter)) {
            browser->projectsSearchBar()->setText(tag);
            emit browser->projectsSearchBar()->returnPressed();
        }
    });
}

void CommunityDetailsMenuViewController::followTapped()
{
    VornDetailsViewController* card = detailsDelegate();
    if (!card)
        return;
    const qint64 artist = card->cloudAsset().artistId().value_or(QString()).toLongLong();
    const bool follow = mFollowButton->property("tag").toInt() == 0;
    QPointer<CommunityDetailsMenuViewController> menu(this);
    const auto done = [menu, follow](const QVariant&, const scpMarketplaceRequest::Error& error) {
        if (!menu || !menu->detailsDelegate())
            return;
        if (!error)
            menu->setFollowing(follow);
        else if (error->code != vxMarketplaceError::Busy)
            menu->detailsDelegate()->handleMarketplaceError(*error);
    };
    const auto request = follow ? scpMarketplaceFollowUnfollowMember::followMember(artist, done)
                                : scpMarketplaceFollowUnfollowMember::unfollowMember(artist, done);
    request->start();
}
