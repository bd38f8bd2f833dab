// akPlatformFactory, the services the engine asks of the platform.
#pragma once

#include "Framework/Platform/Bridge/akProperty.h"
#include "Framework/Platform/Text/akStringRenderer.h"
#include "Framework/UI/akUIFactory.h"
#include "Framework/UI/akUIPropertyBar.h"

class QString;

/// What the application's property panel answers; the factory's property
/// bars forward to it.
class akPropertyToolbarDelegate {
public:
    virtual ~akPropertyToolbarDelegate() = default;
    /// Shows the panel, or refreshes it when shown.
    virtual void showWithProperties(const akProperty::List& properties, const QString& layout) = 0;
    virtual bool isActive() const = 0;
    virtual void resume() = 0;
    virtual void remove() = 0;
};

/// The application's factory: no file or confirmation dialog is ever shown
/// (each answers that nothing was chosen), there is no cursor manager,
/// property bars forward to the property-toolbar delegate, text is drawn by
/// the platform's string renderer, and tasks run on the main thread's event
/// loop in the order they were submitted.
class akPlatformFactory : public akUI::Factory {
public:
    /// `displayScale` is device pixels per point for the drawn labels.
    explicit akPlatformFactory(double displayScale);
    ~akPlatformFactory() override;

    /// Set once the application exists.
    void setApplication(akUI::Application* application) { mApplication = application; }
    /// Not owned; null while the application has no property panel.
    void setPropertyToolbarDelegate(akPropertyToolbarDelegate* delegate) { mPropertyToolbarDelegate = delegate; }

    vx::Reference<akUI::FileDialog> fileDialog() override;
    vx::Reference<akUI::ConfirmDialog> confirmDialog() override;
    akUI::CursorManager* cursorMgr() override { return nullptr; }
    akUI::PropertyBar* propertyBar() override;
    akGR::StringRenderer* stringRenderer() override { return &mStringRenderer; }
    /// Any thread; the main thread's QCoreApplication must exist.
    void submitTask(akSupport::MainThreadTask* task) override;

private:
    class PropertyBar;

    akUI::Application* mApplication = nullptr;
    akPropertyToolbarDelegate* mPropertyToolbarDelegate = nullptr;
    akStringRenderer mStringRenderer;
};
