// DetailsExportMeshViewController, the project card's panel that exports the
// project's mesh as a zip archive, to the mail program or to the user's
// shared documents.
#pragma once

#include "Apps/Plasmor/Qt/scpExportObj.h"
#include "Apps/Plasmor/Qt/vorn-ui/dashboard/VornDetailsPanel.h"

#include <array>

class DetailsViewCell;
class QAbstractButton;
class QLabel;
class QLineEdit;
class QPushButton;
class VornResizableImageView;

/// A file name and two rows: "Email File" and "Save to Downloads". A row tap
/// has the card export the project under the typed name; the finished
/// archive comes back to the panel, which mails it or moves it into the
/// user's Downloads folder (the desktop's, $XDG_DOWNLOAD_DIR, made when
/// missing) as "<name without extension>.zip", asking before it replaces a
/// file there, and says where it put it.
///
/// A name is a plain file name: empty, "." and "..", or one holding a path
/// separator, is refused in place with a message, so the archive never
/// leaves its folder. A move that fails says so and leaves the archive
/// where it was. The panel's way back reads "Cancel" until an archive has
/// been delivered, "Done" from then on. Main thread only.
class DetailsExportMeshViewController : public VornDetailsPanel, public scpExportObjDelegate {
public:
    enum Row { EmailFileRow = 0, SendToITunesRow = 1, RowCount = 2 };
    static constexpr int rowHeight = 64;

    explicit DetailsExportMeshViewController(VornDetailsViewController& card);

    QLineEdit* exportFileName() const { return mExportFileName; }
    VornResizableImageView* exportFileNameBackground() const { return mExportFileNameBackground; }
    QLabel* exportMeshHeader() const { return mExportMeshHeader; }
    /// Why the typed name was refused; hidden while there is nothing to say.
    QLabel* nameMessage() const { return mNameMessage; }
    DetailsViewCell* cellForRow(int row) const { return mCells.at(row); }
    /// The help button of the "Save to Downloads" row.
    QAbstractButton* helpButton() const { return mHelpButton; }
    /// The way back to the card's menu.
    QPushButton* cancelButton() const { return mCancelButton; }

    /// What is wrong with `name` as the archive's file name; empty when it
    /// is a plain file name.
    static QString fileNameProblem(const QString& name);
    /// The name the archive at `path` is delivered under: its last path
    /// component without its extension, then ".zip".
    static QString archiveName(const QString& path);

    void didSelectRow(int row);
    void exportMeshCancel();
    void iTunesHelpTapped();

    void exportZipSavediTunes(const QString& path) override;
    void exportZipSavedEmail(const QString& path) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    DetailsViewCell* makeCell(int row);
    void askOverwriteOrRename(const QString& path, const QString& destination);
    void askNewName(const QString& path, const QString& problem);
    void moveArchive(const QString& path, const QString& destination);
    void archiveDelivered();
    void unableToSendEmail();
    void archiveKept(const QString& title, const QString& path);

    QLineEdit* mExportFileName;
    VornResizableImageView* mExportFileNameBackground;
    QLabel* mExportMeshHeader;
    QLabel* mNameMessage;
    QAbstractButton* mHelpButton = nullptr;
    QPushButton* mCancelButton;
    std::array<DetailsViewCell*, RowCount> mCells{};
};
