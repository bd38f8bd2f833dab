/*
 * Drives the translator that turns Qt mouse, touch and wheel events, and plain lists of platform
 * touches, into the engine's touch events. The first fixture passes an input to the translator and
 * then copies the touches out of its last event, so input that dispatches nothing leaves no entry.
 * The translator remembers fingers between sends, so the order of the sends within a test matters.
 * A second fixture adds a client to the document's dispatcher and sees which gestures the same
 * touches make. Expected positions have y counted up from the bottom: in a view 400 points high, y
 * 120 arrives as 280.
 */
#include "Framework/Platform/Window/akTranslateEvent.h"

#include "Framework/Events/akEVClient.h"
#include "Framework/Events/akEVDispatcher.h"
#include "Framework/Platform/Bridge/akBridgeTestSupport.h"
#include "Framework/Support/akSupportCallInfo.h"
#include "Framework/Support/akSupportContext.h"

#include <QMouseEvent>
#include <QPointingDevice>
#include <QTest>
#include <QTouchEvent>
#include <QWheelEvent>
#include <QWidget>

namespace {

using akEV::TouchPhase;

/// What one dispatched touch carried.
struct TranslateSeen {
    int id;
    // Engine coordinates with y up, not the view's points with y down.
    int x, y;
    TouchPhase phase;
    int tapCount;
};

/// A 300 x 400 view over a document whose dispatcher's events are recorded.
class TranslateEventTest : public testing::Test {
protected:
    // The translator works from the view's size, so the expected y values below depend on this
    // height of 400.
    TranslateEventTest() { view.resize(300, 400); }

public:
    /// Hands the event to the translator and records what it dispatched.
    template <class Event>
    void send(const Event& event)
    {
        translate(event);
        record();
    }
    void record()
    {
        // The address tells a new event from the one already recorded; if it is unchanged, the
        // input dispatched nothing and no entry is added. An input that dispatches several events,
        // as a wheel notch does, leaves just its last one here, so the wheel test reads the
        // recorder's positions instead.
        const akEV::TouchEvent* event = translate.lastEvent();
        if (!event || event == lastSeen)
            return;
        lastSeen = event;
        std::vector<TranslateSeen> seen;
        // Entries follow the order of getTouches(), which the tests expect to be by id, so index 0
        // is the lowest id present and not the finger listed first in the input.
        for (const auto& [id, touch] : event->getTouches())
            seen.push_back(
                {id, touch->getPosition().x, touch->getPosition().y, touch->getPhase(), touch->getTapCount()});
        events.push_back(seen);
    }

protected:
    static akPlatformTouch finger(std::int64_t key, TouchPhase phase, double time, QPointF at = {10, 20})
    {
        akPlatformTouch touch;
        touch.key = key;
        // Both positions are the same, so a finger made here carries no motion even in the moved
        // phase; the tests tell a move by its phase.
        touch.position = touch.previousPosition = at;
        touch.phase = phase;
        touch.timestamp = time;
        return touch;
    }

    std::vector<int> ids(size_t event) const
    {
        std::vector<int> result;
        // at() throws when fewer events were recorded than a test expects, where operator[] would
        // read out of bounds.
        for (const TranslateSeen& touch : events.at(event))
            result.push_back(touch.id);
        return result;
    }

    bridgetest::BridgeHost host;
    QWidget view;
    // Declared after host and view because it is built from both, and so destroyed before them.
    akTranslateEvent translate{*host.app, view};
    const akEV::TouchEvent* lastSeen = nullptr;
    std::vector<std::vector<TranslateSeen>> events;
};

TEST(TranslateEventPixels, WholePointsForXAndYFlippedAboutTheHeight)
{
    // In the third case x is 10 * 2 = 20, where scaling first would give 21, and y is (1024 - 3.3)
    // * 2 = 2041.4, cut to 2041.
    struct Case {
        QPointF at;
        double scale, height;
        int x, y;
    } cases[] = {
        {{0, 0}, 1, 400, 0, 400},          // top left: y is the height
        {{0, 0}, 2, 1024, 0, 2048},        // in pixels at scale 2
        {{10.7, 3.3}, 2, 1024, 20, 2041},  // x truncated before scaling, y after
        {{299.9, 400}, 1, 400, 299, 0},    // bottom right
    };
    for (const Case& c : cases) {
        const akEV::Point pixels = akTranslateEvent::toPixels(c.at, c.scale, c.height);
        EXPECT_EQ(pixels.x, c.x) << c.at.x();
        EXPECT_EQ(pixels.y, c.y) << c.at.y();
    }
}

// A view showing the engine's upright view a quarter turn clockwise: its
// top left is the upright view's bottom left, its top right the top left.
TEST_F(TranslateEventTest, ATurnedViewsPointsGoBackThroughTheTurn)
{
    // Under the turn the two coordinates swap and nothing is flipped: (100, 50) gives (50, 100).
    // The view's top left is already the upright view's bottom left, which is the origin when y
    // counts up.
    translate.setQuarterTurn(true);
    const struct {
        QPointF at;
        int x, y;
    } cases[] = {
        {{0, 0}, 0, 0},
        {{300, 0}, 0, 300},
        {{0, 400}, 400, 0},
        {{100, 50}, 50, 100},
    };
    for (const auto& c : cases) {
        const vx::Reference<akEV::Touch> touch = translate.copy(finger(1, TouchPhase::TouchBegan, 0, c.at), 0);
        EXPECT_EQ(touch->getPosition().x, c.x) << c.at.x() << ", " << c.at.y();
        EXPECT_EQ(touch->getPosition().y, c.y) << c.at.x() << ", " << c.at.y();
    }
    translate.setQuarterTurn(false);
    // With the turn off, y is flipped about the height again: 400 - 50 = 350.
    EXPECT_EQ(translate.copy(finger(1, TouchPhase::TouchBegan, 0, {100, 50}), 0)->getPosition().y, 350);
}

TEST_F(TranslateEventTest, IdsStayWithTheirFingersAndRestartAfterTheInteraction)
{
    // Ids are given out by ascending key and not by place in the list: key 3 gets id 0 and key 7
    // gets id 1.
    send(std::vector<akPlatformTouch>{finger(7, TouchPhase::TouchBegan, 1), finger(3, TouchPhase::TouchBegan, 1)});
    send(std::vector<akPlatformTouch>{finger(7, TouchPhase::TouchMoved, 2), finger(3, TouchPhase::TouchEnded, 2)});
    // The finger of key 3 left; a new one never gets its id back.
    send(std::vector<akPlatformTouch>{finger(7, TouchPhase::TouchStationary, 3), finger(9, TouchPhase::TouchBegan, 3)});
    // The last fingers leave together, which ends the interaction; the next finger then starts at
    // id 0 again, though key 9 had id 2 before.
    send(std::vector<akPlatformTouch>{finger(7, TouchPhase::TouchEnded, 4), finger(9, TouchPhase::TouchEnded, 4)});
    send(std::vector<akPlatformTouch>{finger(9, TouchPhase::TouchBegan, 5)});

    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(ids(0), (std::vector<int>{0, 1}));  // in key order
    // Index 0 is key 3, which ended, and index 1 is key 7, which moved, the reverse of the order
    // they were sent in.
    EXPECT_EQ(events[1][0].phase, TouchPhase::TouchEnded);
    EXPECT_EQ(events[1][1].phase, TouchPhase::TouchMoved);
    EXPECT_EQ(ids(2), (std::vector<int>{1, 2}));
    EXPECT_EQ(ids(4), (std::vector<int>{0}));
    // An ASSERT, because front() on an empty container is undefined.
    ASSERT_FALSE(host.app->modes.empty());
    EXPECT_EQ(host.app->modes.front(), akSupport::Context::Undecided);
}

// The platform cancels a sequence (the window lost the touch screen, say)
// with an event that names no finger.
TEST_F(TranslateEventTest, ACancelledSequenceEndsEveryFingerWhereItWas)
{
    // Key 3 at (30, 40) becomes id 0 and key 7 at (10, 20) becomes id 1. The cancel event below
    // has no points, so the positions checked afterwards can come only from what the translator
    // remembered.
    send(std::vector<akPlatformTouch>{finger(7, TouchPhase::TouchBegan, 1, {10, 20}),
                                      finger(3, TouchPhase::TouchBegan, 1, {30, 40})});
    QTouchEvent cancel(QEvent::TouchCancel);
    cancel.setTimestamp(2000);
    send(cancel);
    send(cancel);  // nothing is down any more
    send(std::vector<akPlatformTouch>{finger(5, TouchPhase::TouchBegan, 3)});

    // Four sends leave three events, since the second cancel finds no finger to end.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(ids(1), (std::vector<int>{0, 1}));
    for (const TranslateSeen& touch : events[1])
        EXPECT_EQ(touch.phase, TouchPhase::TouchCancelled);
    // Id 1 is key 7, last seen at (10, 20), so y is 400 - 20 = 380.
    EXPECT_EQ(events[1][1].x, 10);
    EXPECT_EQ(events[1][1].y, 380);
    EXPECT_EQ(ids(2), (std::vector<int>{0})) << "the interaction ended with the cancellation";
}

TEST_F(TranslateEventTest, ARepeatedEventIsNotDispatchedAndARepeatedEndDoesNotRestartTheIds)
{
    send(std::vector<akPlatformTouch>{finger(1, TouchPhase::TouchBegan, 1)});
    send(std::vector<akPlatformTouch>{finger(1, TouchPhase::TouchBegan, 1)});
    send(std::vector<akPlatformTouch>{finger(1, TouchPhase::TouchMoved, 2), finger(2, TouchPhase::TouchBegan, 2)});
    send(std::vector<akPlatformTouch>{finger(1, TouchPhase::TouchMoved, 2), finger(2, TouchPhase::TouchBegan, 2)});
    // Four sends leave two events: the second and the fourth repeat the keys, phases, times and
    // positions of the send before them and are dropped.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(ids(1), (std::vector<int>{0, 1}));

    send(std::vector<akPlatformTouch>{});  // no fingers: ignored
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(TranslateEventTest, TheMouseIsOneFingerWithTapCounts)
{
    // A move without a button held is a hover, not a finger.
    send(QMouseEvent(QEvent::MouseMove, QPointF(40, 110), QPointF(40, 110), Qt::NoButton, Qt::NoButton, {}));
    EXPECT_TRUE(events.empty());

    const auto mouse = [this](QEvent::Type type, QPointF position, Qt::MouseButtons buttons, ulong time) {
        // Qt names the button that caused a press or release in button() and none for a move; what
        // is held during a move shows only in buttons().
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, position, position, button, buttons, {});
        event.setTimestamp(time);
        send(event);
    };
    mouse(QEvent::MouseButtonPress, {50, 120}, Qt::LeftButton, 900);
    mouse(QEvent::MouseMove, {50, 120}, Qt::LeftButton, 950);
    mouse(QEvent::MouseButtonRelease, {50, 120}, Qt::NoButton, 1000);
    mouse(QEvent::MouseButtonPress, {10, 10}, Qt::LeftButton, 10000);
    mouse(QEvent::MouseButtonRelease, {10, 10}, Qt::NoButton, 10050);
    // Qt delivers the second press of a double click as this type in place of MouseButtonPress, so
    // the translator has to begin a finger on it too.
    mouse(QEvent::MouseButtonDblClick, {11, 10}, Qt::LeftButton, 10100);
    mouse(QEvent::MouseButtonRelease, {11, 10}, Qt::NoButton, 10150);
    mouse(QEvent::MouseButtonPress, {200, 300}, Qt::LeftButton, 10200);  // far away
    ASSERT_EQ(events.size(), 8u);
    EXPECT_EQ(events[0][0].x, 50);
    EXPECT_EQ(events[0][0].y, 400 - 120);
    EXPECT_EQ(events[1][0].phase, TouchPhase::TouchMoved);
    EXPECT_EQ(events[2][0].phase, TouchPhase::TouchEnded);
    // A second click soon after and near the first counts two taps, a
    // press long after or far away one.
    const int taps[] = {1, 1, 1, 1, 1, 2, 2, 1};
    // Event 5 comes 100 ms after press 3 and one point away, so it counts two, and its release
    // keeps the two. Press 7 also comes 100 ms after the press before it, but 189 points across
    // and 290 down from it, so it counts one. Press 3 comes 9100 ms after the first.
    for (size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i][0].id, 0) << i;
        EXPECT_EQ(events[i][0].tapCount, taps[i]) << i;
    }
    EXPECT_EQ(events[5][0].phase, TouchPhase::TouchBegan);
}

TEST_F(TranslateEventTest, TouchesOfTheViewBecomeFingers)
{
    std::unique_ptr<QPointingDevice> screen(QTest::createTouchDevice());
    view.show();
    // Events reach the translator through a filter on the view.
    struct Forward : QObject {
        TranslateEventTest& test;
        explicit Forward(TranslateEventTest& t) : test(t) {}
        bool eventFilter(QObject*, QEvent* event) override
        {
            // TouchCancel lies outside the range from TouchBegin to TouchEnd in QEvent::Type and
            // needs its own test.
            if (event->type() < QEvent::TouchBegin || event->type() > QEvent::TouchEnd)
                if (event->type() != QEvent::TouchCancel)
                    return false;
            test.send(static_cast<QPointerEvent&>(*event));
            // Returning true keeps the event from the view's own handlers.
            return true;
        }
    } forward(*this);
    // Without this attribute Qt does not deliver touch events to the widget, and the filter would
    // see none.
    view.setAttribute(Qt::WA_AcceptTouchEvents);
    view.installEventFilter(&forward);

    // The temporary sequence sends its points as one event when it is destroyed at the end of the
    // statement, so each of these lines is one touch event.
    QTest::touchEvent(&view, screen.get()).press(5, QPoint(10, 20)).press(8, QPoint(100, 300));
    QTest::touchEvent(&view, screen.get()).move(5, QPoint(12, 22)).stationary(8);
    QTest::touchEvent(&view, screen.get()).release(5, QPoint(12, 22)).stationary(8);
    QTest::touchEvent(&view, screen.get()).stationary(8).press(2, QPoint(1, 1));
    QTest::touchEvent(&view, screen.get()).release(8, QPoint(100, 300)).release(2, QPoint(1, 1));
    view.removeEventFilter(&forward);
    view.hide();

    ASSERT_EQ(events.size(), 5u);
    ASSERT_EQ(events[0].size(), 2u);
    EXPECT_EQ(events[0][0].x, 10);
    EXPECT_EQ(events[0][0].y, 380);
    EXPECT_EQ(events[0][1].x, 100);
    EXPECT_EQ(events[0][1].y, 100);
    EXPECT_EQ(events[1][0].phase, TouchPhase::TouchMoved);
    EXPECT_EQ(events[1][1].phase, TouchPhase::TouchStationary);
    EXPECT_EQ(events[2][0].phase, TouchPhase::TouchEnded);
    // Finger 8 keeps id 1 after finger 5 has left, and the new finger 2 gets the next unused id,
    // 2, although its own number is lower than 8.
    EXPECT_EQ(ids(3), (std::vector<int>{1, 2}));
    EXPECT_EQ(events[4][0].phase, TouchPhase::TouchEnded);
}

/// What the engine's gesture parser made of the dispatched touches: each
/// interaction's type and each of its events' touch positions, by id.
class TranslateGestureRecorder : public akEV::Client {
public:
    // The recorder accepts each interaction it is offered. Types grow once per interaction, at its
    // start, while positions grow at the start, at each event and at the end, so the two lists do
    // not run in step.
    explicit TranslateGestureRecorder(akEV::Dispatcher& dispatcher) : Client(dispatcher, true) {}
    bool wantInteraction(akEV::InteractionType, const akEV::Event&) override { return true; }
    void startInteraction(akEV::InteractionType type, const akEV::Event& event) override
    {
        types.push_back(type);
        add(event);
    }
    void event(akEV::InteractionType, const akEV::Event& event) override { add(event); }
    void endInteraction(akEV::InteractionType, const akEV::Event& event) override { add(event); }

    std::vector<akEV::InteractionType> types;
    std::vector<std::vector<std::pair<int, int>>> positions;

private:
    void add(const akEV::Event& event)
    {
        std::vector<std::pair<int, int>> touches;
        // The cast is unchecked and holds only while the interactions offered here carry touch
        // events.
        for (const auto& [id, touch] : static_cast<const akEV::TouchEvent&>(event).getTouches())
            touches.emplace_back(touch->getPosition().x, touch->getPosition().y);
        positions.push_back(touches);
    }
};

/// The translator feeding the document's gesture parser, as in the view.
class TranslateGestureTest : public TranslateEventTest {
protected:
    TranslateGestureTest()
    {
        // The dispatcher is looked up while this context for the host's application is in scope,
        // and the recorder must be built on that same dispatcher to hear what the translator
        // sends.
        akSupport::Context context(host.app.get(), akSupport::Context::Undecided);
        recorder = std::make_unique<TranslateGestureRecorder>(*akSupport::ci().get<akEV::Dispatcher>());
    }

    void wheel(QPointF at, int angle, Qt::MouseButtons buttons = Qt::NoButton)
    {
        // Qt counts angleDelta in eighths of a degree, so 120 is one notch of 15 degrees on a
        // common wheel.
        send(QWheelEvent(at, at, QPoint(), QPoint(0, angle), buttons, {}, Qt::NoScrollPhase, false));
    }
    void mouse(QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        send(QMouseEvent(type, at, at, button, buttons, {}));
    }
    using Pair = std::vector<std::pair<int, int>>;

    // A member of the derived fixture, so it is destroyed before the host in the base class that
    // owns the application.
    std::unique_ptr<TranslateGestureRecorder> recorder;
};

TEST_F(TranslateGestureTest, AWheelNotchIsATwoFingerPinchAboutThePointer)
{
    // In pixels, y up: the pointer at (150, 300). A notch away from the
    // user spreads the 200-point span 1.25 times, one toward the user closes
    // it as much; a half notch waits for the other half.
    wheel({150, 100}, 120);
    // Dispatches nothing yet; the next call brings the sum to -120 and makes the pinch.
    wheel({150, 100}, -60);
    wheel({150, 100}, -60);
    ASSERT_EQ(recorder->types,
              (std::vector<akEV::InteractionType>{akEV::InteractionType::DblDragTouch,
                                                  akEV::InteractionType::DblDragTouch}));
    // Three entries for each notch: start, change and end.
    ASSERT_EQ(recorder->positions.size(), 6u);
    EXPECT_EQ(recorder->positions[0], (Pair{{50, 300}, {250, 300}}));
    EXPECT_EQ(recorder->positions[1], (Pair{{25, 300}, {275, 300}}));
    EXPECT_EQ(recorder->positions[2], (Pair{{25, 300}, {275, 300}}));
    EXPECT_EQ(recorder->positions[3], (Pair{{50, 300}, {250, 300}}));
    // Closing divides the span: 200 / 1.25 = 160, so the fingers end 80 to either side of x 150,
    // at 70 and 230.
    EXPECT_EQ(recorder->positions[5], (Pair{{70, 300}, {230, 300}}));
    const akEV::TouchEvent* last = translate.lastEvent();
    ASSERT_TRUE(last);
    EXPECT_TRUE(last->isInteractionEnd());

    // Not while a button holds a finger down.
    mouse(QEvent::MouseButtonPress, {20, 20}, Qt::LeftButton, Qt::LeftButton);
    // Counted after the press, which dispatched an event of its own; the two notches that follow
    // must add none.
    const size_t before = events.size();
    wheel({150, 100}, 240);
    EXPECT_EQ(events.size(), before);
}

TEST_F(TranslateGestureTest, ARightDragIsTheTwoFingerDrag)
{
    mouse(QEvent::MouseButtonPress, {100, 200}, Qt::RightButton, Qt::RightButton);
    mouse(QEvent::MouseMove, {130, 180}, Qt::NoButton, Qt::RightButton);
    // Another button meanwhile neither adds a finger nor ends the drag.
    mouse(QEvent::MouseButtonPress, {130, 180}, Qt::LeftButton, Qt::RightButton | Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, {130, 180}, Qt::LeftButton, Qt::RightButton);
    mouse(QEvent::MouseMove, {140, 180}, Qt::NoButton, Qt::RightButton);
    mouse(QEvent::MouseButtonRelease, {140, 180}, Qt::RightButton, Qt::NoButton);

    ASSERT_EQ(recorder->types, (std::vector<akEV::InteractionType>{akEV::InteractionType::DblDragTouch}));
    // Six mouse events give four touch events: the right button's press, two moves and release.
    // The left button's press and release in between add none.
    ASSERT_EQ(events.size(), 4u);
    // The two fingers lie 100 to either side of the pointer at its height: pointer (100, 200)
    // gives x 0 and 200 at y 200, and the release at (140, 180) gives 40 and 240 at y 220.
    EXPECT_EQ(recorder->positions.front(), (Pair{{0, 200}, {200, 200}}));
    EXPECT_EQ(recorder->positions.back(), (Pair{{40, 220}, {240, 220}}));
    EXPECT_EQ(events[3][0].phase, TouchPhase::TouchEnded);
    EXPECT_EQ(events[3][1].phase, TouchPhase::TouchEnded);

    // The left button alone is one finger again.
    mouse(QEvent::MouseButtonPress, {10, 10}, Qt::LeftButton, Qt::LeftButton);
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[4].size(), 1u);
}

}  // namespace
