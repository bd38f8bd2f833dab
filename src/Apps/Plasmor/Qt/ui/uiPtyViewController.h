// uiPtyViewController, the base of the panels whose controls follow the
// current tool's properties.
#pragma once

#include "Framework/Platform/Bridge/akNotificationCenter.h"
#include "Framework/Platform/Bridge/akProperty.h"

#include <QWidget>

#include <map>
#include <optional>

/// On "updateProperties" gives each control of the property map the
/// property of the last handed-over list whose base name (the text after
/// the key's last dot) is the control's; a control without a match keeps
/// its property, and of two matches the later wins. Main thread only.
class uiPtyViewController : public QWidget {
public:
    using QWidget::QWidget;
    ~uiPtyViewController() override;

    /// Base name to control; set by the panel.
    void setPropertyMap(std::map<QString, QWidget*> map) { mPropertyMap = std::move(map); }
    const std::map<QString, QWidget*>& propertyMap() const { return mPropertyMap; }

    void registerForPropertyUpdates();
    void unregisterForPropertyUpdates();
    /// The binding pass, over the application delegate's property list.
    void updateProperties();

private:
    std::map<QString, QWidget*> mPropertyMap;
    std::optional<akNotificationCenter::Token> mObservation;
};
