// akUI::PropertyBar, the engine's half of the platform's property panel.
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Components/Base/Root/vxSTL/vxVector.h"

namespace akSupport {
class Property;
}

namespace akUI {

class Application;

/// One per document, made by the platform factory (or by a module answering
/// InitializePropertyBarMsg) and published as a service of the document. A
/// tool shows its layout ("SizeStrengthPropBar", ...) with its properties in
/// a fixed order and removes it when it goes. Main thread only.
class PropertyBar {
public:
    using Properties = vx::vector<vx::Reference<akSupport::Property>>;

    explicit PropertyBar(Application* application) : mApplication(application) {}
    virtual ~PropertyBar();
    PropertyBar(const PropertyBar&) = delete;
    PropertyBar& operator=(const PropertyBar&) = delete;

    /// The first call on the bar shows it; every later one, also after a
    /// remove, updates the panel in place.
    void show(const char* layout, const Properties& properties);
    void remove() { onRemove(); }

    bool isShown() const { return mShown; }
    Application* application() const { return mApplication; }

protected:
    virtual void onShow(const char* layout, const Properties& properties) = 0;
    virtual void onUpdate(const char* layout, const Properties& properties) = 0;
    virtual void onRemove() = 0;

private:
    Application* mApplication;
    bool mShown = false;
};

}  // namespace akUI
