/*
 * Answers the engine's requests for dialogs, property bars and main-thread work on behalf of a Qt
 * application. The dialogs are stubs whose hooks return false at once. A property bar holds a
 * reference to its factory and looks the delegate up there whenever it is shown, updated or
 * removed, so a call made while none is set does nothing. Tasks go through Qt's event queue and
 * delete themselves after running.
 */
#include "Framework/Platform/Window/akPlatformFactory.h"

#include "Components/Base/OS/vxOSFilename.h"
#include "Framework/Platform/Bridge/akPlatformApplication.h"
#include "Framework/Support/akSupportMainThreadTask.h"
#include "Framework/UI/akUIConfirmDialog.h"
#include "Framework/UI/akUIFileDialog.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QString>

namespace {

class FactoryFileDialog : public akUI::FileDialog {
protected:
    // The filename is left unwritten; the false result is the whole answer.
    bool onSelect(vxOS::Filename&) override { return false; }
};

class FactoryConfirmDialog : public akUI::ConfirmDialog {
protected:
    bool onShow(int&) override { return false; }
};

}  // namespace

/// Reaches the factory's property-toolbar delegate at each call, so a bar
/// made before the panel exists still finds it.
class akPlatformFactory::PropertyBar : public akUI::PropertyBar {
public:
    PropertyBar(akUI::Application* application, const akPlatformFactory& factory)
        : akUI::PropertyBar(application), mFactory(factory)
    {
    }

protected:
    // The delegate tells a first show from a refresh itself.
    void onShow(const char* layout, const Properties& properties) override { forward(layout, properties); }
    void onUpdate(const char* layout, const Properties& properties) override { forward(layout, properties); }
    void onRemove() override
    {
        if (mFactory.mPropertyToolbarDelegate)
            mFactory.mPropertyToolbarDelegate->remove();
    }

private:
    void forward(const char* layout, const Properties& properties)
    {
        if (mFactory.mPropertyToolbarDelegate)
            mFactory.mPropertyToolbarDelegate->showWithProperties(akProperty::asList(properties),
                                                                  QString::fromUtf8(layout));
    }

    // A reference, so the factory must outlive the bars it hands out.
    const akPlatformFactory& mFactory;
};

akPlatformFactory::akPlatformFactory(double displayScale) : mStringRenderer(displayScale) {}

akPlatformFactory::~akPlatformFactory() = default;

vx::Reference<akUI::FileDialog> akPlatformFactory::fileDialog()
{
    return new FactoryFileDialog;
}

vx::Reference<akUI::ConfirmDialog> akPlatformFactory::confirmDialog()
{
    return new FactoryConfirmDialog;
}

akUI::PropertyBar* akPlatformFactory::propertyBar()
{
    // The application is read here, once: setApplication must come first, and a later call does
    // not reach bars already made.
    return new PropertyBar(mApplication, *this);
}

void akPlatformFactory::submitTask(akSupport::MainThreadTask* task)
{
    // Queued even when the caller is on the main thread, so the task does not run inside
    // submitTask. The application object as context decides the thread.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [task] {
            // The event loop promises no particular current GL context, so it is set before each
            // task.
            akMakePlatformGLCurrent();
            task->executeAndDelete();
        },
        Qt::QueuedConnection);
}
