#include "Apps/Plasmor/Qt/scpExportObj.h"

#include "Apps/Plasmor/Qt/scpAppDelegate.h"
#include "Framework/Platform/Bridge/akAsyncOperation.h"
#include "Framework/Platform/Bridge/akContext.h"
#include "Framework/Platform/Bridge/akProgress.h"
#include "Framework/Platform/Bridge/akTemporaryObjects.h"

#include <QDebug>
#include <QFile>
#include <QPointer>
#include <QVariant>

#include <cstdio>

namespace {

// The archive takes the final place in one rename, so the file there is
// either the previous archive or the new one, never neither.
bool scpMoveArchive(const QString& exportPath, const QString& finalPath)
{
    if (std::rename(QFile::encodeName(exportPath).constData(), QFile::encodeName(finalPath).constData()) == 0)
        return true;
    qWarning() << "The exported archive could not be moved to" << finalPath;
    return false;
}

}  // namespace

std::shared_ptr<akAsyncOperation> scpExportObj(const QString& projectPath, const QString& exportPath,
                                               const QString& finalPath, bool byMail, QObject* delegate,
                                               QString* whyNot)
{
    scpAppDelegate& app = *scpAppDelegate::appDelegate();
    app.saveTemporaryFile();
    // The name the parked document goes back to: opening the stored project
    // records that one as current.
    const QString parkedName = app.getCurrentDocumentFilename();
    const bool exportsStored = !projectPath.isEmpty();
    // A stored project that does not open leaves a new document in its
    // place, which is not the project to export.
    const bool opened = !exportsStored || app.openDocumentWithFilename(projectPath);

    auto reopenParked = [&app, exportsStored, parkedName] {
        if (exportsStored) {
            app.setCurrentDocumentFilename(parkedName);
            app.reopenParkedDocument();
        }
        app.clearTemporaryFile();
    };

    // With a final place the export's file is scratch, made empty by the
    // caller: an export that ends anywhere else leaves nothing there.
    const bool scratch = !finalPath.isEmpty() && finalPath != exportPath;
    auto discardScratch = [scratch, exportPath] {
        if (scratch)
            QFile::remove(exportPath);
    };

    // An archive without the paint still to be read back would not be the figure shown.
    const std::shared_ptr<akAsyncOperation> operation =
        opened && app.commitUnreadPaint() ? akTemporaryObjects::callForAsyncOperation(
                                                akContext::Const, QStringLiteral("sculptExportObjAsync"), {exportPath})
                                          : nullptr;
    if (!operation) {
        discardScratch();
        reopenParked();
        if (whyNot && !opened)
            *whyNot = QStringLiteral("The document could not be loaded");
        return nullptr;
    }

    std::weak_ptr<akAsyncOperation> weak = operation;
    QPointer<QObject> told(delegate);
    operation->startWithFinalizer([weak, told, exportPath, finalPath, byMail, reopenParked, discardScratch, &app] {
        const std::shared_ptr<akAsyncOperation> finished = weak.lock();
        if (!finished)
            return;
        app.updateAlertOverlayCancelAvailability(false);
        // A failed export leaves the previous archive, and so does a cancel,
        // even one that came once the archive was written.
        const bool written = finished->finalizeOp().toBool();
        const bool cancelled = finished->progress().wasCancelled();
        auto* listener = dynamic_cast<scpExportObjDelegate*>(told.data());
        if (!written || cancelled) {
            discardScratch();
            if (listener)
                listener->exportZipFailed(cancelled);
        } else if (!finalPath.isEmpty()) {
            if (finalPath != exportPath && !scpMoveArchive(exportPath, finalPath)) {
                discardScratch();
                if (listener)
                    listener->exportZipFailed(false);
            } else if (listener) {
                if (byMail)
                    listener->exportZipSavedEmail(finalPath);
                else
                    listener->exportZipSavediTunes(finalPath);
            }
        }
        reopenParked();
    });
    return operation;
}
