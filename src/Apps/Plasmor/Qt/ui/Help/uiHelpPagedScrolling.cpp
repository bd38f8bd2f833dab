#include "Apps/Plasmor/Qt/ui/Help/uiHelpPagedScrolling.h"

#include <QScrollArea>
#include <QScroller>

#include <cmath>

void uiHelpPagedScrolling::follow(QScrollArea& view, int pageWidth, QObject* receiver, std::function<void()> began,
                                  std::function<void()> ended)
{
    QScroller::grabGesture(view.viewport(), QScroller::LeftMouseButtonGesture);
    QScroller* scroller = QScroller::scroller(view.viewport());
    QScrollerProperties properties = scroller->scrollerProperties();
    properties.setScrollMetric(QScrollerProperties::HorizontalOvershootPolicy,
                               QVariant::fromValue(QScrollerProperties::OvershootAlwaysOff));
    properties.setScrollMetric(QScrollerProperties::VerticalOvershootPolicy,
                               QVariant::fromValue(QScrollerProperties::OvershootAlwaysOff));
    scroller->setScrollerProperties(properties);
    setPageWidth(view, pageWidth);
    QObject::connect(scroller, &QScroller::stateChanged, receiver,
                     [began = std::move(began), ended = std::move(ended),
                      previous = QScroller::Inactive](QScroller::State state) mutable {
                         if (state == QScroller::Dragging && previous != QScroller::Dragging)
                             began();
                         if (state == QScroller::Inactive && previous != QScroller::Inactive)
                             ended();
                         previous = state;
                     });
}

void uiHelpPagedScrolling::setPageWidth(QScrollArea& view, int pageWidth)
{
    if (pageWidth > 0)
        QScroller::scroller(view.viewport())->setSnapPositionsX(0, pageWidth);
}

int uiHelpPagedScrolling::pageAt(double x, double pageWidth)
{
    return int(std::floor((x - pageWidth / 2) / pageWidth)) + 1;
}
