// DetailsCommentsViewController, the project card's discussion of a
// community asset.
#pragma once

#include "Apps/Plasmor/Qt/ui/PERManager.h"
#include "Apps/Plasmor/Qt/vorn-ui/dashboard/VornDetailsPanel.h"
#include "Components/Qt/MarketPlace/vxMarketplace.h"
#include "Components/Qt/Utilities/uiRowsInView.h"
#include "Components/Qt/Utilities/uiWrappedText.h"

#include <QColor>

#include <memory>
#include <vector>

class CommentsViewCell;
class QLabel;
class QPushButton;
class VornResizableImageView;
class QScrollArea;
class QTextEdit;
struct scpCommentNode;

/// Lists the comments of the card's asset as an indented discussion (from
/// VornCommentsManager), loads the next page when the list is pulled past
/// its end while more may follow, and lets a member post a comment from
/// the field below. The field's button reads "Post" (tag 100) while there
/// is something to send, else "Done" (tag 101), which closes the panel. The
/// field shows its dark grey placeholder while its text is not black. A
/// post keeps the text in the field until the community confirms it. Every
/// exchange waits while the community client is busy. The rows of a page
/// are measured away from the main thread, and only the rows in view have
/// cells, made as they come into view. Main thread only.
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
    VornResizableImageView* commentsViewCommentFieldBackground() const { return mFieldBackground; }
    QTextEdit* commentsViewComment() const { return mComment; }
    QScrollArea* commentsViewCommentsTable() const { return mTable; }
    QPushButton* commentsViewDoneButton() const { return mDoneButton; }
    /// Null until the first page has arrived.
    PERManager* pullEndRefreshManager() const { return mPullEndRefreshManager.get(); }
    bool needsPullRefresh() const { return mNeedsPullRefresh; }
    static QColor placeholderColour();

    // The list.
    int numberOfRows() const;
    /// The rows measured and placed, the first of the cache's; the others
    /// follow once measured.
    int numberOfRowsLaidOut() const { return int(mRows.size()); }
    /// Null for a row without a cell: out of view, or not laid out.
    CommentsViewCell* cellForRow(int row) const;
    /// The height of the row's body wrapped in text element 5's font, and
    /// the row's chrome; 0 until the row is laid out.
    int heightForRow(int row) const;
    /// Lays the rows out again from the cache: the rows of the comments it
    /// still lists first stay as they are, the others are measured away from
    /// the main thread, then placed.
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

    /// A comment laid out: the row's height, and its indented text wrapped
    /// as far as the row shows it.
    struct Row {
        std::shared_ptr<scpCommentNode> node;
        int height = 0;
        uiWrappedText text;
    };
    void dropRowsFrom(std::size_t row);
    void measureRowsFrom(std::size_t row);
    void placeRows(const std::vector<std::shared_ptr<scpCommentNode>>& nodes, std::vector<Row> rows);
    /// The rows laid out, as tall as they are, to the list of rows in view.
    void listRows();
    /// Makes the cells of the rows in view, and drops the others'.
    void showRowsInView();
    CommentsViewCell* makeCell(int row);

    QLabel* mHeader;
    VornResizableImageView* mFieldBackground;
    QTextEdit* mComment;
    QScrollArea* mTable;
    QPushButton* mDoneButton;
    std::unique_ptr<PERManager> mPullEndRefreshManager;
    bool mNeedsPullRefresh = false;
    bool mPosting = false;
    std::vector<Row> mRows;
    uiRowsInView mRowsInView;
    /// Counts the reloads: a measure that a later reload overtook is dropped.
    int mReloads = 0;
};
