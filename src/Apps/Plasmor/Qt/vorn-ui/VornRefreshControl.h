// VornRefreshControl, the pull-down refresh of the community's lists.
#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QScrollArea;
class uiActivityIndicator;

/// A spinner and a title above a list's content, shown while the list
/// refreshes. It only marks the refreshing: the list's screen starts it
/// (the user pulled the list down past its top) and stops it. Placed in a
/// list by `attachTo`; `detach` hands it back, hidden, to its owner, which
/// deletes it with itself. Main thread only.
class VornRefreshControl : public QWidget {
public:
    static constexpr int controlHeight = 60;

    explicit VornRefreshControl(QWidget* owner);

    bool isRefreshing() const { return mRefreshing; }
    void beginRefreshing();
    void endRefreshing();
    QString title() const;
    void setTitle(const QString& title, const QFont& font);

    /// At the top of the list's visible area.
    void attachTo(QScrollArea& list);
    void detach();
    bool isAttached() const { return parentWidget() != mOwner; }

    /// Run when the user asked for a refresh; may be empty.
    std::function<void()> valueChanged;

private:
    QWidget* mOwner;
    bool mRefreshing = false;
    QLabel* mTitle;
    uiActivityIndicator* mSpinner;
};
