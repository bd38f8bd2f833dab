/*
 * Builds the cell layout that form rows share and lets rows react to events of views inside reused
 * cells. onEvent() keeps one filter object per view and event type and swaps its handler, so
 * refilling a cell does not pile up handlers.
 */
#include "Zuvoroda/Classes/UI/Forms/SectionItemCells.h"

#include "Components/Qt/Utilities/uiPlainText.h"
#include "Components/Qt/Utilities/uiTableView.h"
#include "Components/Qt/Utilities/uiViewTag.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace {

/// The handler of one kind of event of one view, found again by its name.
class EventHandler : public QObject {
public:
    // The view is the parent, so the filter is deleted with it.
    EventHandler(QWidget* view, QEvent::Type type) : QObject(view), mType(type)
    {
        setObjectName(QStringLiteral("eventHandler%1").arg(int(type)));
        view->installEventFilter(this);
    }
    // Turns null when the row is destroyed, which silences the handler even if the view lives on.
    QPointer<const QObject> item;
    std::function<void()> handler;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == mType && item && handler)
            handler();
        // The base returns false, so the view still receives the event.
        return QObject::eventFilter(watched, event);
    }

private:
    QEvent::Type mType;
};

}  // namespace

void onEvent(QWidget* view, QEvent::Type type, const QObject* item, std::function<void()> handler)
{
    // Searching direct children avoids finding a nested view's filter. The cast relies on no other
    // child using such a name, for example "eventHandler3" for a mouse release.
    auto* found = static_cast<EventHandler*>(
        view->findChild<QObject*>(QStringLiteral("eventHandler%1").arg(int(type)), Qt::FindDirectChildrenOnly));
    if (!found)
        found = new EventHandler(view, type);
    found->item = item;
    found->handler = std::move(handler);
}

uiTableViewCell* makeFormCell(const QString& identifier)
{
    auto* cell = new uiTableViewCell(identifier);
    QWidget* content = cell->contentView();
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(12, 4, 12, 4);
    auto* captions = new QVBoxLayout;
    captions->setSpacing(2);
    // Captions and prices are the service's.
    QLabel* caption = uiPlainLabel(content);
    uiSetTag(caption, captionTag);
    QLabel* marker = uiPlainLabel(content);
    uiSetTag(marker, optionalMarkerTag);
    QFont small = marker->font();
    small.setPointSizeF(small.pointSizeF() * 0.8);
    marker->setFont(small);
    marker->setForegroundRole(QPalette::PlaceholderText);
    marker->hide();
    captions->addStretch(1);
    captions->addWidget(caption);
    captions->addWidget(marker);
    captions->addStretch(1);
    // Stretch 1 against 2 gives the captions about a third of the width.
    row->addLayout(captions, 1);
    auto* controls = new QHBoxLayout;
    row->addLayout(controls, 2);
    return cell;
}

// Valid for cells laid out as by makeFormCell(): captions at index 0, controls at 1.
QBoxLayout* formCellControls(uiTableViewCell& cell)
{
    auto* row = static_cast<QBoxLayout*>(cell.contentView()->layout());
    return static_cast<QBoxLayout*>(row->itemAt(1)->layout());
}
