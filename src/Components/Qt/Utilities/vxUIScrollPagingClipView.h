// vxUIScrollPagingClipView, a framed clip view whose whole area drives the
// paging scroll view it holds.
#pragma once

#include <QAbstractScrollArea>
#include <QPointer>
#include <QWidget>

/// A view with rounded corners (radius 4) and a 1-pixel dark grey border that
/// clips its children to its shape. Every mouse and wheel event inside it
/// goes to the held scroll view, so a drag anywhere in the clip view pages
/// that scroll view even outside the scroll view's own (page-sized) frame.
/// Touches arrive as the mouse events Qt makes of unhandled touches. The
/// scroll view is not owned and is forgotten when it is destroyed. Main thread
/// only.
class vxUIScrollPagingClipView : public QWidget {
public:
    explicit vxUIScrollPagingClipView(QWidget* parent = nullptr);

    QAbstractScrollArea* scrollView() const { return mScrollView; }
    void setScrollView(QAbstractScrollArea* scrollView) { mScrollView = scrollView; }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QPointer<QAbstractScrollArea> mScrollView;
    bool mForwarding = false;
};
