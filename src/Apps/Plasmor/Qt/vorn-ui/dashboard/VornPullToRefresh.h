// VornPullToRefresh, pulling a list down from its top to reload it.
#pragma once

#include <QObject>
#include <QPoint>

#include <functional>
#include <optional>

class QAbstractScrollArea;
class uiActivityIndicator;

/// A drag that starts with the list at its top and pulls it down further
/// than `threshold` points starts refreshing: the action runs once and a
/// spinner turns at the list's top until endRefreshing. Main thread only.
class VornPullToRefresh : public QObject {
public:
    static constexpr int threshold = 60;

    /// The list is not owned and must outlive the control.
    VornPullToRefresh(QAbstractScrollArea& list, std::function<void()> action);

    bool isRefreshing() const { return mRefreshing; }
    void endRefreshing();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void beginRefreshing();

    QAbstractScrollArea& mList;
    std::function<void()> mAction;
    uiActivityIndicator* mSpinner;
    std::optional<QPoint> mPullStart;
    bool mRefreshing = false;
};
