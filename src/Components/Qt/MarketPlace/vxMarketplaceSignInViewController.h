// vxMarketplaceSignInViewController, the community's sign-in page.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class QLabel;
class QPushButton;
class QWebEngineLoadingInfo;
class QWebEngineView;
class uiActivityIndicator;
class vxMarketplaceSignInViewController;

/// Told how the sign-in page ended.
class vxMarketplaceSignInViewControllerDelegate {
public:
    virtual ~vxMarketplaceSignInViewControllerDelegate() = default;
    virtual void marketplaceSignInViewControllerDidCancel(vxMarketplaceSignInViewController& page) = 0;
    virtual void marketplaceSignInViewControllerDidSignIn(vxMarketplaceSignInViewController& page,
                                                          const QString& sessionID) = 0;
};

/// The service's sign-in page in a web view, with an activity indicator and
/// a cancel button, shown as a sheet in the middle of the view it covers.
/// Each time it appears it loads the community client's sign-in address;
/// after every finished load the client reads the session from the page's
/// address, and once one is read the delegate is told. A failed load shows
/// the "Communication Error" alert, one at a time, except a load that was
/// cancelled (by the next navigation, say); the page stays so the member can
/// cancel or try again, which loads the sign-in address anew.
///
/// Like every remote page it is shown only inside the web engine's sandbox;
/// without one the page makes no web view and says why. Main thread only.
class vxMarketplaceSignInViewController : public QWidget {
public:
    /// Covers `parent` (null: a window of its own) and follows its size.
    explicit vxMarketplaceSignInViewController(QWidget* parent = nullptr);
    ~vxMarketplaceSignInViewController() override;

    /// Not kept alive by the page.
    void setDelegate(std::weak_ptr<vxMarketplaceSignInViewControllerDelegate> delegate)
    {
        mDelegate = std::move(delegate);
    }

    /// The cancel button's action.
    void cancel();

    /// Null without the sandbox.
    QWebEngineView* webView() const { return mWebView; }
    uiActivityIndicator* activityIndicator() const { return mActivityIndicator; }
    QPushButton* cancelButton() const { return mCancelButton; }
    /// Shown in the web view's place after a failed load; null without the
    /// sandbox.
    QPushButton* retryButton() const { return mRetryButton; }
    /// Shown in the web view's place without the sandbox.
    QLabel* refusal() const { return mRefusal; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void loadSignInPage();
    void loadingChanged(const QWebEngineLoadingInfo& info);

    std::weak_ptr<vxMarketplaceSignInViewControllerDelegate> mDelegate;
    QWebEngineView* mWebView = nullptr;
    uiActivityIndicator* mActivityIndicator = nullptr;
    QPushButton* mCancelButton = nullptr;
    QPushButton* mRetryButton = nullptr;
    QPointer<QWidget> mAlert;
    QLabel* mRefusal = nullptr;
};
