// DetailsMetadataUploadViewController, the project card's form for sharing a
// project with the community.
#pragma once

#include "Apps/Plasmor/Qt/vorn-ui/dashboard/VornDetailsPanel.h"

class QPushButton;
class QTextEdit;

/// Three text views for the name, the description and the tags. Each shows
/// a grey hint until the member starts editing it, then black text: a view
/// whose text is still grey holds nothing typed. "Upload" publishes the
/// project through the card; "Cancel" returns to the card's previous panel.
/// Main thread only.
class DetailsMetadataUploadViewController : public VornDetailsPanel {
public:
    static constexpr char nameHint[] = "Name this project.";
    static constexpr char descriptionHint[] = "Include a description of this project.";
    static constexpr char tagsHint[] = "Tag this project. Separate tags with a comma.";

    explicit DetailsMetadataUploadViewController(VornDetailsViewController& card);

    QTextEdit* altViewProjectName() const { return mName; }
    QTextEdit* altViewProjectDesc() const { return mDescription; }
    QTextEdit* altViewProjectTags() const { return mTags; }
    QPushButton* uploadButton() const { return mUpload; }
    QPushButton* cancelButton() const { return mCancel; }

    /// The colour the view's text is drawn in: grey while it shows its hint,
    /// black once the member edits it.
    static QColor textColor(const QTextEdit& view);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTextEdit* makeTextView(const char* hint, int height);

    QTextEdit* mName;
    QTextEdit* mDescription;
    QTextEdit* mTags;
    QPushButton* mUpload;
    QPushButton* mCancel;
};
