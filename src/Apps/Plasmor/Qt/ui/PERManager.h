// PERManager, PERView and PERClient: pulling past the end of a list to load
// its next page.
#pragma once

#include <QObject>
#include <QWidget>

class ComponentStyleDelegate;
class QLabel;
class QScrollArea;
class QVariantAnimation;
class uiActivityIndicator;

/// The message and the spinner shown just below a list's content. Main
/// thread only.
class PERView : public QWidget {
public:
    enum State { Idle = 0, Pulling = 1, Release = 2, Loading = 3 };

    explicit PERView(const QRect& frame, QWidget* parent = nullptr);

    /// Stores the state and shows its message; a state outside the four is
    /// stored and changes nothing else.
    void changeRefreshViewState(int state);
    int state() const { return mState; }
    bool isLoading() const { return mState == Loading; }
    QLabel* messageLabel() const { return mMessageLabel; }
    uiActivityIndicator* spinner() const { return mSpinner; }

private:
    int mState = Idle;
    QLabel* mMessageLabel;
    uiActivityIndicator* mSpinner;
};

/// A list that fetches its content page by page.
class PERClient {
public:
    virtual ~PERClient() = default;
    /// Loads the next page; the client calls PERManager::reloadFinished when
    /// it has arrived.
    virtual void refreshTableBottom() = 0;
};

/// Lets the user pull a list past the end of its content and, let go far
/// enough, asks the client for the next page while the pull view stays in
/// sight below the content.
///
/// A scroll area stops at its ends, so the manager follows the list's
/// drags itself: a drag may carry the content offset beyond the scroll
/// range (the content moves with it), and letting go brings it back to the
/// range, which while a page loads reaches the view's height further. The
/// manager calls tableViewScrolled on every move and tableViewReleased when
/// a drag ends; a client may call them too. The list's content is its
/// widget, whose height is the content height. Main thread only.
class PERManager : public QObject {
public:
    /// Neither the list nor the client is owned; both must outlive the
    /// manager. The pull view (`height` high, the list's width) becomes a
    /// child of the list's viewport, below the end of the content.
    PERManager(int height, QScrollArea* list, PERClient* client);
    ~PERManager() override;

    /// Starts as the installed style manager (uiComponentStyle); not owned.
    void setComponentStyleDelegate(ComponentStyleDelegate* delegate) { mStyleDelegate = delegate; }
    ComponentStyleDelegate* componentStyleDelegate() const { return mStyleDelegate; }
    /// The delegate decorates the message for "PERManager"; without one it
    /// is white Avenir 16.
    void updateStyle();

    /// The pull distance: positive while the content's end lies below the
    /// visible area, 0 at the end, -p pulled p points past it.
    double tableScrollOffset() const;
    void tableViewScrolled();
    void tableViewReleased();
    /// The next page has arrived (also after the first page): the view fades
    /// out, the list's extra room goes, and the view comes back idle just
    /// below the new end of the content.
    void reloadFinished();
    /// The clients hide the view while there is no further page. Shown, it
    /// still stays hidden while the rows of a new page lie over its place,
    /// until reloadFinished moves it below them.
    void hideRefreshView(bool hide);

    PERView* refreshView() const { return mView; }
    /// The list's vertical content offset, past its ends while pulled.
    double contentOffset() const;
    /// Scrolls the list there (the scroll bar takes what lies in its range).
    void setContentOffset(double offset);
    /// The room added below the content, the view's height while loading.
    int bottomInset() const { return mBottomInset; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    double contentHeight() const;
    /// Moves the content and the view to the offset.
    void placeContent();
    /// Animates the offset to `offset` over `milliseconds`.
    void scrollTo(double offset, int milliseconds);
    /// The nearest offset inside the range and the extra room.
    double restingOffset() const;
    /// Shown as the client asks, only below the content's end: idle, the
    /// view follows the end; loading, it keeps the place the pull left it
    /// in, out of sight while the new page's rows lie over it.
    void showBelowContent();

    QScrollArea* mList;
    PERClient* mClient;
    PERView* mView;
    ComponentStyleDelegate* mStyleDelegate;
    double mBeyondRange = 0;  // how far the offset lies past the scroll bar's range
    int mBottomInset = 0;
    double mViewY = 0;  // the view's top in content coordinates
    bool mShown = true;  // as the client asks
    bool mDragging = false;
    double mDragStartY = 0, mDragStartOffset = 0;
    QVariantAnimation* mScrolling = nullptr;
};
