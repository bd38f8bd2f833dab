// DetailsCommentsViewController, the project card's discussion of a
// community asset.
#pragma once

#include "Apps/Plasmor/Qt/ui/PERManager.h"
#include "Apps/Plasmor/Qt/vorn-ui/dashboard/VornDetailsPanel.h"
#include "Components/Qt/MarketPlace/vxMarketplace.h"

#include <QColor>

#include <memory>

class CommentsViewCell;
class QLabel;
class QPushButton;
class QScrollArea;
class QTextEdit;

/// Lists the comments of the card's asset as an indented discussion (from
/// VornCommentsManager), loads the next page when the list is pulled past
/// its end while more may follow, and lets a member post a comment from
/// the field below. The field's button reads "Post" (tag 100) while there
/// is something to send, else "Done" (tag 101), which closes the panel. The
/// field shows its dark grey placeholder while its text is not black. A
/// post keeps the text in the field until the community confirms it. Every
/// exchange waits while the community client is busy. Main thread only.
class DetailsCommentsViewController : public VornDetailsPanel, public PERClient {
public:
    static constexpr int postTag = 100;
    static constexpr int doneTag = 101;
    static constexpr int maxCommentLength = 245;
    static constexpr char placeholder[] = "Add comment";
    static constexpr int commentsPerPage = 20;

    explicit DetailsCommentsViewController(VornDetailsViewController& card);
    ~DetailsCommentsViewController() override;

    QLabel* commentsViewHeader() const { return mHeader; }
    QLabel* commentsViewCommentFieldBackground() const { return mFieldBackground; }
    QTextEdit* commentsViewComment() const { return mComment; }
    QScrollArea* commentsViewCommentsTable() const { return mTable; }
    QPushButton* commentsViewDoneButton() const { return mDoneButton; }
    /// Null until the first page has arrived.
    PERManager* pullEndRefreshManager() const { return mPullEndRefreshManager.get(); }
    bool needsPullRefresh() const { return mNeedsPullRefresh; }
    static QColor placeholderColour();

    // The list.
    int numberOfRows() const;
    /// Null for a row out of range.
    CommentsViewCell* cellForRow(int row) const;
    static int heightForRow(int row);
    /// Builds the rows again from the cache.
    void reloadData();
    void scrollViewDidScroll();

    void refreshTableBottom() override;

    // The field.
    /// Whether the edit that puts `replacement` in place of `replacedLength`
    /// characters may happen; turns the button to "Post" or "Done".
    bool textViewShouldChangeText(int replacedLength, const QString& replacement);
    void commentDoneButtonTapped();
    void handleMarketplaceError(const vxMarketplaceError& error);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void textViewDidBeginEditing();
    void setButtonMode(int tag);
    void postComment(const QString& text);
    void didPutAssetComment();
    void updateNeedsPullRefresh();
    /// Page `page` of the card's asset, then the list and the pull control.
    void fetchPage(int page);
    void makePullControl();
    void finishLoading();
    qint64 assetId() const;

    QLabel* mHeader;
    QLabel* mFieldBackground;
    QTextEdit* mComment;
    QScrollArea* mTable;
    QPushButton* mDoneButton;
    std::unique_ptr<PERManager> mPullEndRefreshManager;
    bool mNeedsPullRefresh = false;
    bool mPosting = false;
};
