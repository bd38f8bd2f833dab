/*
 * Turns mouse drags and arrow keys on a scroll area into page turns by moving its horizontal
 * scroll bar. An event filter object, owned by the viewport, receives the events; a drag moves the
 * bar directly, and a release or a key then starts a slide to a whole page. Both ways pass through
 * begin() and rest(), whose shared flag pairs each `began` with one `ended`. A page width must be
 * set before any event is handled.
 */
#include "Apps/Plasmor/Qt/ui/Help/uiHelpPagedScrolling.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace {

constexpr int slideMilliseconds = 250;

// The swipe's stand-ins on the desktop: a drag of the mouse, which the
// pages follow, and the Left and Right keys. Each turns one page at most, in
// its direction, however quick, slow or long, and the pages then slide to
// rest. A child of the view's viewport, whose mouse events it watches (those
// its pages ignore among them), and of the view's keys.
class PagedDrag : public QObject {
public:
    PagedDrag(QScrollArea& view, QObject* receiver, std::function<void()> began, std::function<void()> ended)
        : QObject(view.viewport()), mView(view), mReceiver(receiver), mBegan(std::move(began)),
          mEnded(std::move(ended)), mSlide(new QVariantAnimation(this))
    {
        mSlide->setDuration(slideMilliseconds);
        mSlide->setEasingCurve(QEasingCurve::OutCubic);
        connect(mSlide, &QVariantAnimation::valueChanged, this,
                [this](const QVariant& value) { scroll().setValue(value.toInt()); });
        connect(mSlide, &QVariantAnimation::finished, this, [this] { rest(); });
        view.viewport()->installEventFilter(this);
        view.installEventFilter(this);
    }

    static PagedDrag* of(const QScrollArea& view)
    {
        // The object is found again among the viewport's children, so no one has to keep a pointer
        // to it.
        for (QObject* child : view.viewport()->children())
            if (auto* drag = dynamic_cast<PagedDrag*>(child))
                return drag;
        return nullptr;
    }

    int pageWidth = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Until the width is set, events pass through untouched, which also keeps the divisions
        // below from dividing by zero.
        if (pageWidth <= 0)
            return false;
        if (watched == &mView && event->type() == QEvent::KeyPress)
            return keyPressed(*static_cast<QKeyEvent*>(event));
        if (watched != mView.viewport())
            return false;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            return pressed(*static_cast<QMouseEvent*>(event));
        case QEvent::MouseMove:
            return moved(*static_cast<QMouseEvent*>(event));
        case QEvent::MouseButtonRelease:
            return released(*static_cast<QMouseEvent*>(event));
        default:
            return false;
        }
    }

private:
    QScrollBar& scroll() const { return *mView.horizontalScrollBar(); }
    // Rounds up, so a partial last page counts: a maximum of 1000 with pages of 540 gives page 2.
    int lastPage() const { return (scroll().maximum() + pageWidth - 1) / pageWidth; }
    int nearestPage() const { return int(std::lround(double(scroll().value()) / pageWidth)); }

    bool pressed(const QMouseEvent& press)
    {
        if (press.button() != Qt::LeftButton)
            return false;
        // Catches the pages in mid-slide. stop() does not emit finished, so mMoving stays set and
        // `began` is not run a second time for the same movement.
        mSlide->stop();
        mPressedAt = press.position().x();
        mStartValue = scroll().value();
        mStartPage = nearestPage();
        mDragging = false;
        mPressed = true;
        return true;
    }

    bool moved(const QMouseEvent& move)
    {
        if (!mPressed || !(move.buttons() & Qt::LeftButton))
            return false;
        // Positive when the pointer moves left, which is towards later pages.
        const double forward = mPressedAt - move.position().x();
        // Small movements are swallowed without scrolling, so an unsteady click is no drag. Once
        // dragging, the pages follow even back inside this distance.
        if (!mDragging && std::abs(forward) < QApplication::startDragDistance())
            return true;
        mDragging = true;
        begin();
        // The pages under the pointer, the neighbours of the first one at most.
        const int least = std::max(scroll().minimum(), (mStartPage - 1) * pageWidth);
        const int most = std::min(scroll().maximum(), (mStartPage + 1) * pageWidth);
        // From position 540, moving the pointer from 300 to 200 gives 640. With a start on page 1
        // the limits are 0 and 1080, or the bar's own range if that is narrower.
        scroll().setValue(std::clamp(mStartValue + int(std::lround(forward)), least, most));
        return true;
    }

    bool released(const QMouseEvent& release)
    {
        if (release.button() != Qt::LeftButton || !mPressed)
            return false;
        mPressed = false;
        const double forward = mPressedAt - release.position().x();
        int page = nearestPage();
        // The direction decides, not the distance covered: 30 points to the left from page 0 lead
        // to page 1. A pointer brought back near its start, or a plain click, settles on the
        // nearest page instead.
        if (mDragging && std::abs(forward) >= QApplication::startDragDistance())
            page = mStartPage + (forward > 0 ? 1 : -1);
        slideTo(page);
        return true;
    }

    bool keyPressed(const QKeyEvent& key)
    {
        // The keypad modifier is let through because macOS reports it for the arrow keys.
        if (key.modifiers() != Qt::NoModifier && key.modifiers() != Qt::KeypadModifier)
            return false;
        int step = 0;
        if (key.key() == Qt::Key_Right)
            step = 1;
        else if (key.key() == Qt::Key_Left)
            step = -1;
        else
            return false;
        // From the page the pages are on, or on their way to.
        const int from = mSlide->state() == QAbstractAnimation::Running
                             ? int(std::lround(mSlide->endValue().toDouble() / pageWidth))
                             : nearestPage();
        // Quick presses add up: Right during a slide from page 0 to 1 leads on to page 2. At
        // either end the page stays the same, yet the key is consumed, so the view does not scroll
        // by itself.
        const int page = std::clamp(from + step, 0, lastPage());
        if (page != from) {
            mSlide->stop();
            begin();
            slideTo(page);
        }
        return true;
    }

    void begin()
    {
        if (mMoving)
            return;
        mMoving = true;
        // The guarded pointer becomes null when the receiver is destroyed, and its callback is
        // then skipped.
        if (mReceiver)
            mBegan();
    }

    void slideTo(int page)
    {
        // A partial last page cannot scroll to its full offset: page 2 of width 540 stops at 1000
        // if that is the maximum.
        const int to = std::min(std::clamp(page, 0, lastPage()) * pageWidth, scroll().maximum());
        if (scroll().value() == to) {
            // Already in place, so there is nothing to animate, but a movement that had begun
            // still has to report its end.
            rest();
            return;
        }
        mSlide->setStartValue(scroll().value());
        mSlide->setEndValue(to);
        mSlide->start();
    }

    void rest()
    {
        // A click that moved nothing ends here without running `ended`.
        if (!mMoving)
            return;
        mMoving = false;
        if (mReceiver)
            mEnded();
    }

    QScrollArea& mView;
    QPointer<QObject> mReceiver;
    std::function<void()> mBegan;
    std::function<void()> mEnded;
    QVariantAnimation* mSlide;
    // In the viewport's points, which a scaled window's pointer moves through
    // more slowly than through the screen's pixels.
    double mPressedAt = 0;
    int mStartValue = 0;
    int mStartPage = 0;
    bool mPressed = false;
    bool mDragging = false;
    // Between `began` and `ended`.
    bool mMoving = false;
};

}  // namespace

void uiHelpPagedScrolling::follow(QScrollArea& view, int pageWidth, QObject* receiver, std::function<void()> began,
                                  std::function<void()> ended)
{
    // The viewport owns the object. Call this once per view: a second call would add another
    // filter, and setPageWidth reaches only the first one found.
    new PagedDrag(view, receiver, std::move(began), std::move(ended));
    setPageWidth(view, pageWidth);
}

void uiHelpPagedScrolling::setPageWidth(QScrollArea& view, int pageWidth)
{
    if (PagedDrag* drag = PagedDrag::of(view))
        drag->pageWidth = pageWidth;
}

int uiHelpPagedScrolling::pageAt(double x, double pageWidth)
{
    // Shifting by half a page moves the change to the middle: with a width of 540, 269 gives 0,
    // 270 gives 1 and 810 gives 2. The width must be above zero.
    return int(std::floor((x - pageWidth / 2) / pageWidth)) + 1;
}
