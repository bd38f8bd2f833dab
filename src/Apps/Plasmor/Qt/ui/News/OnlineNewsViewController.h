// OnlineNewsViewController, the news web site shown over a screen.
#pragma once

#include <QMargins>
#include <QUrl>
#include <QWidget>

class QToolButton;
class QWebEngineView;

/// The news site in a web view with back, forward and home buttons and a
/// loading spinner, laid over a rectangle of the screen that presents it;
/// the rest of that screen stays visible around it, and a tap there closes
/// the page. Posts "OnlineNewsViewPresented" as it comes and
/// "OnlineNewsViewDismissed" as it goes (default centre, no sender). Made
/// anew for every presentation; it deletes itself once gone. Main thread
/// only.
class OnlineNewsViewController : public QWidget {
public:
    static constexpr char presentedNotification[] = "OnlineNewsViewPresented";
    static constexpr char dismissedNotification[] = "OnlineNewsViewDismissed";
    /// The page's object name, by which its presenter finds it.
    static constexpr char objectNameOfPage[] = "onlineNews";

    /// Covers `presenter` with a new page whose web content fills
    /// `contentRect` (in the presenter's coordinates), fades it in and then
    /// loads `contentURL` as its home page.
    static OnlineNewsViewController* present(QWidget& presenter, const QUrl& contentURL, const QRect& contentRect);

    /// Loads the home page again, if one is set.
    void loadHomepage();
    /// Enables back and forward exactly when the history has somewhere to go.
    void updateControls();
    /// Posts the dismissal and fades the page out; only the first call counts.
    void dismiss();

    /// Set once the page has come, until it goes.
    const QUrl& homeURL() const { return mHomeURL; }
    QWebEngineView* webView() const { return mWebView; }
    QToolButton* backButton() const { return mBackButton; }
    QToolButton* forwardButton() const { return mForwardButton; }
    QWidget* progress() const { return mProgress; }
    /// The distances of the web content from the page's four edges.
    QMargins edgeConstraints() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    explicit OnlineNewsViewController(QWidget& presenter);
    void loadStarted();
    void loadFinished();

    QUrl mHomeURL;
    QWebEngineView* mWebView;
    QToolButton* mBackButton;
    QToolButton* mForwardButton;
    QWidget* mProgress;
    bool mDismissing = false;
};
