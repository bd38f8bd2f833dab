#include "Apps/Plasmor/Qt/vorn-ui/VornDetailsViewController.h"

#include "Apps/Plasmor/Qt/ProjectLauncherDelegate.h"
#include "Apps/Plasmor/Qt/analytics/AnalyticsEvent.h"
#include "Apps/Plasmor/Qt/scpAppDelegate.h"
#include "Apps/Plasmor/Qt/ui/FileIO.h"
#include "Components/Qt/Utilities/uiApplicationUtilities.h"
#include "Components/Qt/Utilities/uiComponentStyle.h"
#include "Framework/Platform/Bridge/akAsyncOperation.h"
#include "Framework/Platform/Bridge/akNotificationCenter.h"
#include "Framework/Platform/Bridge/akProgress.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QVariant>

#include <memory>

namespace {

QPushButton* detailsMenuButton(const QString& title, QWidget* parent)
{
    auto* button = new QPushButton(title, parent);
    button->setObjectName(title);
    button->setFixedSize(220, 44);
    button->setFocusPolicy(Qt::NoFocus);
    button->setStyleSheet(QStringLiteral("QPushButton { color: white; border: 1px solid #1b1c1f; border-radius: 8px;"
                                         " background: #3a3b40; } QPushButton:pressed { background: #2c6ad8; }"));
    uiComponentStyle::decorateButtonText(*button, 1);
    return button;
}

// Project files are named by the time they were made: "20261213213230+0100"
// reads as that date; another name is shown as it stands.
QString detailsDateText(const QString& filename)
{
    const QString stem = QFileInfo(filename).completeBaseName();
    const QDateTime made = QDateTime::fromString(stem.left(14), QStringLiteral("yyyyMMddHHmmss"));
    return made.isValid() ? QLocale().toString(made, QLocale::LongFormat) : stem;
}

}  // namespace

VornDetailsViewController::VornDetailsViewController(ProjectLauncherDelegate& launcher, QWidget* parent)
    : scpProjectCard(parent), mLauncher(launcher), mTitle(new QLabel(QStringLiteral("Vexling"), rightSideContainerView())),
      mDate(new QLabel(rightSideContainerView())), mMenu(new QWidget(rightSideContainerView()))
{
    setDetailsRootDelegate(&launcher);
    connect(leftSideOverlayButton(), &QPushButton::clicked, this, [this] { handleTapOnAssetImage(); });
    const int width = rightSideContainerView()->width();
    mTitle->setGeometry(16, 16, width - 32, 32);
    mTitle->setStyleSheet(QStringLiteral("color: white; font-size: 24px; font-weight: bold"));
    mDate->setGeometry(16, 48, width - 32, 24);
    uiComponentStyle::decorateLabelText(*mDate, 2);

    auto* column = new QVBoxLayout(mMenu);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    const std::pair<const char*, void (VornDetailsViewController::*)()> actions[] = {
        {"Continue Editing", &VornDetailsViewController::continueEditing},
        {"My Projects", &VornDetailsViewController::showProjects},
        {"New Vexling from Skeleton", &VornDetailsViewController::modelFromSkeleton},
        {"Export", &VornDetailsViewController::exportProject},
    };
    for (const auto& [title, action] : actions) {
        QPushButton* button = detailsMenuButton(QString::fromLatin1(title), mMenu);
        connect(button, &QPushButton::clicked, this, [this, action = action] { (this->*action)(); });
        column->addWidget(button, 0, Qt::AlignHCenter);
    }
    column->addStretch();
    mMenu->setGeometry(0, 88, width, rightSideContainerView()->height() - 88);
    mMenu->hide();
}

void VornDetailsViewController::setAsset(const scpLocalAsset& asset)
{
    mAsset = asset;
}

void VornDetailsViewController::prepareLocalView()
{
    mDate->setText(detailsDateText(mAsset.filename()));
    // Over the workspace its live view covers the picture.
    leftSideImageView()->setPixmap(QPixmap::fromImage(scpAppDelegate::extractThumbnailFromFilePath(mAsset.filename())));
}

QRect VornDetailsViewController::pictureFrame() const
{
    return QRect(leftSideImageView()->mapTo(this, QPoint()), leftSideImageView()->size());
}

void VornDetailsViewController::setVornDetailsState(State state)
{
    mState = state;
    mMenu->show();
}

void VornDetailsViewController::handleTapOnAssetImage()
{
    continueEditing();
}

void VornDetailsViewController::removeDetailsSubviewController()
{
    mMenu->hide();
}

void VornDetailsViewController::continueEditing()
{
    if (mState == BrowserLocalProjectMenu)
        mLauncher.loadExistingProject(mAsset);
    else
        mLauncher.hideDetails(this, OpenProject, {});
}

// The browser lists the project as it stands now.
void VornDetailsViewController::showProjects()
{
    ProjectLauncherDelegate& launcher = mLauncher;
    if (mState == BrowserLocalProjectMenu) {
        launcher.hideDetails(this, ReturnToBrowserWithoutSaving, {});
        return;
    }
    launcher.hideDetails(this, ReturnToBrowserSaving, [&launcher] {
        launcher.saveFile();
        launcher.showDashboard();
    });
}

void VornDetailsViewController::modelFromSkeleton()
{
    akNotificationCenter::defaultCenter().post(QStringLiteral("RemoveNotificatonObserversForCurrentTab"));
    ProjectLauncherDelegate& launcher = mLauncher;
    launcher.saveFile();
    // The revert works on a copy, so the stored project stays as it is. The
    // copy lies in a folder of its own that only the user may enter: a name
    // anyone could foresee in the shared temporary folder could be taken
    // first, with another file or a link.
    const QString name = mAsset.filename();
    auto folder = std::make_shared<QTemporaryDir>(QDir::temp().filePath(QStringLiteral("PlasmorRevert-XXXXXX")));
    const QString copy = folder->filePath(name);
    if (name.isEmpty() || !folder->isValid() || !QFile::copy(FileIO::getPathInDir(FileIO::FormFolder, name), copy)) {
        launcher.hideDetails(this, OpenProject, {});
        return;
    }
    launcher.hideDetails(this, OpenProject, [&launcher, name, copy, folder] {
        launcher.loadProjectForSkeletonRevert(scpLocalAsset(name), copy);
        folder->remove();
    });
}

void VornDetailsViewController::exportProject()
{
    scpAppDelegate* app = scpAppDelegate::appDelegate();
    const QString downloads = uiApplicationUtilities::downloadDirectory();
    if (!app || downloads.isEmpty()) {
        exportZipFailed(false);
        return;
    }
    const QString stem = QFileInfo(mAsset.filename()).completeBaseName();
    const QString finalPath =
        QDir(downloads).filePath((stem.isEmpty() ? QStringLiteral("Vexling") : stem) + QStringLiteral(".zip"));
    // Written in place: the archive is built beside its destination and
    // renamed over it whole, which no other file system can hinder, and what
    // a killed export left is found again by the next one to the same place.
    const std::shared_ptr<akAsyncOperation> operation = scpExportObj(QString(), finalPath, finalPath, false, this);
    if (!operation) {
        exportZipFailed(false);
        return;
    }
    operation->progress().addClient(
        [app](const QVariant& value) {
            if (value.typeId() != QMetaType::QString)
                app->updateAlertOverlayProgress(float(value.toDouble()));
        },
        {});
    std::weak_ptr<akAsyncOperation> weak = operation;
    app->showAlertOverlay(QStringLiteral("Exporting..."), false, true, window()->rect(), true, [weak] {
        if (const std::shared_ptr<akAsyncOperation> running = weak.lock())
            running->progress().cancel();
    });
}

void VornDetailsViewController::exportZipSavediTunes(const QString& path)
{
    AnalyticsEvent::sendExportedMesh();
    if (scpAppDelegate* app = scpAppDelegate::appDelegate())
        app->dismissAlertOverlay(QStringLiteral("Exported to\n%1").arg(QDir::toNativeSeparators(path)), 2.0);
}

void VornDetailsViewController::exportZipFailed(bool cancelled)
{
    scpAppDelegate* app = scpAppDelegate::appDelegate();
    if (!app)
        return;
    if (!app->alertOverlay())
        app->showAlertOverlay(QString(), false, false, window()->rect(), true);
    app->dismissAlertOverlay(cancelled ? QStringLiteral("Export cancelled") : QStringLiteral("Export failed"), 1.0);
}
