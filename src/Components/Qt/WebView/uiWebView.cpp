#include "Components/Qt/WebView/uiWebView.h"

#include <QAction>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>

QWebEngineView* uiWebView(QWidget* parent, QWebEnginePage* page)
{
    auto* view = new QWebEngineView(parent);
    if (page)
        view->setPage(page);
    view->settings()->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    // Each asks for a download or a window that no screen takes: chosen, it
    // would do nothing.
    for (const QWebEnginePage::WebAction action :
         {QWebEnginePage::SavePage, QWebEnginePage::ViewSource, QWebEnginePage::OpenLinkInNewWindow,
          QWebEnginePage::OpenLinkInNewTab, QWebEnginePage::OpenLinkInNewBackgroundTab,
          QWebEnginePage::DownloadLinkToDisk, QWebEnginePage::DownloadImageToDisk, QWebEnginePage::DownloadMediaToDisk,
          QWebEnginePage::InspectElement})
        view->pageAction(action)->setVisible(false);
    return view;
}
