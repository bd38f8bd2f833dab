/*
 * Embeds the featured screen in this one and puts the Home and More buttons into its own bar. The
 * first show event asks for the featured list if needed and then signs in early; later ones reach
 * the base class alone. More pushes a menu on the surrounding navigation stack, with this screen
 * as its delegate.
 */
#include "Zuvoroda/Classes/UI/ZuvorodaStorefrontViewController.h"

#include "Components/Qt/Utilities/uiNavigationController.h"
#include "Zuvoroda/Classes/UI/UIMoreViewController.h"
#include "Zuvoroda/Classes/UI/ZuvorodaBarButton.h"
#include "Zuvoroda/Classes/UI/ZuvorodaFeaturedViewController.h"
#include "Zuvoroda/Designs/ZuvorodaDesignLists.h"

#include <QVBoxLayout>

uiNavigationController* ZuvorodaStorefrontViewController::storefront()
{
    return new uiNavigationController(new ZuvorodaStorefrontViewController);
}

ZuvorodaStorefrontViewController::ZuvorodaStorefrontViewController(QWidget* parent) : ZuvorodaHomeViewController(parent)
{
    setWindowTitle(QStringLiteral("Storefront"));
    mFeatured = ZuvorodaFeaturedViewController::zuvorodaFeaturedViewController();
    mFeatured->show_browse = true;
    mFeatured->show_favorites = true;
    mFeatured->show_private = true;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(mFeatured);
    // The featured screen stands inside this one, so the bar's items are ours.
    zuvorodaPutBarButton(*this, uiBarSide::Left, QStringLiteral("Home"), uiBarButtonStyle::Plain,
                         [this] { mFeatured->backButtonItemToDismissModal(); });
    zuvorodaPutBarButton(*this, uiBarSide::Right, QStringLiteral("More"), uiBarButtonStyle::Bordered,
                         [this] { showMore(); });
}

ZuvorodaStorefrontViewController::~ZuvorodaStorefrontViewController()
{
    // The QPointer is null once the menu has been destroyed. A menu that outlives this screen must
    // not call back into it.
    if (mMore)
        mMore->setDelegate(nullptr);
}

void ZuvorodaStorefrontViewController::showMore()
{
    uiNavigationController* navigation = uiNavigationController::of(this);
    // Outside a navigation controller there is no stack to push on, and the button does nothing.
    if (!navigation)
        return;
    mMore = UIMoreViewController::zuvorodaUIMoreViewController();
    mMore->setDelegate(this);
    navigation->pushViewController(mMore, true);
}

void ZuvorodaStorefrontViewController::showEvent(QShowEvent* event)
{
    ZuvorodaHomeViewController::showEvent(event);
    // The flag is set before the work starts, so a show event raised during it returns here.
    if (std::exchange(mShownBefore, true))
        return;
    ZuvorodaDesignLists& lists = ZuvorodaDesignLists::singleton();
    if (lists.designListState != ZuvorodaDesignLists::loaded && !lists.publicQueryRunning())
        lists.buildDesignList(QLatin1String(featuredList));
    earlyLogin();
}
