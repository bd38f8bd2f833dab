// The platform services of an engine benchmark without screens: no dialogs,
// cursors, property bar or text, and main-thread tasks run where submitted.
#pragma once

#include "Framework/Support/akSupportMainThreadTask.h"
#include "Framework/UI/akUIConfirmDialog.h"
#include "Framework/UI/akUIFactory.h"
#include "Framework/UI/akUIFileDialog.h"

namespace akBench {

class NoPlatformServices : public akUI::Factory {
public:
    vx::Reference<akUI::FileDialog> fileDialog() override { return nullptr; }
    vx::Reference<akUI::ConfirmDialog> confirmDialog() override { return nullptr; }
    akUI::CursorManager* cursorMgr() override { return nullptr; }
    akUI::PropertyBar* propertyBar() override { return nullptr; }
    akGR::StringRenderer* stringRenderer() override { return nullptr; }
    void submitTask(akSupport::MainThreadTask* task) override { task->executeAndDelete(); }
};

}  // namespace akBench
