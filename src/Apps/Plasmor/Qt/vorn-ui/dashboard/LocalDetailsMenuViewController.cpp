#include "Apps/Plasmor/Qt/vorn-ui/dashboard/LocalDetailsMenuViewController.h"

#include "Apps/Plasmor/Qt/ProjectLauncherDelegate.h"
#include "Apps/Plasmor/Qt/vorn-ui/VornDetailsViewController.h"
#include "Components/Qt/MarketPlace/vxMarketplace.h"
#include "Components/Qt/Utilities/uiComponentStyle.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Project files are named by the time they were made: "20261213213230+0100"
// reads as that date; another name is shown as it stands.
QString detailsDateText(const QString& filename)
{
    const QString stem = QFileInfo(filename).completeBaseName();
    const QDateTime made = QDateTime::fromString(stem.left(14), QStringLiteral("yyyyMMddHHmmss"));
    return made.isValid() ? QLocale().toString(made, QLocale::LongFormat) : stem;
}

}  // namespace

LocalDetailsMenuViewController::LocalDetailsMenuViewController(VornDetailsViewController& card)
    : VornDetailsPanel(card), mLocalTableView(new QWidget(this)), mMyCornerFullImageView(new QLabel(this))
{
    auto* title = new QLabel(QStringLiteral("Vexling"), this);
    title->setGeometry(16, 16, width() - 32, 32);
    title->setStyleSheet(QStringLiteral("color: white; font-size: 24px; font-weight: bold"));
    auto* date = new QLabel(detailsDateText(card.localAsset().filename()), this);
    date->setGeometry(16, 48, width() - 32, 24);
    uiComponentStyle::decorateLabelText(*date, 2);
    mMyCornerFullImageView->setGeometry(16, 80, width() - 32, 180);
    mMyCornerFullImageView->setAlignment(Qt::AlignCenter);
    mMyCornerFullImageView->hide();
    auto* column = new QVBoxLayout(mLocalTableView);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    column->addStretch();
    mLocalTableView->setGeometry(0, 88, width(), height() - 88);
    setLocalMenuOptions();
}

void LocalDetailsMenuViewController::addEntry(const QString& title, std::function<void()> action)
{
    auto* button = new QPushButton(title, mLocalTableView);
    button->setObjectName(title);
    button->setFixedSize(260, 44);
    button->setFocusPolicy(Qt::NoFocus);
    button->setStyleSheet(QStringLiteral("QPushButton { color: white; border: 1px solid #1b1c1f; border-radius: 8px;"
                                         " background: #3a3b40; } QPushButton:pressed { background: #2c6ad8; }"));
    uiComponentStyle::decorateButtonText(*button, 1);
    // The menu takes no touches while an entry runs; the card gives them
    // back when the entry ends with the card still open.
    connect(button, &QPushButton::clicked, this, [this, action = std::move(action)] {
        mLocalTableView->setEnabled(false);
        action();
    });
    auto* column = static_cast<QVBoxLayout*>(mLocalTableView->layout());
    column->insertWidget(column->count() - 1, button, 0, Qt::AlignHCenter);
    mEntries.append(button);
}

void LocalDetailsMenuViewController::setLocalMenuOptions()
{
    qDeleteAll(mEntries);
    mEntries.clear();
    mLocalTableView->setEnabled(true);
    VornDetailsViewController* card = detailsDelegate();
    if (!card)
        return;
    QPointer<VornDetailsViewController> to(card);
    // Every entry acts on the card, which may have gone meanwhile.
    const auto on = [to](auto act) {
        return [to, act] {
            if (to)
                act(*to);
        };
    };
    const auto share = on([](VornDetailsViewController& c) { c.setVornDetailsState(scpProjectCard::UploadForm); });
    const auto toCloud = on([](VornDetailsViewController& c) { c.upload(false); });
    const auto exportMesh =
        on([](VornDetailsViewController& c) { c.setVornDetailsState(scpProjectCard::MeshExport); });
    const auto fromSkeleton = on([](VornDetailsViewController& c) { c.modelFromSkeleton(); });
    switch (card->getVornDetailsState()) {
    case scpProjectCard::BrowserLocalProjectMenu:
        addEntry(QStringLiteral("Open"), [this] { editModel(); });
        addEntry(QStringLiteral("New Vexling from Skeleton"), fromSkeleton);
        addEntry(QStringLiteral("Share with the Community"), share);
        addEntry(QStringLiteral("Export to Cloud"), toCloud);
        addEntry(QStringLiteral("Export Mesh"), exportMesh);
        break;
    case scpProjectCard::LocalProjectMenu:
        addEntry(QStringLiteral("New Vexling from Skeleton"), fromSkeleton);
        addEntry(QStringLiteral("Share with the Community"), share);
        addEntry(QStringLiteral("Export to Cloud"), toCloud);
        addEntry(QStringLiteral("Export Mesh"), exportMesh);
        addEntry(QStringLiteral("Go to My Projects"), on([](VornDetailsViewController& c) { c.returnToGallery(); }));
        addEntry(QStringLiteral("Go to My Projects Without Saving"),
                 on([](VornDetailsViewController& c) { c.returnToGalleryNoSave(); }));
        break;
    case scpProjectCard::MyCornerMenu:
        addEntry(QStringLiteral("Download and Open"), [this] { editModel(); });
        break;
    default:
        break;
    }
    mMyCornerFullImageView->setVisible(card->getVornDetailsState() == scpProjectCard::MyCornerMenu);
}

void LocalDetailsMenuViewController::editModel()
{
    VornDetailsViewController* card = detailsDelegate();
    if (!card)
        return;
    if (card->asset().assetType() == DashboardAsset::Local) {
        // A failed open leaves the card up; the launcher has said why.
        if (!card->launcher().loadExistingProject(card->localAsset()))
            mLocalTableView->setEnabled(true);
        return;
    }
    vxMarketplace& client = vxMarketplace::sharedInstance();
    client.setDelegate(card->marketplaceDelegate());
    client.getDownloadServer();
}
