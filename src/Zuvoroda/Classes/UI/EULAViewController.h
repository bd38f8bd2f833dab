// EULAViewController, the terms of use from the application's resources.
#pragma once

#include <QWidget>

class QWebEngineView;

/// Loads the resource "eula.html" when made. Where the web engine's sandbox
/// does not run, says so in place of the page.
class EULAViewController : public QWidget {
public:
    explicit EULAViewController(QWidget* parent = nullptr);

    /// Null where pages are not shown.
    QWebEngineView* webView() const { return mWebView; }
    /// The file the page comes from.
    static QString eulaPath();

private:
    QWebEngineView* mWebView = nullptr;
};
