// OnlineNewsViewController, the news web site shown over a screen.
#pragma once

#include <QMargins>
#include <QUrl>
#include <QWidget>

class QLabel;
class QToolButton;
class QWebEngineView;

/// The news site in a web view with back, forward and home buttons and a
/// loading spinner, laid over a rectangle of the screen that presents it;
/// the rest of that screen stays visible around it, and a tap there closes
/// the page. Posts "OnlineNewsViewPresented" as it comes and
/// "OnlineNewsViewDismissed" as it goes (default centre, no sender). Made
/// anew for every presentation; it deletes itself once gone. Main thread
/// only.
///
/// Remote pages are shown only inside the web engine's sandbox. Where it
/// cannot run (for the superuser, or switched off through the environment)
/// the page makes no web view and shows refusalMessage in its place.
class OnlineNewsViewController : public QWidget {
public:
    static constexpr char presentedNotification[] = "OnlineNewsViewPresented";
    static constexpr char dismissedNotification[] = "OnlineNewsViewDismissed";
    /// The page's object name, by which its presenter finds it.
    static constexpr char objectNameOfPage[] = "onlineNews";
    static constexpr char refusalMessage[] =
        "The news cannot be shown here: web pages are shown only inside the web engine's sandbox, "
        "which does not run for the superuser or when it is switched off.";

    /// Whether the web engine's sandbox runs for this process.
    static bool sandboxRuns();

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
    /// Null when remote pages are refused.
    QWebEngineView* webView() const { return mWebView; }
    /// The refusal shown in the web view's place; null with a web view.
    QLabel* refusal() const { return mRefusal; }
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
    QWebEngineView* mWebView = nullptr;
    QLabel* mRefusal = nullptr;
    QToolButton* mBackButton = nullptr;
    QToolButton* mForwardButton = nullptr;
    QWidget* mProgress = nullptr;
    bool mDismissing = false;
};
