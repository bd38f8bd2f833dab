/*
 * Owns the snapping service and turns down what it is offered: the interaction, motion, key and
 * wheel handlers return false whatever the event, while eavesdropping answers true.
 */
#include "Framework/UI/akUISnapManager.h"

#include "Framework/DataModel/gui/snapping/akDMGSnapManager.h"

namespace akUI {

SnapManager::SnapManager(akEV::Dispatcher& dispatcher)
    : akEV::Client(dispatcher, false), mSnapping(std::make_unique<akDMG::SnapManager>())
{
}

// Defined here, where akDMG::SnapManager is complete, because the unique_ptr must delete it.
SnapManager::~SnapManager() = default;

bool SnapManager::wantInteraction(akEV::InteractionType, const akEV::Event&)
{
    return false;
}

bool SnapManager::mouseMotion(const akEV::MouseEvent&)
{
    return false;
}

bool SnapManager::keyState(const akEV::KeyEvent&)
{
    return false;
}

bool SnapManager::wheel(const akEV::WheelEvent&)
{
    return false;
}

bool SnapManager::eavesdropping() const
{
    return true;
}

}  // namespace akUI
