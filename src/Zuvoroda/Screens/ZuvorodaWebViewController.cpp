#include "Zuvoroda/Screens/ZuvorodaWebViewController.h"

#include "Components/Qt/OverlayView/BlockAlertView.h"
#include "Components/Qt/OverlayView/uiActivityIndicator.h"
#include "Components/Qt/Utilities/uiWebEngineSandbox.h"
#include "Zuvoroda/Screens/ZuvorodaCartStoryboard.h"
#include "Zuvoroda/Screens/ZuvorodaWebPage.h"

#include <QLabel>
#include <QShowEvent>
#include <QVBoxLayout>
#include <QWebEngineLoadingInfo>
#include <QWebEngineView>

using namespace ZuvorodaCartStoryboard;

ZuvorodaWebViewController::ZuvorodaWebViewController(QWidget* parent) : QWidget(parent)
{
    setObjectName("ZuvorodaWebViewController");
    if (!uiWebEngineSandboxRuns()) {
        auto* refusal = new QLabel(tr("Web pages are shown only inside the web engine's sandbox, which does not "
                                      "run for the superuser or when it is switched off."),
                                   this);
        refusal->setObjectName("refusal");
        refusal->setWordWrap(true);
        refusal->setAlignment(Qt::AlignCenter);
        (new QVBoxLayout(this))->addWidget(refusal);
        return;
    }
    auto* page = new ZuvorodaWebPage(
        [this](const QUrl& url, QWebEnginePage::NavigationType type, bool) {
            const bool allowed =
                !mDelegate || mDelegate->zuvorodaWebViewControllerShouldStartLoad(*this, url, int(type));
            mRefusedURL = allowed ? QUrl() : url;
            return allowed;
        },
        this);
    buildWebLayout(this, page, tr("Loading..."));
    mWebView = static_cast<QWebEngineView*>(viewWithTag(this, 1));
    mLoadingIndicator = static_cast<uiActivityIndicator*>(viewWithTag(this, 2));
    mLoadingTextLabel = static_cast<QLabel*>(viewWithTag(this, 3));
    mLoadingViewContainer = viewWithTag(this, 4);
    mLoadingViewContainer->hide();
    mLoadingTextLabel->hide();
    mLoadingIndicator->stopAnimating();
    connect(page, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo& info) {
        // A navigation refused before it started neither loads nor fails.
        if (!mRefusedURL.isEmpty() && info.url() == mRefusedURL)
            return;
        switch (info.status()) {
        case QWebEngineLoadingInfo::LoadStartedStatus:
            setLoading(true);
            break;
        case QWebEngineLoadingInfo::LoadSucceededStatus:
            setLoading(false);
            break;
        case QWebEngineLoadingInfo::LoadStoppedStatus:
        case QWebEngineLoadingInfo::LoadFailedStatus:
            setLoading(false);
            loadFailed();
            break;
        }
    });
}

// Once going, the screen hears nothing more from its page.
ZuvorodaWebViewController::~ZuvorodaWebViewController()
{
    if (mWebView)
        mWebView->page()->disconnect(this);
}

void ZuvorodaWebViewController::setURL(const QUrl& url)
{
    mURL = url;
    if (mWebView && isVisible())
        mWebView->load(mURL);
}

QString ZuvorodaWebViewController::connectionErrorPage(const QUrl& url)
{
    const QString link = url.toString(QUrl::FullyEncoded).toHtmlEscaped().replace('\'', QLatin1String("&#39;"));
    return QStringLiteral("<html><body><h1>Connection error</h1><h3><a href='%1'>Refresh</a></h3></body></html>")
        .arg(link);
}

void ZuvorodaWebViewController::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (mWebView && !event->spontaneous())
        mWebView->load(mURL);
}

void ZuvorodaWebViewController::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeWebOverlay(this);
}

void ZuvorodaWebViewController::setLoading(bool loading)
{
    mLoading = loading;
    if (loading)
        mLoadingIndicator->startAnimating();
    else
        mLoadingIndicator->stopAnimating();
    mLoadingTextLabel->setVisible(loading);
    mLoadingViewContainer->setVisible(loading);
}

void ZuvorodaWebViewController::loadFailed()
{
    showBlockAlertView(window(), tr("Network Error"), tr("The internet connection appears to be offline."),
                       tr("OK"));
    mWebView->setHtml(connectionErrorPage(mURL), QUrl());
}
