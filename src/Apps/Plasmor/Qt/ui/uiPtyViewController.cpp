/*
 * Binds a panel's controls by name: a notification triggers updateProperties, which walks the
 * delegate's list and hands each match to uiViewPty::setPty, where it is stored and rendered.
 */
#include "Apps/Plasmor/Qt/ui/uiPtyViewController.h"

#include "Apps/Plasmor/Qt/ui/uiPropertyList.h"
#include "Apps/Plasmor/Qt/ui/uiViewPty.h"
#include "Framework/Platform/Window/akAppDelegate.h"

uiPtyViewController::~uiPtyViewController()
{
    // The observer's callback captures this object, so it has to be removed before the object
    // goes.
    unregisterForPropertyUpdates();
}

void uiPtyViewController::registerForPropertyUpdates()
{
    // A second registration keeps the first token, which unregistering needs.
    if (!mObservation)
        mObservation = akNotificationCenter::defaultCenter().addObserver(
            QStringLiteral("updateProperties"), [this](const akNotification&) { updateProperties(); });
}

void uiPtyViewController::unregisterForPropertyUpdates()
{
    if (mObservation)
        akNotificationCenter::defaultCenter().removeObserver(*mObservation);
    mObservation.reset();
}

void uiPtyViewController::updateProperties()
{
    const akAppDelegate* delegate = akAppDelegate::appDelegate();
    // A missing delegate, or one that is no uiPropertyList, leaves the bindings untouched.
    const auto* list = delegate ? dynamic_cast<const uiPropertyList*>(delegate->propertyTBDelegate()) : nullptr;
    if (!list)
        return;
    for (const std::shared_ptr<akProperty>& property : list->props()) {
        const auto control = mPropertyMap.find(property->basename());
        if (control != mPropertyMap.end())
            uiViewPty::setPty(control->second, property);
    }
}
