// ZuvorodaWebPage, a web page of the print service or its payment provider
// whose navigations its screen decides.
#pragma once

#include <QWebEnginePage>

#include <functional>

class QWebEngineView;

/// Trusts, besides the system's authorities, those of the print client's CA
/// bundle when the deployment names one, as the client's requests do.
class ZuvorodaWebPage : public QWebEnginePage {
public:
    /// True lets the navigation go on.
    using Decision = std::function<bool(const QUrl& url, NavigationType type, bool isMainFrame)>;

    ZuvorodaWebPage(Decision decision, QObject* parent);

    /// A failure of a load that a newer navigation or a stop abandoned.
    static bool isCancelledLoad(int errorCode);
    /// Loads `url` in `view`; an address of the print service in the print
    /// client's session: the client's cookies for it join the page's profile
    /// first, so that the page sees what the client did (an upload, a cart).
    static void loadInClientSession(QWebEngineView& view, const QUrl& url);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;

private:
    Decision mDecision;
};
