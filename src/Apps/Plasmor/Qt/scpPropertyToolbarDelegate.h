// scpPropertyToolbarDelegate, what the shell's property panels show.
#pragma once

#include "Framework/Platform/Window/akPlatformFactory.h"
#include "Framework/Support/Properties/akSupportProperty.h"

#include <QString>

/// Keeps the properties and the layout name the engine last showed, for the
/// shell's property panels to read.
class scpPropertyToolbarDelegate : public akPropertyToolbarDelegate {
public:
    void showWithProperties(const akUI::PropertyBar::Properties& properties, const QString& layout) override
    {
        mProperties = properties;
        mLayout = layout;
    }
    bool isActive() const override { return true; }
    void resume() override {}
    void remove() override {}

    const akUI::PropertyBar::Properties& properties() const { return mProperties; }
    const QString& layout() const { return mLayout; }

private:
    akUI::PropertyBar::Properties mProperties;
    QString mLayout;
};
