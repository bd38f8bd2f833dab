// ZuvorodaWebViewController, one web page of the print service or of its
// payment provider, with a loading overlay and a connection-error page; a
// delegate decides every navigation the page starts.
#pragma once

#include "Zuvoroda/Screens/ZuvorodaCartStoryboard.h"

#include <QUrl>
#include <QWidget>

class QLabel;
class QWebEngineView;
class ZuvorodaWebViewController;
class uiActivityIndicator;

class ZuvorodaWebViewControllerDelegate {
public:
    virtual ~ZuvorodaWebViewControllerDelegate() = default;
    /// True lets the navigation go on; a delegate that does not answer lets
    /// every one go.
    virtual bool zuvorodaWebViewControllerShouldStartLoad(ZuvorodaWebViewController&, const QUrl&, int /*navigationType*/)
    {
        return true;
    }
};

/// Shows its URL each time it appears, and at once when the URL changes
/// while it is shown. Every failed load, a cancelled one too, shows the
/// "Network Error" alert and a page whose "Refresh" link leads back to URL.
class ZuvorodaWebViewController : public QWidget {
public:
    explicit ZuvorodaWebViewController(QWidget* parent = nullptr);
    ~ZuvorodaWebViewController() override;

    const QUrl& URL() const { return mURL; }
    void setURL(const QUrl& url);
    bool loading() const { return mLoading; }
    /// Not owned; the delegate clears itself before it goes.
    void setDelegate(ZuvorodaWebViewControllerDelegate* delegate) { mDelegate = delegate; }
    ZuvorodaWebViewControllerDelegate* delegate() const { return mDelegate; }

    QWebEngineView* webView() const { return mWeb.webView; }
    uiActivityIndicator* loadingIndicator() const { return mWeb.loadingIndicator; }
    QLabel* loadingTextLabel() const { return mWeb.loadingTextLabel; }
    QWidget* loadingViewContainer() const { return mWeb.loadingViewContainer; }

    /// The connection-error page linking to `url`, the address escaped for
    /// the attribute it stands in.
    static QString connectionErrorPage(const QUrl& url);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void setLoading(bool loading);
    void loadFailed();

    ZuvorodaCartStoryboard::WebLayout mWeb;
    QUrl mURL;
    /// The last navigation the delegate refused.
    QUrl mRefusedURL;
    bool mLoading = false;
    ZuvorodaWebViewControllerDelegate* mDelegate = nullptr;
};
