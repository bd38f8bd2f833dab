// akUI::Factory, the platform services the application asks for.
#pragma once

#include "Components/Base/Root/vxReference.h"

namespace akGR {
class StringRenderer;
}
namespace akSupport {
class MainThreadTask;
}

namespace akUI {

class ConfirmDialog;
class CursorManager;
class FileDialog;
class PropertyBar;

/// Implemented by the platform layer (and by the headless test host); the
/// engine never makes these services itself.
class Factory {
public:
    virtual ~Factory() = default;

    /// A new request for a file to open or save.
    virtual vx::Reference<FileDialog> fileDialog() = 0;
    /// A new question of the platform's kind.
    virtual vx::Reference<ConfirmDialog> confirmDialog() = 0;
    /// The same manager every time; null without a pointer cursor.
    virtual CursorManager* cursorMgr() = 0;
    /// A new property panel for one document, owned by the caller.
    virtual PropertyBar* propertyBar() = 0;
    /// The platform's text renderer; stays the platform's.
    virtual akGR::StringRenderer* stringRenderer() = 0;
    /// Runs task->executeAndDelete() on the main thread. Any thread.
    virtual void submitTask(akSupport::MainThreadTask* task) = 0;
};

}  // namespace akUI
