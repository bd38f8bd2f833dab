/*
 * Shows one address under a loading overlay and turns a failed load into an alert and a page that
 * links back. The decision function given to the page asks the delegate and records a refused
 * address; the loadingChanged handler compares against it, so a refusal does not pass for a
 * network failure. setURL stores the address and loads it only while the widget is visible,
 * otherwise showEvent does so later.
 */
#include "Zuvoroda/Screens/ZuvorodaWebViewController.h"

#include "Components/Qt/OverlayView/BlockAlertView.h"
#include "Zuvoroda/Screens/ZuvorodaCartStoryboard.h"
#include "Zuvoroda/Screens/ZuvorodaWebPage.h"

#include <QShowEvent>
#include <QWebEngineLoadingInfo>
#include <QWebEngineView>

using namespace ZuvorodaCartStoryboard;

ZuvorodaWebViewController::ZuvorodaWebViewController(QWidget* parent) : QWidget(parent)
{
    setObjectName("ZuvorodaWebViewController");
    const auto decide = [this](const QUrl& url, QWebEnginePage::NavigationType type, bool) {
        const bool allowed = !mDelegate || mDelegate->zuvorodaWebViewControllerShouldStartLoad(*this, url, int(type));
        // An allowed navigation clears the record, so the same address is reported normally once
        // the delegate lets it through.
        mRefusedURL = allowed ? QUrl() : url;
        return allowed;
    };
    mWeb = buildWebLayout(this, [&] { return new ZuvorodaWebPage(decide, this); }, tr("Loading..."));
    if (!mWeb.webView)
        return;
    connect(mWeb.webView->page(), &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo& info) {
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
    if (mWeb.webView)
        mWeb.webView->page()->disconnect(this);
}

void ZuvorodaWebViewController::setURL(const QUrl& url)
{
    mURL = url;
    if (mWeb.webView && isVisible())
        ZuvorodaWebPage::loadInClientSession(*mWeb.webView, mURL);
}

QString ZuvorodaWebViewController::connectionErrorPage(const QUrl& url)
{
    // The link stands between single quotes, which toHtmlEscaped leaves alone; an apostrophe in
    // the address would end the attribute early.
    const QString link = url.toString(QUrl::FullyEncoded).toHtmlEscaped().replace('\'', QLatin1String("&#39;"));
    return QStringLiteral("<html><body><h1>Connection error</h1><h3><a href='%1'>Refresh</a></h3></body></html>")
        .arg(link);
}

void ZuvorodaWebViewController::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, as when a minimised window is restored,
    // and must not reload the page.
    if (mWeb.webView && !event->spontaneous())
        ZuvorodaWebPage::loadInClientSession(*mWeb.webView, mURL);
}

void ZuvorodaWebViewController::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeWebOverlay(this);
}

void ZuvorodaWebViewController::setLoading(bool loading)
{
    mLoading = loading;
    showWebLoading(mWeb, loading);
}

void ZuvorodaWebViewController::loadFailed()
{
    showBlockAlertView(window(), tr("Network Error"), tr("The internet connection appears to be offline."),
                       tr("OK"));
    mWeb.webView->setHtml(connectionErrorPage(mURL), QUrl());
}
