/*
 * Lays a topic's pages side by side in one wide widget inside a scroll area, and keeps the dots
 * and the scroll position in step. A tap on the dots reaches changeHelpPage, which builds views
 * and animates the scroll bar; a drag reaches the scrollView handlers through uiHelpPagedScrolling
 * and the scroll bar's signal. Two flags decide which scroll movements may change the page. The
 * views of a page are looked up by object name, so those names decide what counts as built.
 */
#include "Apps/Plasmor/Qt/ui/Help/uiHelpContentController.h"

#include "Apps/Plasmor/Qt/ui/Help/uiHelpFormSheet.h"
#include "Apps/Plasmor/Qt/ui/Help/uiHelpPageControl.h"
#include "Apps/Plasmor/Qt/ui/Help/uiHelpPagedScrolling.h"
#include "Apps/Plasmor/Qt/ui/Help/uiHelpResources.h"
#include "Components/Qt/Utilities/uiLabelAdditions.h"

#include <QLabel>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>

#include <cmath>

namespace {

constexpr int contentPageControlHeight = 36;

QString contentTagName(int tag)
{
    return QStringLiteral("helpTag%1").arg(tag);
}

QLabel* contentLabel(QWidget* parent, const QString& text, int pixelSize, int tag)
{
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    label->setObjectName(contentTagName(tag));
    return label;
}

}  // namespace

// The members are initialised in the header's order, where the scroll view comes before the
// animation that takes its scroll bar.
uiHelpContentController::uiHelpContentController(const QVariantList& pages, const QString& title, QWidget* parent)
    : QWidget(parent), mHelpPageControl(new uiHelpPageControl(this)), mHelpPageScrollView(new QScrollArea(this)),
      mPageScroll(new QPropertyAnimation(mHelpPageScrollView->horizontalScrollBar(), "value", this)), mHelpData(pages)
{
    setWindowTitle(title);
    const QSize size = uiHelpFormSheet::screenSize;
    resize(size);
    // A screen of 540 x 576 leaves the pages 540 x 540. This size has to be set before the set-up,
    // because pageWidth() reads it.
    mHelpPageScrollView->setGeometry(0, 0, size.width(), size.height() - contentPageControlHeight);
    mHelpPageScrollView->setFrameShape(QFrame::NoFrame);
    mHelpPageScrollView->setStyleSheet(QStringLiteral("background: transparent;"));
    mHelpPageControl->setGeometry(0, size.height() - contentPageControlHeight, size.width(), contentPageControlHeight);
    mHelpPageControl->setChangeBlock([this] { changeHelpPage(); });
    mPageScroll->setDuration(300);
    mPageScroll->setEasingCurve(QEasingCurve::OutCubic);
    if (mHelpData.isEmpty())
        return;
    mHelpPageControl->setNumberOfPages(int(mHelpData.size()));
    updateHelpContentForPage(0);
    setupHelpScrollview();
}

int uiHelpContentController::pageWidth() const
{
    return mHelpPageScrollView->width();
}

void uiHelpContentController::setupHelpScrollview()
{
    if (uiHelpResources::image(mHelpData.value(0).toMap().value(QStringLiteral("ImageName")).toString()).isNull())
        return;
    QScrollArea& view = *mHelpPageScrollView;
    view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* pages = new QWidget;
    pages->resize(pageWidth() * int(mHelpData.size()), view.height());
    // The scroll area takes ownership of the widget. Its presence also tells
    // loadScrollViewWithPage that the set-up was done.
    view.setWidget(pages);

    uiHelpPagedScrolling::follow(view, pageWidth(), this, [this] { scrollViewWillBeginDragging(); },
                                 [this] { scrollViewDidEndDecelerating(); });
    connect(view.horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { scrollViewDidScroll(); });

    loadScrollViewWithPage(0);
    // With a single page this does nothing, as page 1 is then out of range.
    loadScrollViewWithPage(1);
}

void uiHelpContentController::loadScrollViewWithPage(int page)
{
    // Without the set-up (the first picture missing) there is nowhere to build.
    QWidget* pages = mHelpPageScrollView->widget();
    // The title stands for the whole page: for page 2, finding tag 7 means that 8 and 9 were built
    // too.
    if (!pages || page < 0 || page >= mHelpData.size() || viewWithTag(3 * page + 1))
        return;
    const QVariantMap data = mHelpData[page].toMap();
    const int w = pageWidth();
    const int textWidth = w - 40;

    QLabel* title = contentLabel(pages, data.value(QStringLiteral("SlideTitle")).toString(), 16, 3 * page + 1);
    title->setAlignment(Qt::AlignCenter);
    uiLabelAdditions::resizeToFitWidth(*title, textWidth, 2, true);
    // Placed after the fitting, because the centring uses the fitted width.
    title->move(page * w + w / 2 - title->width() / 2, 20);

    auto* picture = new QLabel(pages);
    const QPixmap image = uiHelpResources::image(data.value(QStringLiteral("ImageName")).toString());
    picture->setPixmap(image);
    // The size in logical units, so that a high-density picture does not get a label larger than
    // it is drawn.
    picture->resize(image.deviceIndependentSize().toSize());
    picture->move(page * w + (w - picture->width()) / 2, title->height() + 40);
    picture->setObjectName(contentTagName(3 * page + 2));

    QLabel* text = contentLabel(pages, data.value(QStringLiteral("Description")).toString(), 14, 3 * page + 3);
    text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    text->setGeometry(page * w + 20, picture->y() + picture->height() + 20, textWidth, 0);
    uiLabelAdditions::resizeToFitWidth(*text, textWidth, 5, true);

    // Children added to a parent that is already visible stay hidden until they are shown.
    for (QWidget* view : {static_cast<QWidget*>(title), static_cast<QWidget*>(picture), static_cast<QWidget*>(text)})
        view->show();
}

void uiHelpContentController::unloadScrollViewWithPage(int page)
{
    if (page < 0 || page >= mHelpData.size())
        return;
    // Deleted at once rather than later, so that the names are free if the page is built again
    // right away. Deleting null for an unbuilt page does nothing.
    for (int tag = 3 * page + 1; tag <= 3 * page + 3; ++tag)
        delete viewWithTag(tag);
}

void uiHelpContentController::unloadScrollPages()
{
    const int current = mHelpPageControl->currentPage();
    for (int page = 0; page < mHelpData.size(); ++page)
        if (std::abs(page - current) > 1)
            unloadScrollViewWithPage(page);
}

void uiHelpContentController::updateHelpContentForPage(int page)
{
    // setCurrentPage does not run the change callback, so the call from changeHelpPage cannot
    // loop.
    if (page >= 0)
        mHelpPageControl->setCurrentPage(page);
}

void uiHelpContentController::changeHelpPage()
{
    const int page = mHelpPageControl->currentPage();
    for (int built = page - 1; built <= page + 1; ++built)
        loadScrollViewWithPage(built);
    mPageScroll->stop();
    // Starts from the present position, so a tap during a running animation turns it without a
    // jump.
    mPageScroll->setStartValue(mHelpPageScrollView->horizontalScrollBar()->value());
    mPageScroll->setEndValue(page * pageWidth());
    mPageScroll->start();
    // Makes scrollViewDidScroll ignore the animation's steps, which would otherwise be taken for a
    // drag.
    mPageControlIsChangingPage = true;
    updateHelpContentForPage(page);
}

void uiHelpContentController::scrollViewDidScroll()
{
    // Once a drag has changed the page, its further movement is ignored until the next drag
    // begins.
    if (mPageControlIsChangingPage || mPageChangeScrollHasOccurred)
        return;
    const int w = pageWidth();
    // The page changes at the halfway point: with a width of 540, position 269 is page 0 and 270
    // is page 1.
    const int page = uiHelpPagedScrolling::pageAt(mHelpPageScrollView->horizontalScrollBar()->value(), w);
    if (page == mCurrentPage)
        return;
    mPageChangeScrollHasOccurred = true;
    // Builds the neighbour ahead in the direction of travel: going from page 0 to 1 builds page 2.
    loadScrollViewWithPage(page > mCurrentPage ? page + 1 : page - 1);
    mCurrentPage = page;
    updateHelpContentForPage(page);
}

void uiHelpContentController::scrollViewWillBeginDragging()
{
    mPageControlIsChangingPage = false;
    mPageChangeScrollHasOccurred = false;
}

void uiHelpContentController::scrollViewDidEndDecelerating()
{
    mPageControlIsChangingPage = false;
    // Pages are dropped at rest, not during the movement, so none disappears while it is still
    // sliding out of view.
    unloadScrollPages();
}

QWidget* uiHelpContentController::viewWithTag(int tag) const
{
    return findChild<QWidget*>(contentTagName(tag));
}
