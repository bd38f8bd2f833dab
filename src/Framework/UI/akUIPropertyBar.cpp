/*
 * Sends a tool's layout and properties to onShow on the first call and to onUpdate on later ones.
 */
#include "Framework/UI/akUIPropertyBar.h"

#include "Framework/Support/Properties/akSupportProperty.h"

namespace akUI {

PropertyBar::~PropertyBar() = default;

void PropertyBar::show(const char* layout, const Properties& properties)
{
    if (mShown) {
        onUpdate(layout, properties);
        return;
    }
    mShown = true;
    onShow(layout, properties);
}

}  // namespace akUI
