/*
 * Fills the widget once, while it is constructed, with either a web view on the local page or a
 * centred label giving the reason there is none. Nothing here switches between the two later.
 */
#include "Zuvoroda/Classes/UI/EULAViewController.h"

#include "Components/Qt/Utilities/uiWebEngineSandbox.h"
#include "Components/Qt/WebView/uiWebView.h"
#include "Zuvoroda/Client/Zuvoroda.h"

#include <QLabel>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineView>

EULAViewController::EULAViewController(QWidget* parent) : QWidget(parent)
{
    setWindowTitle(tr("Terms of use"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (!uiWebEngineSandboxRuns()) {
        auto* refusal = new QLabel(tr("The terms are shown only inside the web engine's sandbox, which does not run "
                                      "for the superuser or when it is switched off."),
                                   this);
        refusal->setWordWrap(true);
        refusal->setAlignment(Qt::AlignCenter);
        layout->addWidget(refusal);
        // mWebView stays null on this path, which is how webView() reports that no page is shown.
        return;
    }
    mWebView = uiWebView(this);
    layout->addWidget(mWebView);
    // The view is in the layout, and so owned by this widget, before loading begins.
    mWebView->load(QUrl::fromLocalFile(eulaPath()));
}

QString EULAViewController::eulaPath()
{
    return Zuvoroda::resourcePath(QStringLiteral("eula.html"));
}
