// DetailsMetadataUploadViewController, the project card's form for sharing a
// project with the community.
#pragma once

#include "Apps/Plasmor/Qt/vorn-ui/dashboard/VornDetailsPanel.h"

class QLabel;
class QPushButton;
class QTextEdit;
class VornResizableImageView;

/// Three text views for the name, the description and the tags, each over
/// the framed "Card_Text_Cell". Each shows a grey hint until the member
/// starts editing it, then black text: a view whose text is still grey
/// holds nothing typed. The name takes up to 25 UTF-16 units, the others
/// 245; a change that would pass the limit (a typed key or a paste) is
/// refused whole. Return hides the keyboard and, within the limit, still
/// enters its line break. "Upload" publishes the project through the card;
/// "Cancel" returns to the card's previous panel. Main thread only.
class DetailsMetadataUploadViewController : public VornDetailsPanel {
public:
    static constexpr char nameHint[] = "Name this project.";
    static constexpr char descriptionHint[] = "Include a description of this project.";
    static constexpr char tagsHint[] = "Tag this project. Separate tags with a comma.";
    static constexpr int nameLimit = 25;
    static constexpr int descriptionLimit = 245;
    static constexpr int tagsLimit = 245;

    explicit DetailsMetadataUploadViewController(VornDetailsViewController& card);

    QLabel* altViewHeader() const { return mHeader; }
    QTextEdit* altViewProjectName() const { return mName; }
    QTextEdit* altViewProjectDesc() const { return mDescription; }
    QTextEdit* altViewProjectTags() const { return mTags; }
    VornResizableImageView* altViewProjectNameBackground() const { return mNameBackground; }
    VornResizableImageView* altViewProjectDescBackground() const { return mDescriptionBackground; }
    VornResizableImageView* altViewTagsBackground() const { return mTagsBackground; }
    QPushButton* uploadButton() const { return mUpload; }
    QPushButton* cancelButton() const { return mCancel; }

    /// The colour the view's text is drawn in: grey while it shows its hint,
    /// black once the member edits it.
    static QColor textColor(const QTextEdit& view);

    /// Whether the view takes `replacement` in place of its `length` UTF-16
    /// units from `start`; a lone line break first takes the keyboard away.
    bool textViewShouldChangeTextInRange(QTextEdit& view, int start, int length, const QString& replacement);
    void metadataCancelButtonTapped();
    void metadataUploadButtonTapped();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTextEdit* makeTextView(const char* hint);

    QLabel* mHeader;
    QTextEdit* mName;
    QTextEdit* mDescription;
    QTextEdit* mTags;
    VornResizableImageView* mNameBackground;
    VornResizableImageView* mDescriptionBackground;
    VornResizableImageView* mTagsBackground;
    QPushButton* mUpload;
    QPushButton* mCancel;
};
