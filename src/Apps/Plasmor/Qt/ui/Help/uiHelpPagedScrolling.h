// uiHelpPagedScrolling, pages side by side that the user drags through.
#pragma once

#include <functional>

class QObject;
class QScrollArea;

namespace uiHelpPagedScrolling {

/// A drag of the mouse on `view` moves its pages of `pageWidth` and turns
/// one page at most in its direction, as a swipe does; so do the Left and
/// Right keys while the view has the focus. The pages then slide to rest on
/// a whole page, without bouncing. `began` runs when the pages start to
/// move and `ended` when they have come to rest, both while `receiver`
/// lives.
void follow(QScrollArea& view, int pageWidth, QObject* receiver, std::function<void()> began,
            std::function<void()> ended);
/// Page widths changed.
void setPageWidth(QScrollArea& view, int pageWidth);

/// The page most of which shows at scroll position `x`.
int pageAt(double x, double pageWidth);

}  // namespace uiHelpPagedScrolling
