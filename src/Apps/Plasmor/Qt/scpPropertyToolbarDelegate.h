// scpPropertyToolbarDelegate, what the shell's property panels show.
#pragma once

#include "Apps/Plasmor/Qt/ui/uiPropertyList.h"
#include "Framework/Platform/Window/akPlatformFactory.h"

#include <QString>

/// Draws nothing: keeps the properties and the name of the property bar the
/// engine last showed or updated, for the panels to bind their controls to.
class scpPropertyToolbarDelegate : public akPropertyToolbarDelegate, public uiPropertyList {
public:
    void showWithProperties(const akProperty::List& properties, const QString& layout) override
    {
        mProps = properties;
        mToolbarName = layout;
    }
    bool isActive() const override { return true; }
    void resume() override {}
    void remove() override {}

    /// The last list handed over; removing the bar keeps it.
    const akProperty::List& props() const override { return mProps; }
    const QString& toolbarName() const { return mToolbarName; }

private:
    akProperty::List mProps;
    QString mToolbarName;
};
