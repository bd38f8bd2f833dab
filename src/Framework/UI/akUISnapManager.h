// akUI::SnapManager, the document's event client that owns its snapping
// service.
#pragma once

#include "Framework/Events/akEVClient.h"

#include <memory>

namespace akDMG {
class SnapManager;
}

namespace akUI {

/// Registered with the document's dispatcher before any other client, so it
/// is offered interactions last, and it never takes one: it only listens
/// in. It owns the snapping service that the document publishes in its call
/// information and draws with its draw data. Main thread only.
class SnapManager : public akEV::Client {
public:
    explicit SnapManager(akEV::Dispatcher& dispatcher);
    ~SnapManager() override;

    akDMG::SnapManager* snapManager() const { return mSnapping.get(); }

    bool wantInteraction(akEV::InteractionType type, const akEV::Event& event) override;
    void startInteraction(akEV::InteractionType, const akEV::Event&) override {}
    void event(akEV::InteractionType, const akEV::Event&) override {}
    void endInteraction(akEV::InteractionType, const akEV::Event&) override {}
    bool mouseMotion(const akEV::MouseEvent& event) override;
    bool keyState(const akEV::KeyEvent& event) override;
    bool wheel(const akEV::WheelEvent& event) override;
    bool eavesdropping() const override;

private:
    std::unique_ptr<akDMG::SnapManager> mSnapping;
};

}  // namespace akUI
