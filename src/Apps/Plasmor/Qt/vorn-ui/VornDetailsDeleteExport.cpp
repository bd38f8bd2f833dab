// The card's delete button, deleting its item, and exporting the project's
// sculpt mesh as a zip archive.
#include "Apps/Plasmor/Qt/ProjectLauncherDelegate.h"
#include "Apps/Plasmor/Qt/analytics/AnalyticsEvent.h"
#include "Apps/Plasmor/Qt/community/scpMarketplaceAssetRequests.h"
#include "Apps/Plasmor/Qt/scpAppDelegate.h"
#include "Apps/Plasmor/Qt/scpMainViewController.h"
#include "Apps/Plasmor/Qt/ui/FileIO.h"
#include "Apps/Plasmor/Qt/vorn-ui/VornDashboardViewController.h"
#include "Apps/Plasmor/Qt/vorn-ui/VornDetailsViewController.h"
#include "Apps/Plasmor/Qt/vorn-ui/dashboard/DetailsExportMeshViewController.h"
#include "Apps/Plasmor/Qt/vorn-ui/dashboard/VornDetailsPanel.h"
#include "Apps/Plasmor/Qt/vorn-ui/dashboard/VornPrintOrderPanel.h"
#include "Components/Qt/OverlayView/AlertOverlay.h"
#include "Components/Qt/OverlayView/BlockAlertView.h"
#include "Framework/Platform/Bridge/akAsyncOperation.h"
#include "Framework/Platform/Bridge/akProgress.h"
#include "Framework/Platform/Bridge/akString.h"
#include "Zuvoroda/Screens/DetailsZuvorodaViewController.h"

#include <QDir>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

namespace {

constexpr QSize deleteButtonSize{44, 44};
const QString exportFailure = QStringLiteral("The mesh could not be exported.");

// "Card_Icon_Delete.png": a white bin on a dark red disc.
QIcon deleteIcon(qreal pixelRatio)
{
    QImage picture(deleteButtonSize * pixelRatio, QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(pixelRatio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(168, 32, 36, 230));
    painter.drawEllipse(QRectF(6, 6, 32, 32));
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(QRectF(14, 14, 16, 3), 1, 1);
    painter.drawRect(QRectF(19, 12, 6, 2));
    QPainterPath bin;
    bin.moveTo(15.5, 18.5);
    bin.lineTo(28.5, 18.5);
    bin.lineTo(27, 31);
    bin.lineTo(17, 31);
    bin.closeSubpath();
    painter.drawPath(bin);
    return QIcon(QPixmap::fromImage(picture));
}

// Where the message overlay of a long operation stands: over the whole workspace.
QRect workspaceFrame(const QWidget& card)
{
    const scpAppDelegate* app = scpAppDelegate::appDelegate();
    return app && app->mainVC() ? app->mainVC()->geometry() : card.window()->rect();
}

}  // namespace

void VornDetailsViewController::prepareOverlayButton()
{
    delete mDeleteButton;
    auto* button = new QPushButton(this);
    button->setObjectName(QStringLiteral("Card_Icon_Delete.png"));
    button->setFlat(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: none; }"));
    button->setIcon(deleteIcon(devicePixelRatioF()));
    button->setIconSize(deleteButtonSize);
    const QRect picture(leftSideImageView()->mapTo(this, QPoint()), leftSideImageView()->size());
    button->setGeometry(
        QRect(QPoint(picture.left(), picture.bottom() + 1 - deleteButtonSize.height()), deleteButtonSize));
    connect(button, &QPushButton::clicked, this, [this] { deleteAssetConfirm(); });
    button->show();
    button->raise();
    mDeleteButton = button;
    updatePictureMask();
}

void VornDetailsViewController::deleteAssetConfirm()
{
    // The alert goes with the card, so its answer always finds it.
    showBlockAlertView(this, QStringLiteral("Confirm Action"),
                       QStringLiteral("Are you sure you want to delete this vexling?"), QStringLiteral("Cancel"), {},
                       QStringLiteral("Delete"), [this] { deleteAsset(); });
}

void VornDetailsViewController::deleteAsset()
{
    DetailsViewManagerDelegate* root = detailsRootDelegate();
    if (mVornDetailsState != CommunityMenu && mVornDetailsState != MyCornerMenu) {
        FileIO::deleteFileinDir(FileIO::FormFolder, mLocalAsset.filename());
        setRefreshOnClose(true);
        if (root)
            root->hideDetails(this, ProjectDeleted, {});
        return;
    }
    const std::optional<qint64> assetId = mCloudAsset.assetId();
    if (!assetId)
        return;
    auto* browser = dynamic_cast<VornDashboardViewController*>(root);
    // The browser stops showing it at once, and also when the service refuses.
    if (browser)
        browser->blackListedDeletedAssets().append(*assetId);
    QPointer<VornDetailsViewController> self(this);
    QPointer<VornDashboardViewController> shownBy(browser);
    scpMarketplaceDeleteAsset::deleteAssetById(*assetId, [self, shownBy](const scpMarketplaceRequest::Error& error) {
        if (scpAppDelegate* app = scpAppDelegate::appDelegate())
            app->dismissAlertOverlay(QString(), 0.5);
        if (!self)
            return;
        if (error) {
            showBlockAlertView(self, QStringLiteral("Error"),
                               QStringLiteral("Could not delete your model from the cloud at this time. Please try "
                                              "again later."),
                               QStringLiteral("OK"));
            return;
        }
        if (DetailsViewManagerDelegate* root = self->detailsRootDelegate())
            root->hideDetails(self, ProjectDeleted, [shownBy] {
                if (shownBy)
                    shownBy->refreshOnlineAssets();
            });
    })->start();
}

void VornDetailsViewController::exportMeshWithFileName(const QString& fileName, bool viaEmail)
{
    scpAppDelegate* app = scpAppDelegate::appDelegate();
    if (!app)
        return;
    // The open document, unless the browser shows a stored project.
    QString source;
    if (dynamic_cast<DashboardViewController*>(detailsRootDelegate()))
        source = FileIO::getPathInDir(FileIO::FormFolder, mLocalAsset.filename());
    // A typed name names a file of the temporary folder, never a folder. The
    // print order's archive goes to its own folder, which no one else can
    // enter to swap what is uploaded.
    const bool plainName = DetailsExportMeshViewController::fileNameProblem(fileName).isEmpty();
    QString result = plainName ? QDir::temp().filePath(fileName) : QString();
    if (mVornDetailsState == PrintOrder)
        result = plainName && !DetailsZuvorodaViewController::zuvorodaExportFolder().isEmpty()
                     ? QDir(DetailsZuvorodaViewController::zuvorodaExportFolder()).filePath(fileName)
                     : QString();

    QPointer<VornDetailsViewController> self(this);
    const QString message = viaEmail                          ? QStringLiteral("Preparing mesh for Email")
                            : mVornDetailsState == PrintOrder ? QStringLiteral("Preparing Vexling")
                                                              : QStringLiteral("Saving mesh to Downloads");
    app->showAlertOverlay(message, false, true, workspaceFrame(*this), true, [self] {
        if (self && self->mExportOperation)
            self->mExportOperation->progress().cancel();
    });
    mExportOperation.reset();
    performBlockAfterDelay(
        this, [this, source, result, viaEmail] { startExport(source, result, viaEmail); }, 0.1);
}

// The job's end reaches the card through the export's own report, which
// comes once the archive has moved to its place: whoever reads it on the
// done notice finds it there.
void VornDetailsViewController::startExport(const QString& source, const QString& result, bool viaEmail)
{
    // The archive is written to a fresh temporary file, then moved to its place.
    QString whyNot = exportFailure;
    mExportOperation =
        result.isEmpty() ? nullptr : scpExportObj(source, createTmpFilename(), result, viaEmail, this, &whyNot);
    if (!mExportOperation) {
        // No job, so no notice would ever end the overlay.
        exportFailed(whyNot);
        return;
    }
    QPointer<VornDetailsViewController> self(this);
    mExportOperation->progress().addClient(
        [self](const QVariant& value) {
            if (self)
                self->onUpdateExportMesh(value);
        },
        {});
}

void VornDetailsViewController::onUpdateExportMesh(const QVariant& value)
{
    scpAppDelegate* app = scpAppDelegate::appDelegate();
    const int type = value.typeId();
    const bool number = type == QMetaType::Double || type == QMetaType::Float || type == QMetaType::Int ||
                        type == QMetaType::LongLong || type == QMetaType::UInt || type == QMetaType::ULongLong;
    if (!app || !number)
        return;
    const double progress = value.toDouble();
    if (QString::asprintf("%.1f", progress) == QString::asprintf("%.1f", double(app->getAlertOverlayProgress())))
        return;
    app->updateAlertOverlayProgress(float(mVornDetailsState == PrintOrder ? progress / 2 : progress));
}

void VornDetailsViewController::onDoneExportMesh(const QVariant& cancelled, std::function<void()> then)
{
    mExportOperation.reset();
    scpAppDelegate* app = scpAppDelegate::appDelegate();
    if (!app) {
        if (then)
            then();
        return;
    }
    const bool wasCancelled = cancelled.typeId() == QMetaType::Bool && cancelled.toBool();
    if (wasCancelled) {
        app->dismissAlertOverlay(mVornDetailsState == PrintOrder ? QStringLiteral("Upload process cancelled")
                                                                 : QStringLiteral("Export cancelled"),
                                 1.0);
        return;
    }
    // The print order uploads the archive under the same overlay.
    if (mVornDetailsState == PrintOrder) {
        if (then)
            then();
        if (auto* print = dynamic_cast<VornPrintOrderPanel*>(mChildVCForDetails.data()))
            print->printPanel().performZuvorodaUploadProcess();
        return;
    }
    AnalyticsEvent::sendExportedMesh();
    app->dismissAlertOverlay(QStringLiteral("Export finished"), 1.0, std::move(then));
}

void VornDetailsViewController::exportZipSavedEmail(const QString& path)
{
    deliverExport([path](scpExportObjDelegate& panel) { panel.exportZipSavedEmail(path); });
}

void VornDetailsViewController::exportZipSavediTunes(const QString& path)
{
    deliverExport([path](scpExportObjDelegate& panel) { panel.exportZipSavediTunes(path); });
}

// To the panel shown as the export ended, while the card still shows it.
void VornDetailsViewController::deliverExport(std::function<void(scpExportObjDelegate&)> deliver)
{
    QPointer<VornDetailsViewController> self(this);
    QPointer<VornDetailsPanel> panel = mChildVCForDetails;
    onDoneExportMesh(false, [self, panel, deliver = std::move(deliver)] {
        auto* shown = dynamic_cast<scpExportObjDelegate*>(panel.data());
        if (self && shown && self->mChildVCForDetails == panel)
            deliver(*shown);
    });
}

void VornDetailsViewController::exportZipFailed(bool cancelled)
{
    if (cancelled) {
        onDoneExportMesh(true);
        return;
    }
    mExportOperation.reset();
    exportFailed(exportFailure);
}

// Told in a box of its own, which stays until the user has read it.
void VornDetailsViewController::exportFailed(const QString& why)
{
    if (scpAppDelegate* app = scpAppDelegate::appDelegate())
        app->dismissAlertOverlay(QString(), 0);
    showBlockAlertView(this, QStringLiteral("Export failed"), why, QStringLiteral("OK"));
}
