#include "Components/Qt/MarketPlace/vxMarketplaceSignInViewController.h"

#include "Components/Qt/MarketPlace/vxMarketplace.h"
#include "Components/Qt/MarketPlace/vxMarketplaceTrust.h"
#include "Components/Qt/OverlayView/BlockAlertView.h"
#include "Components/Qt/OverlayView/uiActivityIndicator.h"
#include "Components/Qt/Utilities/uiWebEngineSandbox.h"
#include "Components/Qt/WebView/uiWebView.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>
#include <QWebEngineCertificateError>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace {

// A form sheet on the 768 x 1024-point screen.
constexpr QSize sheetSize(540, 620);
// A stopped load has a status of its own; the web engine reports some other
// abandoned loads as failures with this code. Neither is the member's
// connection failing.
constexpr int abortedLoadCode = -3;

QString text(const char* source)
{
    return QCoreApplication::translate("vxMarketplaceSignInViewController", source);
}

}  // namespace

vxMarketplaceSignInViewController::vxMarketplaceSignInViewController(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("marketplaceSignIn"));
    if (parent) {
        parent->installEventFilter(this);
        setGeometry(parent->rect());
    } else {
        resize(sheetSize);
    }

    auto* sheet = new QWidget(this);
    sheet->setObjectName(QStringLiteral("signInSheet"));
    sheet->setAutoFillBackground(true);
    sheet->setFixedSize(sheetSize);
    // Dark, so that the white spinner shows on it.
    auto* bar = new QWidget(sheet);
    bar->setAutoFillBackground(true);
    QPalette barColours = bar->palette();
    barColours.setColor(QPalette::Window, QColor(45, 45, 45));
    bar->setPalette(barColours);
    mCancelButton = new QPushButton(text("Cancel"), bar);
    mCancelButton->setObjectName(QStringLiteral("cancel"));
    mActivityIndicator = new uiActivityIndicator(uiActivityIndicator::Style::SmallWhite, bar);
    mActivityIndicator->setFixedSize(mActivityIndicator->side(), mActivityIndicator->side());
    auto* barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(8, 6, 8, 6);
    barRow->addWidget(mCancelButton);
    barRow->addStretch();
    barRow->addWidget(mActivityIndicator);
    connect(mCancelButton, &QPushButton::clicked, this, &vxMarketplaceSignInViewController::cancel);

    auto* column = new QVBoxLayout(sheet);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(bar);
    auto* centred = new QGridLayout(this);
    centred->addWidget(sheet, 0, 0, Qt::AlignCenter);

    if (!uiWebEngineSandboxRuns()) {
        mRefusal =
            new QLabel(text("The sign-in page cannot be shown here: web pages are shown only inside the web "
                            "engine's sandbox, which does not run for the superuser or when it is switched off."),
                       sheet);
        mRefusal->setWordWrap(true);
        mRefusal->setAlignment(Qt::AlignCenter);
        mRefusal->setMargin(24);
        column->addWidget(mRefusal, 1);
        return;
    }
    // A failed load shows the page's own alert and a way to try again.
    mWebView = uiWebView(sheet);
    column->addWidget(mWebView, 1);
    mRetryButton = new QPushButton(text("Try Again"), sheet);
    mRetryButton->setObjectName(QStringLiteral("retry"));
    mRetryButton->hide();
    column->addWidget(mRetryButton, 1, Qt::AlignCenter);
    connect(mRetryButton, &QPushButton::clicked, this, &vxMarketplaceSignInViewController::loadSignInPage);
    connect(mWebView->page(), &QWebEnginePage::loadingChanged, this,
            &vxMarketplaceSignInViewController::loadingChanged);
    // The client's own authorities, when the deployment names any, vouch
    // for the page's server as they do for the client's requests; every
    // other certificate fault stays refused.
    connect(mWebView->page(), &QWebEnginePage::certificateError, this, [](QWebEngineCertificateError error) {
        if (error.type() == QWebEngineCertificateError::CertificateAuthorityInvalid &&
            vxMarketplaceBundleVouchesFor(vxMarketplace::sharedInstance().caBundle(), error.certificateChain(),
                                          error.url().host()))
            error.acceptCertificate();
    });
}

// Once going, the page hears nothing more from its web view.
vxMarketplaceSignInViewController::~vxMarketplaceSignInViewController()
{
    if (mWebView)
        mWebView->page()->disconnect(this);
}

void vxMarketplaceSignInViewController::cancel()
{
    if (const auto delegate = mDelegate.lock())
        delegate->marketplaceSignInViewControllerDidCancel(*this);
}

void vxMarketplaceSignInViewController::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Not when the window comes back from being minimised.
    if (mWebView && !event->spontaneous())
        loadSignInPage();
}

void vxMarketplaceSignInViewController::loadSignInPage()
{
    mRetryButton->hide();
    mWebView->show();
    mWebView->load(QUrl(vxMarketplace::sharedInstance().getSignInURL()));
}

void vxMarketplaceSignInViewController::loadingChanged(const QWebEngineLoadingInfo& info)
{
    switch (info.status()) {
    case QWebEngineLoadingInfo::LoadStartedStatus:
        mActivityIndicator->startAnimating();
        return;
    case QWebEngineLoadingInfo::LoadStoppedStatus:
        mActivityIndicator->stopAnimating();
        return;
    case QWebEngineLoadingInfo::LoadFailedStatus:
        mActivityIndicator->stopAnimating();
        if (info.errorCode() == abortedLoadCode)
            return;
        mWebView->hide();
        mRetryButton->show();
        // One failure may be reported more than once; the member reads it once.
        if (!mAlert || !mAlert->isVisible())
            mAlert = showBlockAlertView(this, text("Communication Error"),
                                        text("Unable to communicate with the Community. Make sure you have an "
                                             "internet connection and try again."),
                                        text("OK"));
        return;
    case QWebEngineLoadingInfo::LoadSucceededStatus:
        break;
    }
    mActivityIndicator->stopAnimating();
    // Any page on the way may be the one that carries the session.
    vxMarketplace& client = vxMarketplace::sharedInstance();
    if (!client.parseURLForSessionID(mWebView->url().toString(QUrl::FullyEncoded)))
        return;
    if (const auto delegate = mDelegate.lock())
        delegate->marketplaceSignInViewControllerDidSignIn(*this, client.sessionID());
}

// The page keeps covering the view it was shown over.
bool vxMarketplaceSignInViewController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void vxMarketplaceSignInViewController::paintEvent(QPaintEvent*)
{
    if (parentWidget())
        QPainter(this).fillRect(rect(), QColor(0, 0, 0, 153));
}
