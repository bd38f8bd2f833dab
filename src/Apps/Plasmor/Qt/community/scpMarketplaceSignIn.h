// scpMarketplaceSignIn, the member's sign-in to and sign-out from the
// community.
#pragma once

#include "Components/Qt/MarketPlace/vxMarketplace.h"
#include "Components/Qt/MarketPlace/vxMarketplaceSignInViewController.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

/// A presenter that reports the community's errors itself, in place of the
/// sign-in's own alert.
class scpMarketplaceErrorHandler {
public:
    virtual ~scpMarketplaceErrorHandler() = default;
    virtual void handleMarketplaceError(const vxMarketplaceError& error) = 0;
};

/// Signs the member in or out and reports the outcome once, on a later pass
/// of the main loop.
///
/// Sign-in checks the kept session (scpCommunitySession) with the service:
/// accepted, the member is signed in without a page; rejected (code 1), it is
/// forgotten by the client and the keyring and the sign-in page is shown; any
/// other failure is reported and completes with false, keeping the session.
/// Without a kept session the page is shown; the session it yields is kept
/// and checked in turn. Sign-out asks the
/// service to end the session and forgets it locally whatever the answer.
/// Success posts "DidLogInOutOfMarketplace" (the object as sender).
///
/// The object is the community client's delegate while it waits for an
/// answer, and keeps itself alive while its page is shown; it never takes the
/// client from a request in flight, and completes with false instead, quietly.
/// Main thread only.
class scpMarketplaceSignIn : public vxMarketplaceDelegate,
                             public vxMarketplaceSignInViewControllerDelegate,
                             public std::enable_shared_from_this<scpMarketplaceSignIn> {
public:
    static constexpr char didLogInOutNotification[] = "DidLogInOutOfMarketplace";

    /// `presenter`: the screen over whose window the page is shown, and which
    /// reports errors when it is a scpMarketplaceErrorHandler.
    static std::shared_ptr<scpMarketplaceSignIn> marketplaceSignIn(QWidget* presenter);
    static std::shared_ptr<scpMarketplaceSignIn> marketplaceSignOut(QWidget* presenter);

    scpMarketplaceSignIn(QWidget* presenter, bool isSignOut);

    void startWithCompletionBlock(std::function<void(bool success)> completion);
    /// Shows the sign-in page over the presenter's window.
    void presentSignIn();
    /// The "Communication Error" alert over the presenter.
    void handleMarketplaceError(const vxMarketplaceError& error);

    bool isSignOut() const { return mIsSignOut; }
    /// The page while it is shown.
    vxMarketplaceSignInViewController* marketplaceSignInViewController() const { return mPage; }

    void didGetUser(vxMarketplace& client, const QVariant& answer) override;
    void getUserFailed(vxMarketplace& client, const vxMarketplaceError& error) override;
    void marketplaceDidSignOut(vxMarketplace& client) override;
    void signOutFailed(vxMarketplace& client, const vxMarketplaceError& error) override;

    void marketplaceSignInViewControllerDidCancel(vxMarketplaceSignInViewController& page) override;
    void marketplaceSignInViewControllerDidSignIn(vxMarketplaceSignInViewController& page,
                                                  const QString& sessionID) override;

private:
    /// Becomes the client's delegate and sends; completes with false instead
    /// when the client is busy with another request.
    void send(void (vxMarketplace::*operation)());
    void reportError(const vxMarketplaceError& error);
    void releaseClient();
    void dismissPage();
    /// On the next pass of the main loop: lets the client go and gives the
    /// completion its answer, posting the notification when asked.
    void completeLater(bool success, bool notify);

    QPointer<QWidget> mPresenter;
    bool mIsSignOut;
    QPointer<vxMarketplaceSignInViewController> mPage;
    std::function<void(bool)> mCompletion;
    std::shared_ptr<scpMarketplaceSignIn> mKeptWhilePageShown;
};
