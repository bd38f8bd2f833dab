// UIMoreViewControllerDelegate, what the More menu and the settings page ask
// of their client.
#pragma once

/// Both messages are optional: a delegate that does not answer one keeps
/// the default, which does nothing.
class UIMoreViewControllerDelegate {
public:
    virtual ~UIMoreViewControllerDelegate() = default;
    /// The settings page's request to sign in with another account.
    virtual void changeAccount() {}
    /// The menu's request to rate the application.
    virtual void rateApplication() {}
};
