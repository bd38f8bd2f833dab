/*
 * Lays the news page over the widget that presents it and sees it through to its own deletion.
 * present() builds the page, sets its margins so that the content fills the given rectangle, fades
 * it in and only then loads the home page. The constructor makes a web view only where the sandbox
 * runs; elsewhere mWebView stays null, and the methods that use it test for that. dismiss() fades
 * the page out and deletes it, with mDismissing keeping a late fade-in from loading anything.
 */
#include "Apps/Plasmor/Qt/ui/News/OnlineNewsViewController.h"

#include "Components/Qt/Utilities/uiViewFade.h"
#include "Components/Qt/Utilities/uiWebEngineSandbox.h"
#include "Components/Qt/WebView/uiWebView.h"
#include "Framework/Platform/Bridge/akNotificationCenter.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QProgressBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWebEngineHistory>
#include <QWebEngineView>

namespace {

constexpr int newsFadeMilliseconds = 250;

QToolButton* newsToolButton(const char* name, const QString& text, QWidget* bar)
{
    auto* button = new QToolButton(bar);
    button->setObjectName(QLatin1String(name));
    button->setText(text);
    button->setAutoRaise(true);
    return button;
}

}  // namespace

OnlineNewsViewController::OnlineNewsViewController(QWidget& presenter) : QWidget(&presenter)
{
    setObjectName(QLatin1String(objectNameOfPage));
    // The page is a child and is not resized along with its parent, so it watches for the
    // presenter's resize events in eventFilter.
    presenter.installEventFilter(this);

    auto* content = new QWidget(this);
    content->setObjectName(QStringLiteral("newsContent"));
    // Only the content paints a background; the page around it has none, so the presenter shows
    // through there.
    content->setAutoFillBackground(true);
    auto* bar = new QWidget(content);
    mBackButton = newsToolButton("back", QStringLiteral("◀"), bar);
    mForwardButton = newsToolButton("forward", QStringLiteral("▶"), bar);
    QToolButton* home = newsToolButton("home", QStringLiteral("Home"), bar);
    auto* spinner = new QProgressBar(bar);
    // An empty range turns the progress bar into a busy indicator with no percentage.
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setFixedSize(60, 12);
    spinner->hide();
    mProgress = spinner;
    auto* barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(6, 4, 6, 4);
    barRow->addWidget(mBackButton);
    barRow->addWidget(mForwardButton);
    barRow->addWidget(home);
    barRow->addStretch();
    barRow->addWidget(spinner);

    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(bar);
    // The page's own layout holds nothing but the content, so its margins alone place the content;
    // present() sets them.
    auto* edges = new QVBoxLayout(this);
    edges->setSpacing(0);
    edges->addWidget(content);

    if (!sandboxRuns()) {
        mRefusal = new QLabel(QLatin1String(refusalMessage), content);
        mRefusal->setObjectName(QStringLiteral("newsRefusal"));
        mRefusal->setWordWrap(true);
        mRefusal->setAlignment(Qt::AlignCenter);
        mRefusal->setMargin(24);
        column->addWidget(mRefusal, 1);
        // updateControls handles only back and forward, so home is switched off here.
        home->setEnabled(false);
        updateControls();
        return;
    }
    // A failed load shows nothing else.
    mWebView = uiWebView(content);
    column->addWidget(mWebView, 1);
    connect(mBackButton, &QToolButton::clicked, mWebView, &QWebEngineView::back);
    connect(mForwardButton, &QToolButton::clicked, mWebView, &QWebEngineView::forward);
    connect(home, &QToolButton::clicked, this, &OnlineNewsViewController::loadHomepage);
    connect(mWebView, &QWebEngineView::loadStarted, this, &OnlineNewsViewController::loadStarted);
    connect(mWebView, &QWebEngineView::loadFinished, this, &OnlineNewsViewController::loadFinished);
    // A new view has no history, so both arrows start disabled.
    updateControls();
}

bool OnlineNewsViewController::sandboxRuns()
{
    return uiWebEngineSandboxRuns();
}

OnlineNewsViewController* OnlineNewsViewController::present(QWidget& presenter, const QUrl& contentURL,
                                                            const QRect& contentRect)
{
    auto* page = new OnlineNewsViewController(presenter);
    page->setGeometry(presenter.rect());
    const QRect bounds = page->rect();
    // In a presenter of 1024 x 768, a content rectangle at (112, 84) sized 800 x 600 gives margins
    // of 112 left and right and 84 top and bottom. The far edges are added up because QRect's
    // right() and bottom() fall one short of them.
    page->layout()->setContentsMargins(contentRect.x() - bounds.x(), contentRect.y() - bounds.y(),
                                       (bounds.x() + bounds.width()) - (contentRect.x() + contentRect.width()),
                                       (bounds.y() + bounds.height()) - (contentRect.y() + contentRect.height()));
    page->show();
    page->raise();
    QPointer<OnlineNewsViewController> presented(page);
    // Cut short only by the page's dismissal.
    uiFadeView(page, 0, 1, newsFadeMilliseconds, [presented, contentURL](bool) {
        // The page may have been deleted or dismissed during the fade; in either case nothing is
        // loaded.
        if (!presented || presented->mDismissing)
            return;
        // Set only now, so a click on Home during the fade finds no valid address and does
        // nothing.
        presented->mHomeURL = contentURL;
        presented->loadHomepage();
    });
    akNotificationCenter::defaultCenter().post(QLatin1String(presentedNotification));
    // The page deletes itself after dismiss(), so a caller that keeps this pointer for longer
    // should hold it in a QPointer.
    return page;
}

void OnlineNewsViewController::loadHomepage()
{
    if (mWebView && mHomeURL.isValid())
        mWebView->load(mHomeURL);
}

void OnlineNewsViewController::updateControls()
{
    mBackButton->setEnabled(mWebView && mWebView->history()->canGoBack());
    mForwardButton->setEnabled(mWebView && mWebView->history()->canGoForward());
}

void OnlineNewsViewController::dismiss()
{
    if (mDismissing)
        return;
    // Set before the notification goes out, so an observer that calls dismiss() in answer returns
    // at once.
    mDismissing = true;
    akNotificationCenter::defaultCenter().post(QLatin1String(dismissedNotification));
    // Dismissed for good, however the fade ends; a page deleted meanwhile
    // has nothing left to do.
    uiFadeView(this, 1, 0, newsFadeMilliseconds, [self = QPointer(this)](bool) {
        if (!self)
            return;
        // deleteLater waits for the event loop; with the address cleared, loadHomepage does
        // nothing in the meantime.
        self->mHomeURL.clear();
        self->deleteLater();
    });
}

QMargins OnlineNewsViewController::edgeConstraints() const
{
    return layout()->contentsMargins();
}

// The page keeps covering its presenter, so the content keeps its distances
// from the presenter's edges as the window changes size.
bool OnlineNewsViewController::eventFilter(QObject* watched, QEvent* event)
{
    // Acts on the presenter's resize without consuming it, so the presenter still handles the
    // event itself.
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

// Only a touch on the page itself, around the web content, closes it;
// touches that the content's own children pass up do not.
void OnlineNewsViewController::mousePressEvent(QMouseEvent* event)
{
    // childAt gives null only where no child lies, which is the margin around the content. With
    // the margins of 112 and 84 above, a press at (50, 50) closes the page and one at (200, 200)
    // does not.
    if (!childAt(event->position().toPoint()))
        dismiss();
    // Accepted in both cases, so the press does not travel on to the presenter underneath.
    event->accept();
}

void OnlineNewsViewController::loadStarted()
{
    mProgress->show();
}

void OnlineNewsViewController::loadFinished()
{
    // The engine reports the end of failed loads as well, so the spinner does not stay on after an
    // error.
    mProgress->hide();
    // The history may have grown or moved with this load, so the arrows are checked again.
    updateControls();
}
