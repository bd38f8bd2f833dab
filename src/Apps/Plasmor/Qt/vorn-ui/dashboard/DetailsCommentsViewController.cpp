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

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextEdit>
#include <QTimer>
#include <qdrawutil.h>

#include <climits>

namespace {

constexpr int commentsPullViewHeight = 100;
constexpr int commentsReloadFinishedMs = 100;
constexpr int commentsRefetchAfterPostMs = 500;
constexpr int commentsHeaderElement = 3;
constexpr int commentsTextElement = 5;

/// The field's frame: rounded, its top edge deeper than the others.
QPixmap cardTextCellPicture()
{
    QPixmap picture(40, 24);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(20, 21, 24));
    painter.setBrush(QColor(30, 31, 36));
    painter.drawRoundedRect(QRectF(0.5, 0.5, 39, 23), 8, 8);
    painter.setPen(QPen(QColor(0, 0, 0, 120), 3));
    painter.drawLine(QPointF(8, 2), QPointF(32, 2));
    return picture;
}

/// "Card_Text_Cell" stretched to `size`, its corners kept.
QPixmap stretchedTextCell(const QSize& size)
{
    QPixmap stretched(size);
    stretched.fill(Qt::transparent);
    QPainter painter(&stretched);
    qDrawBorderPixmap(&painter, stretched.rect(), QMargins(18, 16, 18, 4), cardTextCellPicture());
    return stretched;
}

/// Hands each typed or pasted change to `shouldChange` first.
class CommentTextView : public QTextEdit {
public:
    using Filter = std::function<bool(int replacedLength, const QString& replacement)>;

    CommentTextView(QWidget* parent, Filter shouldChange) : QTextEdit(parent), mShouldChange(std::move(shouldChange))
    {
        setAcceptRichText(false);
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        const QTextCursor cursor = textCursor();
        int length = cursor.selectionEnd() - cursor.selectionStart();
        QString replacement;
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            replacement = QStringLiteral("\n");
            break;
        case Qt::Key_Backspace:
            if (length == 0 && cursor.position() > 0)
                length = 1;
            break;
        case Qt::Key_Delete:
            if (length == 0 && cursor.position() < toPlainText().length())
                length = 1;
            break;
        default:
            replacement = event->text();
            // Moves and shortcuts change no text.
            if (replacement.isEmpty() || !replacement.at(0).isPrint() ||
                event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) {
                QTextEdit::keyPressEvent(event);
                return;
            }
        }
        if (mShouldChange(length, replacement))
            QTextEdit::keyPressEvent(event);
    }
    void insertFromMimeData(const QMimeData* source) override
    {
        const QTextCursor cursor = textCursor();
        if (mShouldChange(cursor.selectionEnd() - cursor.selectionStart(), source->text()))
            QTextEdit::insertFromMimeData(source);
    }

private:
    Filter mShouldChange;
};

void setCommentColour(QTextEdit& view, const QColor& colour)
{
    QPalette palette = view.palette();
    palette.setColor(QPalette::Text, colour);
    view.setPalette(palette);
}

bool commentShowsPlaceholder(const QTextEdit& view)
{
    return view.palette().color(QPalette::Text) != QColor(Qt::black);
}

}  // namespace

DetailsCommentsViewController::DetailsCommentsViewController(VornDetailsViewController& card)
    : VornDetailsPanel(card), mHeader(new QLabel(QStringLiteral("Comments"), this)), mFieldBackground(new QLabel(this)),
      mComment(new CommentTextView(this,
                                   [this](int replacedLength, const QString& replacement) {
                                       return textViewShouldChangeText(replacedLength, replacement);
                                   })),
      mTable(new QScrollArea(this)), mDoneButton(new QPushButton(this))
{
    VornFontManager::sharedInstance().decorateLabelText(*mHeader, commentsHeaderElement);
    mHeader->setGeometry(16, 8, width() - 32, 34);

    mTable->setGeometry(8, 48, width() - 16, height() - 160);
    mTable->setFrameShape(QFrame::NoFrame);
    mTable->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mTable->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"
                                         "QScrollBar:vertical { width: 4px; background: transparent; }"
                                         "QScrollBar::handle:vertical { background: rgba(255, 255, 255, 90);"
                                         " border-radius: 2px; }"
                                         "QScrollBar::add-line, QScrollBar::sub-line { height: 0; }"));
    mTable->setWidget(new QWidget);
    mTable->widget()->resize(mTable->viewport()->width(), 0);
    connect(mTable->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { scrollViewDidScroll(); });

    const QRect field(8, height() - 104, width() - 96, 92);
    mFieldBackground->setGeometry(field);
    mFieldBackground->setPixmap(stretchedTextCell(field.size()));
    mComment->setGeometry(field.adjusted(8, 14, -8, -4));
    mComment->setFrameShape(QFrame::NoFrame);
    mComment->setStyleSheet(QStringLiteral("background: transparent;"));
    mComment->setPlainText(QLatin1String(placeholder));
    setCommentColour(*mComment, placeholderColour());
    mComment->installEventFilter(this);

    mDoneButton->setObjectName(QStringLiteral("commentsViewDoneButton"));
    mDoneButton->setGeometry(field.right() + 10, field.top() + 26, 68, 40);
    setButtonMode(doneTag);
    connect(mDoneButton, &QPushButton::clicked, this, [this] { commentDoneButtonTapped(); });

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
    VornDetailsViewController* card = detailsDelegate();
    return card ? card->cloudAsset().assetId().value_or(0) : 0;
}

// The list.

int DetailsCommentsViewController::numberOfRows() const
{
    return int(VornCommentsManager::instance().flattenedComments().size());
}

CommentsViewCell* DetailsCommentsViewController::cellForRow(int row) const
{
    const QList<CommentsViewCell*> cells =
        mTable->widget()->findChildren<CommentsViewCell*>(QString(), Qt::FindDirectChildrenOnly);
    return row >= 0 && row < cells.size() ? cells[row] : nullptr;
}

// The indentation is not measured: deep replies may run past the row.
int DetailsCommentsViewController::heightForRow(int row)
{
    const QFontMetrics metrics(VornFontManager::sharedInstance().returnFontForElement(commentsTextElement));
    const QString& body = VornCommentsManager::instance().flattenedComments().at(row)->body;
    return metrics.boundingRect(QRect(0, 0, CommentsViewCell::textWidth, INT_MAX), Qt::TextWordWrap, body).height() +
           CommentsViewCell::chromeHeight;
}

void DetailsCommentsViewController::reloadData()
{
    QWidget* content = mTable->widget();
    for (CommentsViewCell* cell : content->findChildren<CommentsViewCell*>(QString(), Qt::FindDirectChildrenOnly))
        delete cell;
    const VornCommentsManager& cache = VornCommentsManager::instance();
    const int width = mTable->viewport()->width();
    VornFontManager& fonts = VornFontManager::sharedInstance();
    scpAppDelegate* app = scpAppDelegate::appDelegate();
    int top = 0;
    for (int row = 0; row < numberOfRows(); ++row) {
        const scpCommentNode& node = *cache.flattenedComments().at(row);
        auto* cell = new CommentsViewCell(width, heightForRow(row), content);
        cell->move(0, top);
        fonts.decorateLabelText(*cell->commentsText(), commentsTextElement);
        cell->commentsText()->setText(QStringLiteral("\t\t\t").repeated(cache.flattenedCommentLevels().at(row)) +
                                      node.body);
        cell->commentsAuthorName()->setText(node.authorName + QStringLiteral(" says:"));
        cell->commentsDate()->setText(node.timeStamp.toString());
        if (app && !node.authorImage.isEmpty())
            app->getImageAsynchronouslyFromURL(node.authorImage, cell->commentsAuthorImage());
        cell->show();
        top += cell->height();
    }
    content->resize(width, top);
}

void DetailsCommentsViewController::scrollViewDidScroll()
{
    if (!mPullEndRefreshManager)
        return;
    mPullEndRefreshManager->hideRefreshView(!mNeedsPullRefresh);
    mPullEndRefreshManager->tableViewScrolled();
}

// Pages of 20: more may follow while the pages fetched are not past the
// whole pages of the count.
void DetailsCommentsViewController::updateNeedsPullRefresh()
{
    const VornCommentsManager& cache = VornCommentsManager::instance();
    mNeedsPullRefresh = cache.currentpage() <= cache.totalComments() / commentsPerPage;
}

void DetailsCommentsViewController::refreshTableBottom()
{
    fetchPage(VornCommentsManager::instance().currentpage() + 1);
}

void DetailsCommentsViewController::fetchPage(int page)
{
    QPointer<DetailsCommentsViewController> self(this);
    VornCommentsManager::instance().getAssetComments(assetId(), page, [self] {
        if (!self)
            return;
        if (!self->mPullEndRefreshManager)
            self->makePullControl();
        self->updateNeedsPullRefresh();
        self->reloadData();
        self->finishLoading();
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
    QTimer::singleShot(commentsReloadFinishedMs, this, [this] {
        if (mPullEndRefreshManager)
            mPullEndRefreshManager->reloadFinished();
    });
}

// The field.

bool DetailsCommentsViewController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == mComment && event->type() == QEvent::FocusIn)
        textViewDidBeginEditing();
    else if (watched == mTable->viewport() && event->type() == QEvent::MouseButtonPress)
        scrollViewDidScroll();
    return VornDetailsPanel::eventFilter(watched, event);
}

void DetailsCommentsViewController::textViewDidBeginEditing()
{
    if (!commentShowsPlaceholder(*mComment))
        return;
    mComment->clear();
    setCommentColour(*mComment, Qt::black);
}

bool DetailsCommentsViewController::textViewShouldChangeText(int replacedLength, const QString& replacement)
{
    const int current = int(mComment->toPlainText().length());
    setButtonMode(current <= 1 && replacement.isEmpty() ? doneTag : postTag);
    if (replacement == QLatin1String("\n"))
        mComment->clearFocus();
    return current + replacement.length() - replacedLength <= maxCommentLength;
}

void DetailsCommentsViewController::setButtonMode(int tag)
{
    mDoneButton->setText(tag == postTag ? QStringLiteral("Post") : QStringLiteral("Done"));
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
    mComment->clearFocus();
    vxMarketplace& client = vxMarketplace::sharedInstance();
    if (client.userID().isEmpty()) {
        if (VornProfileViewController* profile = VornProfileViewController::workspaceProfile()) {
            profile->setDelegate(card ? dynamic_cast<QWidget*>(&card->launcher()) : nullptr);
            profile->communitySignInWithCompletionBlock({}, {});
        }
    }
    // The member posts again once signed in; the text waits in the field.
    if (client.userID().isEmpty() || mPosting)
        return;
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
    mPosting = true;
    QPointer<DetailsCommentsViewController> self(this);
    // Sent even when the panel closes meanwhile: the member asked for it.
    VornCommentsManager::whenClientIsFree(QCoreApplication::instance(), [self, text] {
        scpMarketplacePutAssetComment::putAssetComment(text, [self, text](const QVariant&,
                                                                          const scpMarketplaceRequest::Error& error) {
            if (!self)
                return;
            self->mPosting = false;
            if (error) {
                self->handleMarketplaceError(*error);
                return;
            }
            if (self->mComment->toPlainText() == text) {
                self->mComment->setPlainText(QLatin1String(placeholder));
                setCommentColour(*self->mComment, placeholderColour());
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
    scpCommunicationErrorAlert::show(this);
    // A request started since needs its delegate still.
    vxMarketplace& client = vxMarketplace::sharedInstance();
    if (!client.processingRequest())
        client.setDelegate(nullptr);
}
