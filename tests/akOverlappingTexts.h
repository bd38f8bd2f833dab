// akFailOnOverlappingTexts: a check over every screen a test shows, that no
// text is drawn over another widget, where neither could be read, and that
// no text is cut by the edge of its window or of a view it stands in.
#pragma once

#include "Components/Qt/Utilities/uiTextContrastTestSupport.h"
#include "akWidgetPath.h"

#include <QAbstractAnimation>
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QBasicTimer>
#include <QEvent>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPropertyAnimation>
#include <QSet>
#include <QStyle>
#include <QTextDocument>
#include <QTimerEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <typeinfo>
#include <utility>
#include <vector>

namespace akOverlappingTexts {

/// Where a label's or a button's text is drawn, in its own coordinates:
/// the box its lines take, cut to the widget; empty for no text.
inline QRect textRect(const QWidget& widget)
{
    if (const auto* label = qobject_cast<const QLabel*>(&widget)) {
        if (label->text().trimmed().isEmpty() || !label->pixmap().isNull() || label->movie())
            return {};
        const int margin = label->margin();
        const QRect area = label->contentsRect().marginsRemoved({margin, margin, margin, margin});
        const bool rich = label->textFormat() == Qt::RichText ||
                          (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
        if (!rich) {
            const int flags = int(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0);
            return label->fontMetrics().boundingRect(area, flags, label->text()) & area;
        }
        QTextDocument document;
        document.setDefaultFont(label->font());
        document.setDocumentMargin(0);
        document.setHtml(label->text());
        if (label->wordWrap())
            document.setTextWidth(area.width());
        return QStyle::alignedRect(label->layoutDirection(), label->alignment(), document.size().toSize(), area) &
               area;
    }
    const auto* button = qobject_cast<const QAbstractButton*>(&widget);
    if (!button || button->text().trimmed().isEmpty())
        return {};
    const QRect area = contrasttest::textArea(*button);
    const QSize size = button->fontMetrics().size(Qt::TextShowMnemonic, button->text());
    return QStyle::alignedRect(button->layoutDirection(), Qt::AlignCenter, size, area) & area;
}

/// A widget as its window paints it: where it stands and where it shows
/// (cut by its parents), its text's box as shown, all in the window's
/// coordinates, whether the edge of an ancestor or of the window cuts that
/// text, and the index past its last descendant in paint order.
struct Painted {
    QWidget* widget;
    QPoint origin;
    QRect shown;
    QRect text;
    bool cut;
    int end;
};

/// Whether an item view has let go of the widget of one of its rows: the
/// widget stays on screen until its deletion, which a test's wait runs only
/// after the events it handles.
inline bool letGo(const QWidget& widget)
{
    const QWidget* viewport = widget.parentWidget();
    const auto* view = viewport ? qobject_cast<const QAbstractItemView*>(viewport->parentWidget()) : nullptr;
    return view && view->viewport() == viewport &&
           view->indexWidget(view->indexAt(widget.geometry().center())) != &widget;
}

/// The shown widgets of `widget`'s tree in the order the window paints
/// them: each before its children, children in their stacking order.
/// `scrolled` is what the viewports of scroll areas around it leave in
/// sight: rows and cells scrolled partly out of view are cut as they
/// should be.
inline void collect(QWidget& widget, const QPoint& origin, const QRect& clip, const QRect& scrolled,
                    std::vector<Painted>& painted)
{
    QRect shown = QRect(origin, widget.size()) & clip;
    // A faded view is masked off the screen.
    if (!widget.mask().isEmpty())
        shown &= widget.mask().boundingRect().translated(origin);
    if (shown.isEmpty())
        return;
    const std::size_t at = painted.size();
    const QRect text = textRect(widget).translated(origin);
    const QRect textShown = text & shown;
    painted.push_back({&widget, origin, shown, textShown, !textShown.isEmpty() && textShown != (text & scrolled), 0});
    const auto* area = qobject_cast<const QAbstractScrollArea*>(&widget);
    for (QObject* child : widget.children()) {
        auto* view = qobject_cast<QWidget*>(child);
        if (!view || view->isWindow() || view->isHidden() || letGo(*view))
            continue;
        const QPoint place = origin + view->pos();
        collect(*view, place, shown,
                area && area->viewport() == view ? scrolled & QRect(place, view->size()) : scrolled, painted);
    }
    painted[at].end = int(painted.size());
}

inline void collect(QWidget& window, std::vector<Painted>& painted)
{
    const QRect everywhere(QPoint(-QWIDGETSIZE_MAX, -QWIDGETSIZE_MAX), QSize(2 * QWIDGETSIZE_MAX, 2 * QWIDGETSIZE_MAX));
    collect(window, QPoint(), window.rect(), everywhere, painted);
}

/// What the widget paints itself over `area`, without its children; null
/// for a plain holder of other widgets, which paints nothing.
inline QImage ownPaint(const Painted& view, const QRect& area)
{
    QWidget& widget = *view.widget;
    if (typeid(widget) == typeid(QWidget) && !widget.autoFillBackground() &&
        !widget.testAttribute(Qt::WA_StyledBackground))
        return {};
    QImage image(area.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(area.translated(-view.origin)), {});
    return image;
}

/// Whether what lies under `grounds` shows through them at less than a
/// fifth of its strength all over `area`.
inline bool covered(const QImage& grounds, const QRect& area)
{
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(grounds.constScanLine(y));
        for (int x = area.left(); x <= area.right(); ++x)
            if (qAlpha(line[x]) < 204)
                return false;
    }
    return true;
}

inline bool paintsSomething(const QImage& image)
{
    if (image.isNull())
        return false;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(line[x]) != 0)
                return true;
    }
    return false;
}

/// The widget that the text of `painted[at]` is drawn over, or -1. Going
/// down from the text, what lies under all of it (its ancestors, a picture
/// or a plate behind it) is its ground, and covers what lies further down
/// as far as it is opaque; a text is never another text's ground. The text
/// is drawn over the first other widget that shows through its grounds: a
/// label or a button, a picture or a control whatever it shows now, or
/// anything that paints there.
inline int drawnOver(const std::vector<Painted>& painted, int at)
{
    const QRect text = painted[std::size_t(at)].text;
    QImage grounds(text.size(), QImage::Format_ARGB32_Premultiplied);
    grounds.fill(Qt::transparent);
    for (int below = at - 1; below >= 0; --below) {
        const Painted& under = painted[std::size_t(below)];
        const QRect common = under.shown & text;
        if (common.isEmpty())
            continue;
        const QRect crossed = under.text & text;
        // The figure's GL view is the scene the workspace's screens and
        // their hints stand on, as a window's ground is: opaque where it is.
        if (under.widget->inherits("QOpenGLWidget")) {
            QPainter(&grounds).fillRect(common.translated(-text.topLeft()), Qt::black);
            if (covered(grounds, grounds.rect()))
                return -1;
            continue;
        }
        const QImage paint = ownPaint(under, common);
        if (crossed.isEmpty() && under.shown.contains(text)) {
            if (!paint.isNull()) {
                QPainter painter(&grounds);
                painter.setCompositionMode(QPainter::CompositionMode_DestinationOver);
                painter.drawImage(0, 0, paint);
            }
            if (covered(grounds, grounds.rect()))
                return -1;
            continue;
        }
        const bool shows = !crossed.isEmpty() || qobject_cast<const QLabel*>(under.widget) ||
                           qobject_cast<const QAbstractButton*>(under.widget) || paintsSomething(paint);
        if (shows && !covered(grounds, (crossed.isEmpty() ? common : crossed).translated(-text.topLeft())))
            return below;
    }
    return -1;
}

/// A text and the widget it is drawn over.
struct Overlap {
    QWidget* text;
    QWidget* under;
};

/// Each text of the window that is drawn over another widget.
inline std::vector<Overlap> overlaps(QWidget& window)
{
    std::vector<Painted> painted;
    collect(window, painted);
    std::vector<Overlap> found;
    for (int at = 0; at < int(painted.size()); ++at) {
        if (painted[std::size_t(at)].text.isEmpty())
            continue;
        if (const int below = drawnOver(painted, at); below >= 0)
            found.push_back({painted[std::size_t(at)].widget, painted[std::size_t(below)].widget});
    }
    return found;
}

/// A text in sight but not whole, and the ancestor whose edge cuts it (the
/// window, or a view it stands in).
struct Cut {
    QWidget* text;
    QWidget* by;
};

/// The nearest ancestor of `widget` whose edge leaves part of `text` (in
/// the window's coordinates) out.
inline QWidget* cutter(const QWidget& widget, const QRect& text)
{
    QWidget* window = widget.window();
    for (QWidget* view = widget.parentWidget(); view; view = view->parentWidget()) {
        QRect frame(view->mapTo(window, QPoint()), view->size());
        if (!view->mask().isEmpty())
            frame &= view->mask().boundingRect().translated(frame.topLeft());
        if (!frame.contains(text))
            return view;
    }
    return window;
}

/// Each text of the window cut by the edge of the window or of a view it
/// stands in.
inline std::vector<Cut> cuts(QWidget& window)
{
    std::vector<Painted> painted;
    collect(window, painted);
    std::vector<Cut> found;
    for (const Painted& view : painted)
        if (view.cut)
            found.push_back({view.widget, cutter(*view.widget, textRect(*view.widget).translated(view.origin))});
    return found;
}

inline QString describe(const QWidget& widget)
{
    QString text;
    if (const auto* label = qobject_cast<const QLabel*>(&widget))
        text = label->text();
    else if (const auto* button = qobject_cast<const QAbstractButton*>(&widget))
        text = button->text();
    const QString shown = text.simplified();
    return (shown.isEmpty() ? QString()
                            : QStringLiteral("\"%1\" at ").arg(shown.size() > 60 ? shown.left(59) + QChar(0x2026) : shown)) +
           akWidgetPath(widget);
}

// QAbstractItemView places its rows' widgets in a timer of its own after a
// change; reached as a subclass may.
struct ItemViewProbe : QAbstractItemView {
    static void layOut(QAbstractItemView& view) { (view.*&ItemViewProbe::executeDelayedItemsLayout)(); }
};

/// Whether an animation moves, sizes or otherwise changes a widget of the
/// window now: a screen on its way in may pass over another, or past the
/// window's edge. That is a property animation of one of its widgets, or
/// any animation one of them runs for a while; one that runs without end
/// (a spinner's turn) moves nothing.
inline bool animated(const QWidget& window)
{
    const auto inWindow = [&window](const QObject* object) {
        for (; object; object = object->parent())
            if (const auto* widget = qobject_cast<const QWidget*>(object))
                return widget == &window || window.isAncestorOf(widget);
        return false;
    };
    for (const QObject* root : {static_cast<const QObject*>(&window), static_cast<const QObject*>(qApp)}) {
        for (const QVariantAnimation* animation : root->findChildren<QVariantAnimation*>()) {
            if (animation->state() != QAbstractAnimation::Running || animation->loopCount() < 0)
                continue;
            const auto* property = qobject_cast<const QPropertyAnimation*>(animation);
            if (inWindow(property && property->targetObject() ? property->targetObject() : animation))
                return true;
        }
    }
    return false;
}

/// Looks at a window once the events that showed or sized its widgets have
/// been handled, as it is drawn: the layouts and item views that wait to
/// place their widgets do so first. A window that an animation changes is
/// looked at once it stands still.
class Watch : public QObject {
public:
    using QObject::QObject;

    /// Each overlap fails the test once.
    void forgetReported() { mReported.clear(); }

    /// Looks now at what the ending test showed, and forgets what is still
    /// moving: a window that outlives its test must not fail the next one.
    void endTest()
    {
        lookNow();
        mPending.clear();
        mAnimationsWait.stop();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::Show && type != QEvent::Resize)
            return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget)
            return false;
        QPointer<QWidget> window = widget->window();
        if (!mPending.contains(window))
            mPending << window;
        post();
        return false;
    }
    bool event(QEvent* event) override
    {
        if (event->type() != QEvent::User)
            return QObject::event(event);
        mPosted = false;
        lookNow();
        return true;
    }
    void timerEvent(QTimerEvent* event) override
    {
        if (event->timerId() != mAnimationsWait.timerId())
            return QObject::timerEvent(event);
        mAnimationsWait.stop();
        post();
    }

public:
    /// Looks at the windows shown or sized since the last look, now.
    void lookNow()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QList<QPointer<QWidget>> moving;
        for (const QPointer<QWidget>& window : std::exchange(mPending, {})) {
            if (!window || !window->isVisible())
                continue;
            if (animated(*window)) {
                moving << window;
                continue;
            }
            for (QAbstractItemView* view : window->findChildren<QAbstractItemView*>())
                ItemViewProbe::layOut(*view);
            for (const Overlap& overlap : overlaps(*window))
                report("a text drawn over another widget: ",
                       describe(*overlap.text) + QStringLiteral(" over ") + describe(*overlap.under));
            for (const Cut& cut : cuts(*window))
                report("a text cut by the edge of its window or of a view it stands in: ",
                       describe(*cut.text) + QStringLiteral(" by ") + describe(*cut.by));
        }
        if (!moving.isEmpty()) {
            mPending << moving;
            mAnimationsWait.start(20, this);
        }
    }

private:
    void report(const char* what, const QString& told)
    {
        if (mReported.contains(told))
            return;
        mReported << told;
        ADD_FAILURE() << what << told.toStdString();
    }
    void post()
    {
        if (mPosted || mPending.isEmpty())
            return;
        mPosted = true;
        QCoreApplication::postEvent(this, new QEvent(QEvent::User), Qt::LowEventPriority);
    }

    QList<QPointer<QWidget>> mPending;
    bool mPosted = false;
    QBasicTimer mAnimationsWait;
    QSet<QString> mReported;
};

class ForgetEachTest : public testing::EmptyTestEventListener {
public:
    explicit ForgetEachTest(Watch& watch) : mWatch(&watch) {}
    void OnTestStart(const testing::TestInfo&) override
    {
        if (mWatch)
            mWatch->forgetReported();
    }
    void OnTestEnd(const testing::TestInfo&) override
    {
        if (mWatch)
            mWatch->endTest();
    }

private:
    QPointer<Watch> mWatch;
};

inline QPointer<Watch>& installed()
{
    static QPointer<Watch> watch;
    return watch;
}

}  // namespace akOverlappingTexts

/// From now on, a text that shows over another widget (not its ancestor,
/// nor a ground that lies under all of it), or that shows cut by the edge
/// of its window or of a view it stands in (other than the viewport it is
/// scrolled in), fails the test that showed it.
inline void akFailOnOverlappingTexts(QApplication& application)
{
    auto* watch = new akOverlappingTexts::Watch(&application);
    akOverlappingTexts::installed() = watch;
    application.installEventFilter(watch);
    testing::UnitTest::GetInstance()->listeners().Append(new akOverlappingTexts::ForgetEachTest(*watch));
}

/// Looks now, for a test that ends before its events would have turned to
/// the check: a window shown and gone in one turn is never looked at.
inline void akLookForOverlappingTextsNow()
{
    if (akOverlappingTexts::Watch* watch = akOverlappingTexts::installed())
        watch->lookNow();
}
