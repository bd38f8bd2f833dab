// scpExportObj, a project exported as a zip archive of mesh, material and
// texture files.
#pragma once

#include <QString>

#include <memory>

class QObject;
class akAsyncOperation;

/// What the export tells its caller, which answers the messages it wants.
class scpExportObjDelegate {
public:
    virtual ~scpExportObjDelegate() = default;
    virtual void exportZipSavedEmail(const QString&) {}
    virtual void exportZipSavediTunes(const QString&) {}
    /// The archive was not written (cancelled or failed): nothing was moved.
    virtual void exportZipFailed(bool /*cancelled*/) {}
};

/// Exports the open document (empty `projectPath`) or the stored project at
/// `projectPath` in the background into `exportPath`. The open document is
/// parked in the temporary project file meanwhile and, for a stored project,
/// reopened afterwards under its own name and modified state. A written
/// archive then replaces the file at `finalPath` in one step (empty: it
/// stays at `exportPath`; the same path: it is in place already, as the
/// export replaces its file whole) and the delegate hears of it, `byMail`
/// choosing the message; an export that wrote nothing, or was cancelled,
/// leaves `finalPath` as it was and says so. With a final place elsewhere,
/// `exportPath` is the export's scratch file, removed unless the archive
/// moved out of it.
/// `delegate`, a QObject that may also be an scpExportObjDelegate, is told
/// only while it exists.
///
/// Answers the started operation, whose progress the caller follows and
/// cancels, or null when none could start: also while paint of the open
/// document cannot be read back, and for a stored project that does not
/// open (a damaged file), whose new document in its place is not exported;
/// that one is told to the user in `whyNot`, when given. Main thread only;
/// the caller leaves the current document alone until the operation
/// completes.
std::shared_ptr<akAsyncOperation> scpExportObj(const QString& projectPath, const QString& exportPath,
                                               const QString& finalPath, bool byMail, QObject* delegate,
                                               QString* whyNot = nullptr);
