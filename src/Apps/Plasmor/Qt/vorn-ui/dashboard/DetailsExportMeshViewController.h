// DetailsExportMeshViewController, the project card's panel that exports the
// project's mesh as a zip archive.
#pragma once

#include "Apps/Plasmor/Qt/scpExportObj.h"
#include "Apps/Plasmor/Qt/vorn-ui/dashboard/VornDetailsPanel.h"

class QLabel;
class QLineEdit;

/// A file name (the project's name and ".zip" at first), "Export" and
/// "Cancel". The finished archive moves into the user's downloads folder,
/// and the panel says where.
class DetailsExportMeshViewController : public VornDetailsPanel, public scpExportObjDelegate {
public:
    explicit DetailsExportMeshViewController(VornDetailsViewController& card);

    QLineEdit* fileNameField() const { return mFileNameField; }
    /// Where the last archive went; empty until one did.
    QLabel* resultLabel() const { return mResultLabel; }

    void exportZipSavediTunes(const QString& path) override;

private:
    QLineEdit* mFileNameField;
    QLabel* mResultLabel;
};
