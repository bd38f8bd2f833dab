// DashboardMarkButton, a browser header button that keeps its title in view.
#pragma once

#include <QToolButton>

/// A tool button partly beyond its window's edge, as the community buttons
/// peek into the local area, draws its frame as any other and its title or
/// picture in the part left in view, elided where that part is too narrow,
/// so that the edge never cuts it into another word.
class DashboardMarkButton : public QToolButton {
public:
    using QToolButton::QToolButton;

    /// The part of the button inside each of its ancestors up to its window.
    QRect shownRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};
