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
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QVariant>

#include <memory>

namespace {

constexpr QSize detailsCardSize(720, 520);
constexpr QRect detailsPicture(24, 96, 400, 400);

QPushButton* detailsMenuButton(const QString& title, QWidget* parent)
{
    auto* button = new QPushButton(title, parent);
    button->setObjectName(title);
    button->setFixedSize(248, 48);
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

VornDetailsViewController::VornDetailsViewController(ProjectLauncherDelegate& detailsRootDelegate, QWidget* parent)
    : scpProjectCard(parent), mDetailsRootDelegate(detailsRootDelegate),
      mTitle(new QLabel(QStringLiteral("Vexling"), this)), mDate(new QLabel(this)), mMenu(new QWidget(this))
{
    setFixedSize(detailsCardSize);
    mTitle->setGeometry(24, 20, 672, 36);
    mTitle->setStyleSheet(QStringLiteral("color: white; font-size: 26px; font-weight: bold"));
    mDate->setGeometry(24, 56, 672, 24);
    uiComponentStyle::decorateLabelText(*mDate, 1);

    auto* column = new QVBoxLayout(mMenu);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    const std::pair<const char*, void (VornDetailsViewController::*)()> actions[] = {
        {"Continue Editing", &VornDetailsViewController::continueEditing},
        {"My Projects", &VornDetailsViewController::showProjects},
        {"New Vexling from Skeleton", &VornDetailsViewController::modelFromSkeleton},
        {"Export", &VornDetailsViewController::exportProject},
    };
    for (const auto& [title, action] : actions) {
        QPushButton* button = detailsMenuButton(QString::fromLatin1(title), mMenu);
        connect(button, &QPushButton::clicked, this, [this, action = action] { (this->*action)(); });
        column->addWidget(button);
    }
    column->addStretch();
    mMenu->setGeometry(448, 96, 248, 400);
    mMenu->hide();
}

void VornDetailsViewController::setAsset(const scpLocalAsset& asset)
{
    mAsset = asset;
}

void VornDetailsViewController::prepareLocalView()
{
    mDate->setText(detailsDateText(mAsset.filename()));
}

QRect VornDetailsViewController::pictureFrame() const
{
    return detailsPicture;
}

void VornDetailsViewController::setVornDetailsState(State state)
{
    mMenu->setVisible(state == LocalProjectMenu);
}

void VornDetailsViewController::handleTapInOverlay()
{
    continueEditing();
}

void VornDetailsViewController::removeDetailsSubviewController()
{
    mMenu->hide();
}

void VornDetailsViewController::continueEditing()
{
    mDetailsRootDelegate.hideDetails(this, 0, {});
}

// The browser lists the project as it stands now.
void VornDetailsViewController::showProjects()
{
    ProjectLauncherDelegate& launcher = mDetailsRootDelegate;
    launcher.hideDetails(this, 0, [&launcher] {
        launcher.saveFile();
        launcher.showDashboard();
    });
}

void VornDetailsViewController::modelFromSkeleton()
{
    akNotificationCenter::defaultCenter().post(QStringLiteral("RemoveNotificatonObserversForCurrentTab"));
    ProjectLauncherDelegate& launcher = mDetailsRootDelegate;
    launcher.saveFile();
    // The revert works on a copy, so the stored project stays as it is. The
    // copy lies in a folder of its own that only the user may enter: a name
    // anyone could foresee in the shared temporary folder could be taken
    // first, with another file or a link.
    const QString name = mAsset.filename();
    auto folder = std::make_shared<QTemporaryDir>(QDir::temp().filePath(QStringLiteral("PlasmorRevert-XXXXXX")));
    const QString copy = folder->filePath(name);
    if (name.isEmpty() || !folder->isValid() || !QFile::copy(FileIO::getPathInDir(FileIO::FormFolder, name), copy)) {
        launcher.hideDetails(this, 0, {});
        return;
    }
    launcher.hideDetails(this, 0, [&launcher, name, copy, folder] {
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

void VornDetailsViewController::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0, 0, 0, 160), 1));
    painter.setBrush(QColor(46, 47, 52, 240));
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
    painter.setBrush(QColor(24, 24, 26));
    painter.drawRoundedRect(QRectF(detailsPicture).adjusted(-2, -2, 2, 2), 6, 6);
}
