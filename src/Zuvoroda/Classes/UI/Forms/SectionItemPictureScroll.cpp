/*
 * A table row that shows a design's pictures as pages side by side in a strip, with an optional
 * header view as the first page. fillCell() builds new content for the strip, and
 * makePagesInView() adds page labels as scrolling brings them near. Mouse events on the strip pass
 * through eventFilter(), which tells a drag from a tap: a drag moves the scroll bar, a tap opens
 * the page's picture. The scroll bar and the page control follow each other, with
 * pageControlIsChangingPage keeping the one from overriding the other. Positions all derive from
 * the template label's rectangle and `gap`.
 */
#include "Zuvoroda/Classes/UI/Forms/SectionItemPictureScroll.h"

#include "Apps/Plasmor/Qt/ui/Help/uiHelpPageControl.h"
#include "Components/Qt/Utilities/uiTableView.h"
#include "Components/Qt/Utilities/uiViewTag.h"
#include "Zuvoroda/Client/Zuvoroda.h"
#include "Zuvoroda/Designs/Design.h"

#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace {

/// Set by the first cell filled.
std::optional<QRect>& templateRect()
{
    static std::optional<QRect> rect;
    return rect;
}

/// A press that moves less than this is a tap.
constexpr qreal tapSlop = 8;

uiTableViewCell* makePictureScrollCell()
{
    auto* cell = new uiTableViewCell(QStringLiteral("pictureScrollCell"));
    QWidget* content = cell->contentView();
    content->setStyleSheet(QStringLiteral("background: #202020"));
    auto* strip = new QScrollArea(content);
    uiSetTag(strip, 3);
    strip->setGeometry(0, 0, 768, int(SectionItemPictureScroll::height));
    strip->setFrameShape(QFrame::NoFrame);
    strip->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    strip->setWidget(new QWidget);
    auto* pictureTemplate = new QLabel(content);
    uiSetTag(pictureTemplate, 2);
    pictureTemplate->setGeometry(84, 8, 600, 470);
    // It stays hidden because just its rectangle is used, as the place and size of the first page.
    pictureTemplate->hide();
    auto* pages = new uiHelpPageControl(content);
    uiSetTag(pages, 1);
    pages->setGeometry(0, int(SectionItemPictureScroll::height) - 32, 768, 28);
    // The control overlaps the bottom of the strip and must lie above it to be seen and clicked.
    pages->raise();
    return cell;
}

}  // namespace

SectionItemPictureScroll::SectionItemPictureScroll(Design& design) : design(&design) {}

SectionItemPictureScroll::~SectionItemPictureScroll()
{
    // The header view belongs to the item, although fillCell() lends it to the strip's content as
    // a child.
    delete headerView;
}

qreal SectionItemPictureScroll::rowHeight(uiTableView& /*table*/)
{
    return height;
}

QRect SectionItemPictureScroll::templateFrame()
{
    return templateRect().value_or(QRect());
}

QScrollArea* SectionItemPictureScroll::strip() const
{
    return uiViewWithTag<QScrollArea>(mCell, 3);
}

uiHelpPageControl* SectionItemPictureScroll::pageControl() const
{
    return uiViewWithTag<uiHelpPageControl>(mCell, 1);
}

uiTableViewCell* SectionItemPictureScroll::fillCell(uiTableView& table)
{
    uiTableViewCell* cell =
        table.dequeueReusableCellWithIdentifier(QStringLiteral("pictureScrollCell"), &makePictureScrollCell);
    mCell = cell;
    uiHelpPageControl* pages = pageControl();
    QScrollArea* scroller = strip();
    if (!templateRect())
        if (auto* pictureTemplate = uiViewWithTag<QLabel>(cell, 2))
            templateRect() = pictureTemplate->geometry();
    if (!pages || !scroller)
        return cell;
    const QRect frame = templateFrame();

    if (headerView)
        headerView->setParent(nullptr);  // kept from the old content, which goes
    QWidget* content = new QWidget;
    content->setStyleSheet(QStringLiteral("background: transparent"));
    scroller->setWidget(content);
    // A reused cell keeps its scroll bar, so the connection from an earlier fill is cut first;
    // otherwise each scroll would run the code below twice.
    scroller->horizontalScrollBar()->disconnect(this);
    QObject::connect(scroller->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        makePagesInView();
        scrollViewDidScroll();
    });
    scroller->viewport()->removeEventFilter(this);
    scroller->viewport()->installEventFilter(this);

    // The strip is as wide as all its pages from the start, but a page is
    // made only as it comes next to the view: making a design's every
    // picture page at once holds the main thread past a frame.
    mContent = content;
    mUrls = design->imageUrls.value_or(QStringList());
    // A null entry is a page not made yet. Old pointers are dropped because setWidget() may have
    // deleted their labels together with the previous content.
    mPages.assign(std::size_t(mUrls.size()), nullptr);
    const int pageCount = int(mUrls.size()) + (headerView ? 1 : 0);
    // There is one gap fewer than pages: three pages of 600 starting at 84 need 84 + 1800 + 2 *
    // gap. Without pages the formula has no meaning, so the content keeps its size.
    if (pageCount > 0)
        content->resize(frame.x() + pageCount * frame.width() + (pageCount - 1) * gap, frame.height());
    if (headerView) {
        headerView->setParent(content);
        headerView->setGeometry(frame);
    }
    // Makes the first pages before any scrolling. It needs mContent, mUrls and mPages from above.
    makePagesInView();
    pages->setNumberOfPages(pageCount);
    pages->setChangeBlock([this] { changePage(); });
    cell->setSelectionStyle(uiTableViewCellSelectionStyle::None);
    return cell;
}

void SectionItemPictureScroll::makePagesInView()
{
    QScrollArea* scroller = strip();
    const QRect frame = templateFrame();
    // A cell another item has filled since is not this item's.
    if (!scroller || !mContent || scroller->widget() != mContent || frame.width() <= 0)
        return;
    // Strip page p starts at frame.x() + p * pitch and is frame.width() wide; both bounds below
    // solve this for p. std::floor is used because the quotient can be negative, where a plain
    // cast would round up.
    const int pitch = frame.width() + gap;
    const int left = scroller->horizontalScrollBar()->value();
    // The strip's pages that reach into [left, left + width), and one more
    // on each side.
    const int firstInView = int(std::floor(double(left - frame.x() - frame.width()) / pitch)) + 1;
    // Were the gap 20, the pitch would be 620: at offset 0 and width 768, (768 - 84) / 620 is
    // about 1.1, so page 1 is the last in view and page 2 is made ahead.
    const int lastInView = int(std::ceil(double(left + scroller->width() - frame.x()) / pitch)) - 1;
    const int before = headerView ? 1 : 0;
    // The header occupies strip page 0, so with it picture index i sits on strip page i + 1.
    // Subtracting `before` turns strip pages into indexes, which are then clamped to the list.
    const int first = std::max(0, firstInView - 1 - before);
    const int last = std::min(int(mPages.size()) - 1, lastInView + 1 - before);
    for (int index = first; index <= last; ++index) {
        if (mPages[std::size_t(index)])
            continue;
        auto* picture = new QLabel(mContent);
        picture->setAlignment(Qt::AlignCenter);
        picture->setStyleSheet(QStringLiteral("background: #2c2c2c"));
        // Placed first: the picture is decoded at the size it is drawn.
        picture->setGeometry(frame.translated((index + before) * pitch, 0));
        // A child added to a parent that is already visible stays hidden until it is shown.
        picture->show();
        Zuvoroda::setImageViewURL(picture, mUrls[index]);
        mPages[std::size_t(index)] = picture;
    }
}

void SectionItemPictureScroll::scrollViewDidScroll()
{
    QScrollArea* scroller = strip();
    uiHelpPageControl* pages = pageControl();
    if (pageControlIsChangingPage || !scroller || !pages)
        return;
    const QRect frame = templateFrame();
    const qreal pitch = frame.width() + gap;
    const qreal offset = scroller->horizontalScrollBar()->value();
    // The page under the strip's middle is the current one. At offset 0 and width 768 the middle
    // is 384, which is 300 past frame.x() and less than one pitch, so the result is page 0.
    int page = int(std::floor((offset + scroller->width() / 2.0 - frame.x() - gap / 2.0) / pitch));
    page = std::max(page, 0);
    if (page >= pages->numberOfPages())
        page = pages->numberOfPages() - 1;
    pages->setCurrentPage(page);
}

void SectionItemPictureScroll::scrollViewDidEndDecelerating()
{
    // The end of a drag lets scrollViewDidScroll() set the page again after changePage() has held
    // it back.
    pageControlIsChangingPage = false;
}

void SectionItemPictureScroll::changePage()
{
    QScrollArea* scroller = strip();
    uiHelpPageControl* pages = pageControl();
    if (!scroller || !pages)
        return;
    const QRect frame = templateFrame();
    const int pitch = frame.width() + gap;
    // The page's rectangle as wide as the strip, centred on the page.
    const int x = frame.x() + pitch * pages->currentPage() + (pitch - scroller->width()) / 2;
    // With a frame at 84, 600 wide, and a strip of 768, page p comes to p * pitch + gap / 2. The
    // bar limits the value to its range, so the last page may stop earlier.
    scroller->horizontalScrollBar()->setValue(x);
    pageControlIsChangingPage = true;
}

void SectionItemPictureScroll::panBegan(QPointF location)
{
    QScrollArea* scroller = strip();
    if (!scroller)
        return;
    // The starting point and offset stay fixed for the whole drag; panChanged() measures from
    // them, so rounding does not add up over many moves.
    mPanStart = location;
    mOffsetStart = QPointF(scroller->horizontalScrollBar()->value(), scroller->verticalScrollBar()->value());
}

void SectionItemPictureScroll::panChanged(QPointF location)
{
    QScrollArea* scroller = strip();
    if (!scroller)
        return;
    // The content follows the pointer: pressed at 500 with offset 200 and now at 400, the offset
    // becomes 300.
    qreal x = mOffsetStart.x() + (mPanStart.x() - location.x());
    const qreal limit = scroller->widget()->width() - scroller->viewport()->width();
    // Zero is applied last, because content narrower than the viewport makes `limit` negative.
    x = std::max(std::min(x, limit), 0.0);
    scroller->horizontalScrollBar()->setValue(int(std::lround(x)));
}

void SectionItemPictureScroll::tapGesture(QPointF location)
{
    QScrollArea* scroller = strip();
    uiHelpPageControl* pages = pageControl();
    if (!scroller || !pages)
        return;
    // Both rectangles are mapped into the cell's coordinates, which are those of `location`. The
    // page control lies over the strip, so a tap on it has to be excluded.
    const auto bounds = [this](QWidget* view) { return QRect(view->mapTo(mCell, QPoint()), view->size()); };
    if (bounds(scroller).contains(location.toPoint()) && !bounds(pages).contains(location.toPoint()))
        didTapOnPage(pages->currentPage());
}

void SectionItemPictureScroll::didTapOnPage(int page)
{
    // An index into the picture addresses, -1 for the header page. It is set before the delegate
    // or the segue runs, so that either can read it from the item.
    numImage = headerView ? page - 1 : page;
    if (pictureDelegate) {
        pictureDelegate->sectionItemPictureScrollDidTapOnPage(*this, page);
        return;
    }
    // Without a delegate, the nearest table view controller above the cell performs the segue; if
    // there is none, the tap has no further effect.
    for (QWidget* view = mCell; view; view = view->parentWidget())
        if (auto* screen = dynamic_cast<uiTableViewController*>(view)) {
            screen->performSegueWithIdentifier(QStringLiteral("fromConfigToGallery"), this);
            return;
        }
}

bool SectionItemPictureScroll::eventFilter(QObject* /*watched*/, QEvent* event)
{
    // Only presses, drags and releases concern the strip. Anything else (and
    // a move without a held button: hover) may come while the cell is torn
    // down, when it must not be touched.
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease &&
        (type != QEvent::MouseMove || !(static_cast<QMouseEvent*>(event)->buttons() & Qt::LeftButton)))
        return false;
    if (!mCell)
        return false;
    // The filter watches the viewport, but the pan and tap methods work in cell coordinates, so
    // the position goes through the global one.
    const auto inCell = [&](QEvent* e) { return mCell->mapFromGlobal(static_cast<QMouseEvent*>(e)->globalPosition()); };
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        mPanning = false;
        panBegan(inCell(event));
        return true;
    case QEvent::MouseMove:
        // Once a drag has begun, mPanning keeps it one, so coming back near the starting point
        // does not turn it into a tap. Horizontal distance alone counts.
        if (!mPanning && std::abs(inCell(event).x() - mPanStart.x()) < tapSlop)
            return true;
        mPanning = true;
        panChanged(inCell(event));
        return true;
    case QEvent::MouseButtonRelease:
        // A release ends either a drag or a tap, so a page does not open at the end of a scroll.
        if (mPanning)
            scrollViewDidEndDecelerating();
        else
            tapGesture(inCell(event));
        mPanning = false;
        return true;
    default:
        return false;
    }
}
