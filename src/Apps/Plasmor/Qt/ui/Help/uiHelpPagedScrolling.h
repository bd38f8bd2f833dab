// uiHelpPagedScrolling, pages side by side that the user drags through.
#pragma once

#include <functional>

class QObject;
class QScrollArea;

namespace uiHelpPagedScrolling {

/// Drags on `view` move its pages and come to rest on whole pages of
/// `pageWidth`, without bouncing; `began` runs when a drag starts and
/// `ended` when the pages have come to rest, both while `receiver` lives.
void follow(QScrollArea& view, int pageWidth, QObject* receiver, std::function<void()> began,
            std::function<void()> ended);
/// Page widths changed.
void setPageWidth(QScrollArea& view, int pageWidth);

/// The page most of which shows at scroll position `x`.
int pageAt(double x, double pageWidth);

}  // namespace uiHelpPagedScrolling
