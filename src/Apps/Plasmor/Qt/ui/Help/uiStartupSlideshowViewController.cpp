/*
 * Runs a slideshow whose pages are picture labels side by side in one wide widget within a scroll
 * area. The page control holds the current page: the scroll position follows it when a dot is
 * chosen or the size changes, and it follows the scroll position while the user drags.
 * mUserScrolling decides which of the two leads, so that they don't chase each other. Showing and
 * resizing both rebuild the labels for the current size. done() fades the screen out once and then
 * reports to the caller.
 */
#include "Apps/Plasmor/Qt/ui/Help/uiStartupSlideshowViewController.h"

#include "Apps/Plasmor/Qt/ui/Help/SlideEntry.h"
#include "Apps/Plasmor/Qt/ui/Help/uiHelpPageControl.h"
#include "Apps/Plasmor/Qt/ui/Help/uiHelpPagedScrolling.h"
#include "Apps/Plasmor/Qt/ui/Help/uiHelpResources.h"
#include "Components/Qt/Utilities/uiViewFade.h"

#include <QLabel>
#include <QPointer>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

namespace {

constexpr int slideshowBarHeight = 44;
constexpr int slideshowDotsHeight = 37;
constexpr int slideshowFadeMilliseconds = 250;

}  // namespace

uiStartupSlideshowViewController::uiStartupSlideshowViewController(const QString& identifier,
                                                                   std::function<void()> completion, QWidget* parent)
    : QWidget(parent), mIdentifier(identifier), mCompletion(std::move(completion))
{
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    black.setColor(QPalette::Base, Qt::black);
    setPalette(black);
    setAutoFillBackground(true);

    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("bar"));
    // Only a starting width; resizeEvent stretches the bar to the real one.
    bar->setGeometry(0, 0, 768, slideshowBarHeight);
    mDoneButton = new QPushButton(QStringLiteral("Done"), bar);
    mDoneButton->setEnabled(false);
    // Dim until the last page, then the bar's one bright control.
    mDoneButton->setStyleSheet(QStringLiteral("QPushButton { color: white; font-weight: bold; border: none;"
                                              " background: transparent; } QPushButton:disabled { color: #666; }"));
    connect(mDoneButton, &QPushButton::clicked, this, [this] { done(); });

    mScrollView = new QScrollArea(this);
    mScrollView->setFrameShape(QFrame::NoFrame);
    mScrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mScrollView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mPages = new QWidget;
    // The scroll area takes ownership of mPages but does not resize it, so layoutScrollView must
    // set its size itself.
    mScrollView->setWidget(mPages);
    uiHelpPagedScrolling::follow(
        *mScrollView, 0, this, [this] { scrollViewWillBeginDragging(); }, [this] { scrollViewDidEndDecelerating(); });
    // This fires for scrolling by code as well as by the user; scrollViewDidScroll tells them
    // apart.
    connect(mScrollView->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { scrollViewDidScroll(); });

    mPageControl = new uiHelpPageControl(this);
    mPageControl->setChangeBlock([this] { changePage(); });

    if (std::optional<SlideEntry> entry = SlideEntry::slideEntryWithIdentifier(mIdentifier))
        mContent = entry->content();
    mPageData = mContent;
}

void uiStartupSlideshowViewController::present(QWidget* window)
{
    // Changing the parent hides a widget, so show() has to come after it.
    setParent(window);
    setGeometry(window->rect());
    show();
    raise();
    // The arrow keys page.
    mScrollView->setFocus();
    uiFadeView(this, 0, 1, slideshowFadeMilliseconds);
}

void uiStartupSlideshowViewController::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    layoutScrollView();
    updateUI();
}

// A new size is the rotation's counterpart: the pages take the other
// orientation's pictures when the shape changes.
void uiStartupSlideshowViewController::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // No member holds the bar, so it is reached as the parent of "Done".
    QWidget* bar = mDoneButton->parentWidget();
    bar->setGeometry(0, 0, width(), slideshowBarHeight);
    mDoneButton->setGeometry(width() - 90, 0, 90, slideshowBarHeight);
    mScrollView->setGeometry(0, slideshowBarHeight, width(), height() - slideshowBarHeight);
    mPageControl->setGeometry(0, height() - slideshowDotsHeight, width(), slideshowDotsHeight);
    // The scroll view runs down to the bottom edge, underneath the dots, which must therefore be
    // kept in front.
    mPageControl->raise();
    // Comes after the geometry above, because the pages are sized from the scroll view.
    layoutScrollView();
    updateUI();
}

void uiStartupSlideshowViewController::removeScrollViewSubviews()
{
    // Deletes at once rather than later, so old and new labels never lie in the row together.
    qDeleteAll(mPages->findChildren<QLabel*>(Qt::FindDirectChildrenOnly));
}

void uiStartupSlideshowViewController::layoutScrollView()
{
    removeScrollViewSubviews();
    const int w = mScrollView->width();
    const int h = mScrollView->height();
    // Measured without the bar: a window of 800 x 820 leaves 800 x 776 and takes the landscape
    // pictures. An exact square takes portrait.
    const char* orientation = w > h ? "landscape" : "portrait";
    for (int page = 0; page < mPageData.size(); ++page) {
        auto* picture = new QLabel(mPages);
        picture->setScaledContents(true);
        picture->setPixmap(
            uiHelpResources::image(mPageData[page].toMap().value(QLatin1String(orientation)).toString()));
        picture->setGeometry(page * w, 0, w, h);
        // A child added to a parent already on screen stays hidden until it is shown.
        picture->show();
    }
    mPageControl->setNumberOfPages(int(mPageData.size()));
    // The row needs its full width before the scroll below, since a scroll bar clamps its value to
    // its range.
    mPages->resize(w * int(mPageData.size()), h);
    uiHelpPagedScrolling::setPageWidth(*mScrollView, w);
    // The same page lies elsewhere after a resize: page index 2 starts at 1536 when pages are 768
    // wide, and at 2048 when they are 1024 wide.
    scrollToCurrentPage(false);
}

void uiStartupSlideshowViewController::updateUI()
{
    // Page indexes start at 0, so with five pages index 4 enables the button. With a single page
    // it is usable from the start.
    if (mPageControl->currentPage() + 1 == mPageControl->numberOfPages())
        mDoneButton->setEnabled(true);
}

void uiStartupSlideshowViewController::changePage()
{
    scrollToCurrentPage(true);
    updateUI();
}

void uiStartupSlideshowViewController::scrollToCurrentPage(bool animated)
{
    QScrollBar* scroll = mScrollView->horizontalScrollBar();
    const int to = mScrollView->width() * mPageControl->currentPage();
    if (!animated) {
        scroll->setValue(to);
        return;
    }
    // With no start value set, the slide begins wherever the bar stands now.
    auto* slide = new QPropertyAnimation(scroll, "value", this);
    slide->setDuration(300);
    slide->setEndValue(to);
    slide->start(QAbstractAnimation::DeleteWhenStopped);
}

void uiStartupSlideshowViewController::done()
{
    // A second click during the fade ends here, so the completion runs at most once.
    if (mDismissing)
        return;
    mDismissing = true;
    // Dismissed for good, however the fade ends; the caller hears it also
    // when the slideshow was deleted meanwhile.
    uiFadeView(this, 1, 0, slideshowFadeMilliseconds, [self = QPointer(this), completion = mCompletion](bool) {
        if (self) {
            self->hide();
            self->deleteLater();
        }
        if (completion)
            completion();
    });
}

void uiStartupSlideshowViewController::scrollViewWillBeginDragging()
{
    mUserScrolling = true;
}

void uiStartupSlideshowViewController::scrollViewDidEndDecelerating()
{
    mUserScrolling = false;
}

void uiStartupSlideshowViewController::scrollViewDidScroll()
{
    // Without this test, a slide from the first page to the fourth would set the current page
    // again at the pages it passes.
    if (!mUserScrolling)
        return;
    const double w = mScrollView->width();
    if (w <= 0)
        return;
    mPageControl->setCurrentPage(uiHelpPagedScrolling::pageAt(mScrollView->horizontalScrollBar()->value(), w));
    // Runs during the drag, so "Done" wakes as soon as the last page becomes the current one.
    updateUI();
}
