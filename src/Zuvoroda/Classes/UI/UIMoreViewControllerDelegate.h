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
    /// Whether the delegate answers `rateApplication`: the menu offers to
    /// rate only then, as a row that did nothing would mislead.
    virtual bool ratesApplication() const { return false; }
    /// The menu's request to rate the application.
    virtual void rateApplication() {}
};
