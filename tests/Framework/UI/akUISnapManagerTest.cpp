/*
 * Checks that a snap manager built on a dispatcher watches events without claiming them: it
 * refuses the five interaction types offered with a mouse press, and a motion and a wheel event
 * dispatched afterwards end with no consumer. The fixture's services must be registered before the
 * manager is built, and as a local it is destroyed while they still are.
 */
#include "Framework/UI/akUISnapManager.h"
#include "Framework/DataModel/gui/snapping/akDMGSnapManager.h"
#include "Framework/Events/akEVDispatcher.h"
#include "Framework/Events/akEVKeyEvent.h"
#include "Framework/Events/akEVMouseEvent.h"
#include "Framework/Events/akEVWheelEvent.h"
#include "akUIServicesTestSupport.h"

namespace {

/// Who consumed each event the dispatcher delivered.
struct ConsumerLog {
    void onConsumer(akEV::Client* client) { consumers.push_back(client); }
    std::vector<akEV::Client*> consumers;
};

// The snapping service gives its draw identifier back through the services.
using SnapClientTest = uiservicestest::UIServicesTest;

TEST_F(SnapClientTest, ListensInButTakesNothing)
{
    akEV::Dispatcher dispatcher;
    akUI::SnapManager snap(dispatcher);
    ASSERT_NE(snap.snapManager(), nullptr);
    EXPECT_FALSE(snap.isMultiTouchEnabled());
    EXPECT_TRUE(snap.isEavesdropping());

    const akEV::Point at{40, 60};
    const akEV::MouseEvent press(akEV::EventType::MouseButtonPress, 1, 1, 0, 1, at);
    for (akEV::InteractionType type :
         {akEV::InteractionType::ClicKMouse, akEV::InteractionType::DragMouse, akEV::InteractionType::TapTouch,
          akEV::InteractionType::DragTouch, akEV::InteractionType::DblDragTouch})
        EXPECT_FALSE(snap.wantInteraction(type, press)) << akEV::asString(type).asChar();

    ConsumerLog log;
    vxRTB::SignalClient client;
    // The callback stores the log's address; the log is declared before the client and so outlives
    // it.
    dispatcher.sigEventConsumer.addCallback(
        new vxRTB::FunctionArgMember<akEV::Client*, ConsumerLog>(&log, &ConsumerLog::onConsumer), client);
    dispatcher.dispatch(akEV::MouseEvent(akEV::EventType::MouseMotion, 0, 0, 0, 0, at));
    dispatcher.dispatch(akEV::WheelEvent(0, 0, at, 120));
    // Two dispatches leave two null entries, so this proves both that the signal fires for an
    // unconsumed event and that no client took either one.
    EXPECT_EQ(log.consumers, (std::vector<akEV::Client*>(2, nullptr)));
    EXPECT_FALSE(snap.keyState(akEV::KeyEvent(akEV::EventType::KeyPress, akEV::KeyCode::KeyA, false, 0)));
}

}  // namespace
