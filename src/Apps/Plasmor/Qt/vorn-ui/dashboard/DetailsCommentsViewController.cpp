/*
 * Shows an asset's comments and lets a member add one. Each page goes from fetchPage into the
 * cache shared through VornCommentsManager, then reloadData keeps the leading rows that are
 * unchanged and measureRowsFrom wraps the rest on a worker. Back on the main thread, placeRows
 * appends them, sizes the list and ends the loading state. The rows in mRows and the heights held
 * by mRowsInView must stay in step, because cells are made from row numbers. A post runs from
 * commentDoneButtonTapped through postComment and ends by fetching page 1 again.
 */
#include "Apps/Plasmor/Qt/vorn-ui/dashboard/DetailsCommentsViewController.h"

#include "Apps/Plasmor/Qt/ProjectLauncherDelegate.h"
#include "Apps/Plasmor/Qt/community/scpCommunicationErrorAlert.h"
#include "Apps/Plasmor/Qt/community/scpMarketplaceAssetRequests.h"
#include "Apps/Plasmor/Qt/scpAppDelegate.h"
#include "Apps/Plasmor/Qt/vorn-ui/VornCommentsManager.h"
#include "Apps/Plasmor/Qt/vorn-ui/VornComponentStyleManager.h"
#include "Apps/Plasmor/Qt/vorn-ui/VornDetailsViewController.h"
#include "Apps/Plasmor/Qt/vorn-ui/VornFontManager.h"
#include "Apps/Plasmor/Qt/vorn-ui/VornProfileViewController.h"
#include "Apps/Plasmor/Qt/vorn-ui/dashboard/CommentsViewCell.h"
#include "Apps/Plasmor/Qt/vorn-ui/dashboard/VornCardTextCell.h"
#include "Apps/Plasmor/Qt/vorn-ui/dashboard/VornTextView.h"
#include "Components/Qt/Utilities/uiBackgroundWork.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextEdit>
#include <QTimer>

namespace {

constexpr int commentsPullViewHeight = 100;
constexpr int commentsReloadFinishedMs = 100;
constexpr int commentsRefetchAfterPostMs = 500;
constexpr int commentsHeaderElement = 3;
constexpr int commentsTextElement = 5;

}  // namespace

DetailsCommentsViewController::DetailsCommentsViewController(VornDetailsViewController& card)
    : VornDetailsPanel(card), mHeader(new QLabel(QStringLiteral("Comments"), this)),
      mFieldBackground(vornMakeCardTextCellBackground(this)),
      mComment(new VornTextView(this,
                                [this](VornTextView&, int replacedLength, const QString& replacement) {
                                    // The hook reaches mDoneButton, which is initialised after
                                    // mComment, so it must not run until the initialiser list is
                                    // done.
                                    return textViewShouldChangeText(replacedLength, replacement);
                                })),
      mTable(new QScrollArea(this)), mDoneButton(new QPushButton(this)),
      mRowsInView([this](int row) { return makeCell(row); }, [](int, QWidget* cell) { delete cell; })
{
    VornFontManager::sharedInstance().decorateLabelText(*mHeader, commentsHeaderElement);
    mHeader->setGeometry(16, 8, width() - 32, 34);

    // In a panel 600 high the list runs from 48 to 488, which leaves a gap of 8 above the field at
    // 496.
    mTable->setGeometry(8, 48, width() - 16, height() - 160);
    mTable->setFrameShape(QFrame::NoFrame);
    mTable->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mTable->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"
                                         "QScrollBar:vertical { width: 4px; background: transparent; }"
                                         "QScrollBar::handle:vertical { background: rgba(255, 255, 255, 90);"
                                         " border-radius: 2px; }"
                                         "QScrollBar::add-line, QScrollBar::sub-line { height: 0; }"));
    // The content widget has no layout: placeRows sets its height and makeCell positions each cell
    // in it. At height 0 there is nothing to scroll before the first page.
    mTable->setWidget(new QWidget);
    mTable->widget()->resize(mTable->viewport()->width(), 0);
    // Cells for the new position are made first, then the pull control hears of the scroll.
    connect(mTable->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        showRowsInView();
        scrollViewDidScroll();
    });

    // The 96 taken off the width leaves room for the button. In a panel 400 wide the field ends at
    // 311, and the button covers 321 to 388.
    const QRect field(8, height() - 104, width() - 96, 92);
    mFieldBackground->setGeometry(field);
    mComment->setGeometry(field.adjusted(8, 14, -8, -4));
    mComment->setFrameShape(QFrame::NoFrame);
    mComment->setStyleSheet(QStringLiteral("background: transparent;"));
    // The placeholder is real text that toPlainText() returns, so its colour has to change along
    // with it. The button's Done mode is what keeps it from being posted.
    mComment->setPlainText(QLatin1String(placeholder));
    VornTextView::setTextColour(*mComment, placeholderColour());
    mComment->installEventFilter(this);

    mDoneButton->setObjectName(QStringLiteral("commentsViewDoneButton"));
    mDoneButton->setGeometry(field.right() + 10, field.top() + 26, 68, 40);
    setButtonMode(doneTag);
    connect(mDoneButton, &QPushButton::clicked, this, [this] { commentDoneButtonTapped(); });

    // The cache outlives the panel, so it is emptied before the first fetch; otherwise comments
    // left in it would count as rows here.
    VornCommentsManager::instance().clearFlattenedComments();
    fetchPage(1);
}

DetailsCommentsViewController::~DetailsCommentsViewController() = default;

QColor DetailsCommentsViewController::placeholderColour()
{
    return QColor(85, 85, 85);
}

qint64 DetailsCommentsViewController::assetId() const
{
    // The result is 0 when the card is gone or its asset has no id.
    VornDetailsViewController* card = detailsDelegate();
    return card ? card->cloudAsset().assetId().value_or(0) : 0;
}

// The list.

int DetailsCommentsViewController::numberOfRows() const
{
    // This counts the cache, so it can be ahead of numberOfRowsLaidOut() while a measurement is
    // running.
    return int(VornCommentsManager::instance().flattenedComments().size());
}

CommentsViewCell* DetailsCommentsViewController::cellForRow(int row) const
{
    // The cast holds because makeCell is the factory given to mRowsInView, and it returns this
    // type.
    return static_cast<CommentsViewCell*>(mRowsInView.view(row));
}

int DetailsCommentsViewController::heightForRow(int row) const
{
    return row >= 0 && row < numberOfRowsLaidOut() ? mRows[std::size_t(row)].height : 0;
}

void DetailsCommentsViewController::reloadData()
{
    // Nodes are compared by identity, not by text. With 20 rows laid out and 40 nodes cached, the
    // same first 20 nodes give kept = 20, and only rows 20 to 39 are measured. A new node at index
    // 5 keeps rows 0 to 4 and measures everything after them.
    const scpCommentNodes& nodes = VornCommentsManager::instance().flattenedComments();
    std::size_t kept = 0;
    while (kept < mRows.size() && kept < std::size_t(nodes.size()) && mRows[kept].node == nodes[qsizetype(kept)])
        ++kept;
    // The drop has to come before the measurement, because placeRows appends to whatever mRows
    // then holds.
    dropRowsFrom(kept);
    measureRowsFrom(kept);
}

void DetailsCommentsViewController::dropRowsFrom(std::size_t row)
{
    // This only shrinks the list, as the caller never keeps more rows than there are. The content
    // widget keeps its height until placeRows, so the scroll range does not collapse while the new
    // rows are measured.
    mRows.resize(row);
    listRows();
}

void DetailsCommentsViewController::listRows()
{
    std::vector<int> heights;
    heights.reserve(mRows.size());
    for (const Row& row : mRows)
        heights.push_back(row.height);
    mRowsInView.setRows(heights);
}

// A page within its budget may bring thousands of comments, or one of a
// quarter of a million characters: wrapping them takes far longer than a
// frame. The indentation is not measured: deep replies may run past the
// row, which cuts them.
void DetailsCommentsViewController::measureRowsFrom(std::size_t row)
{
    // Nodes, texts and levels are collected here on the main thread, so the worker never touches
    // the cache.
    const VornCommentsManager& cache = VornCommentsManager::instance();
    std::vector<std::shared_ptr<scpCommentNode>> nodes;
    std::vector<std::pair<QString, int>> texts;
    for (qsizetype i = qsizetype(row); i < cache.flattenedComments().size(); ++i) {
        nodes.push_back(cache.flattenedComments().at(i));
        texts.emplace_back(nodes.back()->body, cache.flattenedCommentLevels().at(i));
    }
    const uiTextWrap wrap{VornFontManager::sharedInstance().returnFontForElement(commentsTextElement),
                          CommentsViewCell::textWidth};
    // The worker fills this vector and the main thread reads it afterwards; the shared pointer
    // keeps it alive for both.
    auto rows = std::make_shared<std::vector<Row>>();
    // The count goes up even when no row is left to measure. An empty batch still passes through
    // placeRows, so the pull control learns that loading has ended.
    const int reload = ++mReloads;
    QPointer<DetailsCommentsViewController> self(this);
    uiRunOffMainThread(
        [texts = std::move(texts), wrap, rows] {
            // Each body is wrapped twice: plain to get the row's height, then with three tabs per
            // level, cut at that height. A reply at level 2 starts with six tabs. A text height of
            // 52.6 counts as 52 plus chromeHeight.
            const uiTextWrap indented{wrap.font, wrap.width, CommentsViewCell::tabStop};
            for (const auto& [body, level] : texts) {
                const qreal height = uiWrapText(body, wrap).height;
                rows->push_back({nullptr, int(height) + CommentsViewCell::chromeHeight,
                                 uiWrapText(QStringLiteral("\t\t\t").repeated(level) + body, indented, height)});
            }
        },
        [self, reload, nodes = std::move(nodes), rows] {
            // The panel may have closed, or a later reload may have changed mRows, while the
            // worker ran. In either case these rows no longer belong at the end of the list.
            if (self && self->mReloads == reload)
                self->placeRows(nodes, std::move(*rows));
        });
}

void DetailsCommentsViewController::placeRows(const std::vector<std::shared_ptr<scpCommentNode>>& nodes,
                                              std::vector<Row> rows)
{
    // The worker pushes one row per text in order, so rows[i] belongs to nodes[i].
    for (std::size_t i = 0; i < rows.size(); ++i) {
        rows[i].node = nodes[i];
        mRows.push_back(std::move(rows[i]));
    }
    listRows();
    // bottom() needs the heights just listed, and the scroll range needs this size. The rows in
    // view are then shown explicitly, since valueChanged fires only if the scroll position moves.
    mTable->widget()->resize(mTable->viewport()->width(), mRowsInView.bottom());
    showRowsInView();
    finishLoading();
}

void DetailsCommentsViewController::showRowsInView()
{
    // Scrolled to 300 with a viewport 440 high, the range shown is 300 to 740.
    const int top = mTable->verticalScrollBar()->value();
    mRowsInView.show(top, top + mTable->viewport()->height());
}

CommentsViewCell* DetailsCommentsViewController::makeCell(int row)
{
    // The row must be below mRows.size(), which holds while listRows follows each change to mRows.
    const Row& laidOut = mRows[std::size_t(row)];
    const scpCommentNode& node = *laidOut.node;
    // The content widget is the parent, but the deleter given to mRowsInView is what destroys a
    // cell that is dropped.
    auto* cell = new CommentsViewCell(mTable->viewport()->width(), laidOut.height, mTable->widget());
    cell->move(0, mRowsInView.top(row));
    VornFontManager::sharedInstance().decorateLabelText(*cell->commentsText(), commentsTextElement);
    cell->commentsText()->setWrappedText(laidOut.text);
    cell->commentsAuthorName()->setText(node.authorName + QStringLiteral(" says:"));
    cell->commentsDate()->setText(node.timeStamp.toString());
    if (scpAppDelegate* app = scpAppDelegate::appDelegate(); app && !node.authorImage.isEmpty())
        app->getImageAsynchronouslyFromURL(node.authorImage, cell->commentsAuthorImage());
    cell->show();
    return cell;
}

void DetailsCommentsViewController::scrollViewDidScroll()
{
    if (!mPullEndRefreshManager)
        return;
    // Visibility is settled before the control handles the scroll, so it is shown only while
    // another page may follow.
    mPullEndRefreshManager->hideRefreshView(!mNeedsPullRefresh);
    mPullEndRefreshManager->tableViewScrolled();
}

// Pages of 20: more may follow while the pages fetched are not past the
// whole pages of the count.
void DetailsCommentsViewController::updateNeedsPullRefresh()
{
    const VornCommentsManager& cache = VornCommentsManager::instance();
    // With 45 comments the whole pages are 45 / 20 = 2, so pages 1 and 2 leave the pull on and
    // page 3 turns it off.
    mNeedsPullRefresh = cache.currentpage() <= cache.totalComments() / commentsPerPage;
}

void DetailsCommentsViewController::refreshTableBottom()
{
    // The page number is kept in the cache; the panel has no counter of its own.
    fetchPage(VornCommentsManager::instance().currentpage() + 1);
}

void DetailsCommentsViewController::fetchPage(int page)
{
    // The answer may come after the panel has closed. When it is still open, the order matters:
    // the control must exist before finishLoading reports to it, and the flag must be current
    // before placing rows can cause a scroll.
    QPointer<DetailsCommentsViewController> self(this);
    VornCommentsManager::instance().getAssetComments(assetId(), page, [self] {
        if (!self)
            return;
        if (!self->mPullEndRefreshManager)
            self->makePullControl();
        self->updateNeedsPullRefresh();
        self->reloadData();
    });
}

// Made with the first page, hidden until a scroll finds more may follow.
void DetailsCommentsViewController::makePullControl()
{
    mPullEndRefreshManager = std::make_unique<PERManager>(commentsPullViewHeight, mTable, this);
    mPullEndRefreshManager->setComponentStyleDelegate(&VornComponentStyleManager::instance());
    mPullEndRefreshManager->updateStyle();
    mPullEndRefreshManager->hideRefreshView(true);
    // Installed after the control's own, so it sees a drag begin first: a
    // list too short to scroll still gets its control.
    mTable->viewport()->installEventFilter(this);
}

void DetailsCommentsViewController::finishLoading()
{
    // With the panel as context, the timer dies with it. An overtaken reload never gets here, but
    // the one that replaced it does.
    QTimer::singleShot(commentsReloadFinishedMs, this, [this] {
        if (mPullEndRefreshManager)
            mPullEndRefreshManager->reloadFinished();
    });
}

// The field.

bool DetailsCommentsViewController::eventFilter(QObject* watched, QEvent* event)
{
    // Both cases only watch: the event still goes on to the base class, so focus and dragging work
    // as usual.
    if (watched == mComment && event->type() == QEvent::FocusIn)
        textViewDidBeginEditing();
    else if (watched == mTable->viewport() && event->type() == QEvent::MouseButtonPress)
        scrollViewDidScroll();
    return VornDetailsPanel::eventFilter(watched, event);
}

void DetailsCommentsViewController::textViewDidBeginEditing()
{
    // Coming back to a draft leaves it alone. Once cleared and set to black, the field no longer
    // counts as showing the placeholder, even while empty.
    if (!VornTextView::showsPlaceholder(*mComment))
        return;
    mComment->clear();
    VornTextView::setTextColour(*mComment, Qt::black);
}

bool DetailsCommentsViewController::textViewShouldChangeText(int replacedLength, const QString& replacement)
{
    // The length is taken before the edit. Deleting the only character gives Done, and typing
    // gives Post. At 244 characters one more is allowed, at 245 it is refused, but replacing 10 of
    // 245 by 5 passes with 240.
    const int current = int(mComment->toPlainText().length());
    setButtonMode(current <= 1 && replacement.isEmpty() ? doneTag : postTag);
    if (replacement == QLatin1String("\n"))
        mComment->clearFocus();
    return current + replacement.length() - replacedLength <= maxCommentLength;
}

void DetailsCommentsViewController::setButtonMode(int tag)
{
    mDoneButton->setText(tag == postTag ? QStringLiteral("Post") : QStringLiteral("Done"));
    // The tap handler reads the mode from this property, so the label can change without touching
    // the logic.
    mDoneButton->setProperty("tag", tag);
}

void DetailsCommentsViewController::commentDoneButtonTapped()
{
    VornDetailsViewController* card = detailsDelegate();
    if (mDoneButton->property("tag").toInt() != postTag) {
        if (card)
            card->popSubVC();
        return;
    }
    // Reached in Post mode only; any other tag has closed the panel above.
    mComment->clearFocus();
    vxMarketplace& client = vxMarketplace::sharedInstance();
    // The user id is tested twice: here to start the sign-in, and below to stop if there is still
    // no user.
    if (client.userID().isEmpty()) {
        if (VornProfileViewController* profile = VornProfileViewController::workspaceProfile()) {
            profile->setDelegate(card ? dynamic_cast<QWidget*>(&card->launcher()) : nullptr);
            profile->communitySignInWithCompletionBlock({}, {});
        }
    }
    // The member posts again once signed in; the text waits in the field.
    if (client.userID().isEmpty() || mPosting)
        return;
    // Deleting a selection of 50 characters at once leaves the button at Post, so an empty text
    // can get this far; it then only turns the button to Done.
    const QString text = mComment->toPlainText();
    if (text.isEmpty())
        setButtonMode(doneTag);
    else
        postComment(text);
}

// The field is reset only once the community has the comment, so a failed
// post leaves its text to send again.
void DetailsCommentsViewController::postComment(const QString& text)
{
    // Set before waiting for the client, so a second tap during the wait cannot queue the same
    // comment again.
    mPosting = true;
    QPointer<DetailsCommentsViewController> self(this);
    // Sent even when the panel closes meanwhile: the member asked for it.
    VornCommentsManager::whenClientIsFree(QCoreApplication::instance(), [self, text] {
        scpMarketplacePutAssetComment::putAssetComment(text, [self, text](const QVariant&,
                                                                          const scpMarketplaceRequest::Error& error) {
            if (!self)
                return;
            // Cleared on success and on failure alike, or the panel could never post again.
            self->mPosting = false;
            if (error) {
                self->handleMarketplaceError(*error);
                return;
            }
            // The field stays editable during the request, so it is reset only if it still holds
            // the text that was sent.
            if (self->mComment->toPlainText() == text) {
                self->mComment->setPlainText(QLatin1String(placeholder));
                VornTextView::setTextColour(*self->mComment, placeholderColour());
            }
            self->setButtonMode(doneTag);
            self->didPutAssetComment();
        })->start();
    });
}

// The new comment shows once the discussion is fetched again from its start.
void DetailsCommentsViewController::didPutAssetComment()
{
    QTimer::singleShot(commentsRefetchAfterPostMs, this, [this] { fetchPage(1); });
}

void DetailsCommentsViewController::handleMarketplaceError(const vxMarketplaceError&)
{
    if (scpAppDelegate* app = scpAppDelegate::appDelegate())
        app->dismissAlertOverlay(QString(), 0);
    // The same alert is shown for every error, as the error's details are not used.
    scpCommunicationErrorAlert::show(this);
    // A request started since needs its delegate still.
    vxMarketplace& client = vxMarketplace::sharedInstance();
    if (!client.processingRequest())
        client.setDelegate(nullptr);
}
