#include "Components/Qt/Utilities/uiViewFade.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPainter>
#include <QVariantAnimation>
#include <QWidget>

#include <algorithm>
#include <utility>

namespace {

// Off the view: nothing of it is drawn and no click reaches it.
const QRegion fadeMaskedAway(-1, -1, 1, 1);

}  // namespace

class uiViewOpacity::Cover : public QWidget {
public:
    Cover(uiViewOpacity& owner, QWidget* parent) : QWidget(parent), mOwner(owner) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setOpacity(mOwner.opacity());
        // Only what the view's own mask shows, where it lies (the picture of a
        // region starts at the offset given): the whole view without one.
        const QRegion shown = mOwner.mOwnMask.value_or(QRegion());
        mOwner.mView.render(&painter, shown.boundingRect().topLeft(), shown,
                            QWidget::DrawWindowBackground | QWidget::DrawChildren | QWidget::IgnoreMask);
    }

private:
    uiViewOpacity& mOwner;
};

// The class declares no meta-object of its own: a typed look-up would take
// any child.
uiViewOpacity* uiViewOpacity::madeFor(const QWidget& view)
{
    for (QObject* child : view.children())
        if (auto* made = dynamic_cast<uiViewOpacity*>(child))
            return made;
    return nullptr;
}

uiViewOpacity::uiViewOpacity(QWidget& view) : QObject(&view), mView(view)
{
    view.installEventFilter(this);
}

// The fade's end is posted to the view's parent: it runs once the view has
// gone whole, so that a guard on the view answers truly, and it is dropped
// when the parent goes too, with whatever the end would carry on.
uiViewOpacity::~uiViewOpacity()
{
    if (std::function<void(bool)> cutShort = takeFade()) {
        QObject* screen = mView.parentWidget();
        QMetaObject::invokeMethod(
            screen ? screen : QCoreApplication::instance(), [cutShort = std::move(cutShort)] { cutShort(false); },
            Qt::QueuedConnection);
    }
    delete mCover.data();
}

uiViewOpacity& uiViewOpacity::of(QWidget& view)
{
    if (uiViewOpacity* made = madeFor(view))
        return *made;
    return *new uiViewOpacity(view);
}

double uiViewOpacity::opacityOf(const QWidget& view)
{
    const uiViewOpacity* made = madeFor(view);
    return made ? made->opacity() : 1;
}

void uiViewOpacity::setOpacity(double opacity)
{
    opacity = std::clamp(opacity, 0.0, 1.0);
    if (opacity != mOpacity)
        mFadingIn = opacity > mOpacity;
    mOpacity = opacity;
    if (mView.isWindow()) {
        mView.setWindowOpacity(mOpacity);
        return;
    }
    if (mOpacity >= 1) {
        showView();
        return;
    }
    // A mask the view set for itself during the fade is its own from then on.
    if (!mOwnMask || mView.mask() != fadeMaskedAway) {
        mOwnMask = mView.mask();
        mView.setMask(fadeMaskedAway);
    }
    if (!mCover)
        mCover = new Cover(*this, mView.parentWidget());
    placeCover();
    mCover->update();
}

void uiViewOpacity::showView()
{
    if (mOwnMask && mView.mask() == fadeMaskedAway) {
        if (mOwnMask->isEmpty())
            mView.clearMask();
        else
            mView.setMask(*mOwnMask);
    }
    mOwnMask.reset();
    delete mCover.data();
}

void uiViewOpacity::placeCover()
{
    QWidget* parent = mView.parentWidget();
    if (mCover->parentWidget() != parent)
        mCover->setParent(parent);
    mCover->setGeometry(mView.geometry());
    // A view on its way in holds the clicks meant for what lies under it, as
    // it will once shown; one on its way out, or gone, holds none.
    mCover->setAttribute(Qt::WA_TransparentForMouseEvents,
                         !mFadingIn || mOpacity <= 0 || mView.testAttribute(Qt::WA_TransparentForMouseEvents));
    // Just above the view, under whatever stood over it.
    QWidget* over = nullptr;
    const QObjectList& siblings = parent->children();
    for (qsizetype i = siblings.indexOf(&mView) + 1; i < siblings.size() && !over; ++i) {
        auto* sibling = qobject_cast<QWidget*>(siblings[i]);
        if (sibling && sibling != mCover && !sibling->isWindow())
            over = sibling;
    }
    if (over)
        mCover->stackUnder(over);
    else
        mCover->raise();
    mCover->setVisible(mView.isVisible());
}

bool uiViewOpacity::eventFilter(QObject*, QEvent* event)
{
    if (!mCover)
        return false;
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::ParentChange:
    case QEvent::ZOrderChange:
        if (mView.isWindow()) {
            showView();
            mView.setWindowOpacity(mOpacity);
        } else
            placeCover();
        break;
    default:
        break;
    }
    return false;
}

// Both would set the opacity, and the first one's end could hide a view
// that the second is bringing back.
std::function<void(bool finished)> uiViewOpacity::takeFade()
{
    if (mFade) {
        mFade->disconnect(this);
        mFade->stop();
    }
    return std::exchange(mFadeDone, {});
}

void uiViewOpacity::showWhole()
{
    std::function<void(bool)> cutShort = takeFade();
    setOpacity(1);
    if (cutShort)
        cutShort(false);
}

void uiViewOpacity::fade(double from, double to, int milliseconds, std::function<void(bool finished)> done)
{
    std::function<void(bool)> cutShort = takeFade();
    mFadeDone = std::move(done);
    setOpacity(from);
    mFade = new QVariantAnimation(this);
    mFade->setDuration(milliseconds);
    mFade->setStartValue(from);
    mFade->setEndValue(to);
    connect(mFade, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { setOpacity(value.toDouble()); });
    connect(mFade, &QVariantAnimation::finished, this, [this, to] {
        setOpacity(to);
        if (std::function<void(bool)> finished = std::exchange(mFadeDone, {}))
            finished(true);
    });
    mFade->start(QAbstractAnimation::DeleteWhenStopped);
    // Last: a fade it starts in turn takes over from this one.
    if (cutShort)
        cutShort(false);
}

void uiFadeView(QWidget* view, double from, double to, int milliseconds, std::function<void(bool finished)> done)
{
    uiViewOpacity::of(*view).fade(from, to, milliseconds, std::move(done));
}

void uiShowFadedView(QWidget& view)
{
    uiViewOpacity::of(view).showWhole();
}
