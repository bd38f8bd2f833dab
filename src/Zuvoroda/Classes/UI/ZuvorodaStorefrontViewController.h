// ZuvorodaStorefrontViewController, the storefront's entry: the account home
// showing the featured designs, with the More menu a button away.
#pragma once

#include "Zuvoroda/Classes/UI/ZuvorodaHomeViewController.h"

#include <QPointer>

class UIMoreViewController;
class ZuvorodaFeaturedViewController;
class uiNavigationController;

/// Signs in early the first time it is shown, and starts the featured list
/// when no list is loaded or loading. Main thread only.
class ZuvorodaStorefrontViewController : public ZuvorodaHomeViewController {
public:
    /// The print service's list of featured designs.
    static constexpr char featuredList[] = "featured";

    /// A new storefront as the root of its own stack, ready to be presented.
    static uiNavigationController* storefront();

    explicit ZuvorodaStorefrontViewController(QWidget* parent = nullptr);
    ~ZuvorodaStorefrontViewController() override;

    ZuvorodaFeaturedViewController* featured() const { return mFeatured; }
    /// The "More" button: pushes the More menu.
    void showMore();

protected:
    void showEvent(QShowEvent* event) override;

private:
    ZuvorodaFeaturedViewController* mFeatured = nullptr;
    QPointer<UIMoreViewController> mMore;
    bool mShownBefore = false;
};
