/*
 * Signs the member in or out as a chain of callbacks. A stored session goes to getUser at once;
 * without one, or after a rejection, the page supplies a session that goes to getUser in turn. The
 * paths that end the request meet in completeLater, which queues the answer. Between steps the
 * object is kept alive by the client's delegate slot, by a queued lambda or by its own
 * mKeptWhilePageShown.
 */
#include "Apps/Plasmor/Qt/community/scpMarketplaceSignIn.h"

#include "Apps/Plasmor/Qt/community/scpCommunicationErrorAlert.h"
#include "Apps/Plasmor/Qt/community/scpCommunitySession.h"
#include "Framework/Platform/Bridge/akNotificationCenter.h"

#include <QCoreApplication>

std::shared_ptr<scpMarketplaceSignIn> scpMarketplaceSignIn::marketplaceSignIn(QWidget* presenter)
{
    return std::make_shared<scpMarketplaceSignIn>(presenter, false);
}

std::shared_ptr<scpMarketplaceSignIn> scpMarketplaceSignIn::marketplaceSignOut(QWidget* presenter)
{
    return std::make_shared<scpMarketplaceSignIn>(presenter, true);
}

scpMarketplaceSignIn::scpMarketplaceSignIn(QWidget* presenter, bool isSignOut)
    : mPresenter(presenter), mIsSignOut(isSignOut)
{
}

void scpMarketplaceSignIn::startWithCompletionBlock(std::function<void(bool)> completion)
{
    mCompletion = std::move(completion);
    if (mIsSignOut) {
        send(&vxMarketplace::signOut);
        return;
    }
    const QString stored = scpCommunitySession::stored();
    if (stored.isEmpty()) {
        presentSignIn();
        return;
    }
    vxMarketplace& client = vxMarketplace::sharedInstance();
    // send checks this too, but the session must not be replaced under a request that is still
    // running.
    if (client.processingRequest()) {
        completeLater(false, false);
        return;
    }
    client.setSessionID(stored);
    send(&vxMarketplace::getUser);
}

void scpMarketplaceSignIn::send(void (vxMarketplace::*operation)())
{
    vxMarketplace& client = vxMarketplace::sharedInstance();
    if (client.processingRequest()) {
        completeLater(false, false);
        return;
    }
    client.setDelegate(shared_from_this());
    (client.*operation)();
}

void scpMarketplaceSignIn::presentSignIn()
{
    // A second call while the page exists keeps that page and its delegate.
    if (mPage)
        return;
    // The presenter may be gone by now; its QPointer then reads null and the page gets no parent.
    mPage = new vxMarketplaceSignInViewController(mPresenter ? mPresenter->window() : nullptr);
    mPage->setDelegate(weak_from_this());
    // The page is given only a weak reference, so this self-reference keeps the object alive. It
    // is a cycle that the cancel and sign-in callbacks must break.
    mKeptWhilePageShown = shared_from_this();
    mPage->show();
    mPage->raise();
}

void scpMarketplaceSignIn::dismissPage()
{
    if (mPage) {
        mPage->hide();
        // Deletion is deferred because the page's own callbacks call this, with the page still on
        // the stack.
        mPage->deleteLater();
    }
    mPage = nullptr;
}

void scpMarketplaceSignIn::handleMarketplaceError(const vxMarketplaceError&)
{
    scpCommunicationErrorAlert::show(mPresenter);
}

void scpMarketplaceSignIn::reportError(const vxMarketplaceError& error)
{
    // A destroyed presenter gives a null pointer here, the cast yields null, and the alert is
    // used.
    if (auto* handler = dynamic_cast<scpMarketplaceErrorHandler*>(mPresenter.data()))
        handler->handleMarketplaceError(error);
    else
        handleMarketplaceError(error);
}

// Only its own request: another object may hold the client by now.
void scpMarketplaceSignIn::releaseClient()
{
    vxMarketplace& client = vxMarketplace::sharedInstance();
    if (client.delegate().get() == this)
        client.setDelegate(nullptr);
}

void scpMarketplaceSignIn::completeLater(bool success, bool notify)
{
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [self = shared_from_this(), success, notify] {
            // Released before the completion runs: if that starts this same object again, a later
            // release would take away its new delegate.
            self->releaseClient();
            if (self->mCompletion)
                self->mCompletion(success);
            if (notify)
                akNotificationCenter::defaultCenter().post(QLatin1String(didLogInOutNotification), self.get());
        },
        Qt::QueuedConnection);
}

void scpMarketplaceSignIn::didGetUser(vxMarketplace&, const QVariant&)
{
    // The flag is read now, not when the queued call runs; with no completion set, nothing is
    // posted.
    completeLater(true, bool(mCompletion));
}

void scpMarketplaceSignIn::getUserFailed(vxMarketplace& client, const vxMarketplaceError& error)
{
    if (error.code != vxMarketplaceError::SessionRejected) {
        reportError(error);
        completeLater(false, false);
        return;
    }
    // The service no longer accepts the session: it is forgotten everywhere,
    // and the member signs in again.
    scpCommunitySession::forget(client);
    // The completion stays pending, to be answered after the page. The queued lambda keeps the
    // object alive until presentSignIn takes its self-reference.
    releaseClient();
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [self = shared_from_this()] { self->presentSignIn(); }, Qt::QueuedConnection);
}

// Either way the member ends signed out here.
void scpMarketplaceSignIn::marketplaceDidSignOut(vxMarketplace& client)
{
    scpCommunitySession::forget(client);
    completeLater(true, true);
}

void scpMarketplaceSignIn::signOutFailed(vxMarketplace& client, const vxMarketplaceError& error)
{
    scpCommunitySession::forget(client);
    reportError(error);
    // False means the sign-out request failed, not that the session is still kept.
    completeLater(false, false);
}

void scpMarketplaceSignIn::marketplaceSignInViewControllerDidCancel(vxMarketplaceSignInViewController&)
{
    dismissPage();
    completeLater(false, false);
    // Reset last: completeLater's lambda already holds a reference, whereas resetting earlier
    // could destroy the object in the middle of this call.
    mKeptWhilePageShown.reset();
}

void scpMarketplaceSignIn::marketplaceSignInViewControllerDidSignIn(vxMarketplaceSignInViewController&,
                                                                    const QString& sessionID)
{
    dismissPage();
    // A failed save only logs a warning; the sign-in still goes on to getUser.
    if (!scpCommunitySession::keep(sessionID))
        qWarning("scpMarketplaceSignIn: the member session could not be kept for the next start");
    send(&vxMarketplace::getUser);
    // By now send has passed ownership on, to the client as delegate or, if it was busy, to the
    // lambda queued by completeLater.
    mKeptWhilePageShown.reset();
}
