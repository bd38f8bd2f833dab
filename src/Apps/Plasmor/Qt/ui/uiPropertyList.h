// uiPropertyList, what the panels bind their controls to.
#pragma once

#include "Framework/Platform/Bridge/akProperty.h"

/// The property list the engine last handed to the application's property
/// panel; the application's property-toolbar delegate answers it.
class uiPropertyList {
public:
    virtual ~uiPropertyList() = default;
    virtual const akProperty::List& props() const = 0;
};
