/*
 * Feeds synthetic touch, pointer, key and wheel events to a Dispatcher and compares the exact
 * order of what follows. The recording clients and the signal recorder append to one shared log,
 * so the order between client calls and signals shows as well. An interaction is offered through
 * wantInteraction until a client claims it, and that client then gets its start, events and end.
 * Direct events such as keys and wheel turns go to the first client that takes them, or to the
 * claimant alone while an interaction runs. Tests set the clients' answer flags before
 * dispatching.
 */
#include "Framework/Events/akEVDispatcher.h"
#include "Framework/Events/akEVClient.h"
#include "Framework/Events/akEVKeyEvent.h"
#include "Framework/Events/akEVTracker.h"
#include "Framework/Events/akEVWheelEvent.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Framework/Events/akEVTestSupport.h"

using namespace akEVTest;
using akEV::InteractionType;

namespace {

using Log = std::vector<std::string>;

std::string typeName(InteractionType type)
{
    return akEV::asString(type).asChar();
}

std::string at(const akEV::MouseEvent& event)
{
    return event.getPosition().asString().asChar();
}

// A client that writes every call into the shared log and answers as told.
class RecordingClient : public akEV::Client {
public:
    // The base constructor gets the dispatcher, so creating a client is enough to have it offered
    // events. With multiTouch false it sees touches in mouse form. The log is kept by reference
    // and must outlive the client.
    RecordingClient(akEV::Dispatcher& dispatcher, Log& log, std::string name, bool multiTouch)
        : Client(dispatcher, multiTouch), mLog(log), mName(std::move(name))
    {
    }

    // The answer to wantInteraction. True ends the asking and makes this client the receiver of
    // the whole interaction.
    bool claims = false;
    // Asks for copies of events in interactions that another client has claimed; they arrive
    // through event().
    bool eavesdrops = false;
    bool takes = false;  // motion, hover, key and wheel events

    bool wantInteraction(InteractionType type, const akEV::Event& event) override
    {
        // Logged before answering, so refusals show up too and the log reveals who was asked and
        // in what order.
        note("want " + typeName(type) + " " + describe(event));
        return claims;
    }
    void startInteraction(InteractionType type, const akEV::Event& event) override
    {
        note("start " + typeName(type) + " " + describe(event));
    }
    void event(InteractionType type, const akEV::Event& event) override
    {
        // The cast is valid only for mouse types, so the position is added for those alone; other
        // events are logged without one.
        const std::string where =
            akEV::isMouseType(event.getType()) ? " " + at(static_cast<const akEV::MouseEvent&>(event)) : "";
        note("event " + typeName(type) + " " + describe(event) + where);
    }
    void endInteraction(InteractionType type, const akEV::Event& event) override
    {
        note("end " + typeName(type) + " " + describe(event));
    }
    bool mouseMotion(const akEV::MouseEvent& event) override
    {
        note("motion " + at(event));
        return takes;
    }
    bool mouseHover(const akEV::MouseEvent&) override
    {
        note("hover");
        return takes;
    }
    bool keyState(const akEV::KeyEvent& event) override
    {
        note("key " + describe(event));
        return takes;
    }
    bool wheel(const akEV::WheelEvent&) override
    {
        note("wheel");
        return takes;
    }
    bool eavesdropping() const override { return eavesdrops; }

    const std::string& name() const { return mName; }

private:
    void note(const std::string& text) { mLog.push_back(mName + " " + text); }

    Log& mLog;
    std::string mName;
};

// The dispatcher's signals, in the same log.
struct SignalRecorder {
    Log& log;
    // The callbacks are all registered with this one client, which is a member and so lives as
    // long as the recorder they point to.
    vxRTB::SignalClient client;

    SignalRecorder(akEV::Dispatcher& d, Log& l) : log(l)
    {
        using Self = SignalRecorder;
        // The callbacks hold this, so a recorder must stay at the address where it was
        // constructed.
        d.sigInteractionStarted.addCallback(new vxRTB::FunctionArgMember<akEV::Client&, Self>(this, &Self::onStarted),
                                            client);
        d.sigInteractionEnding.addCallback(new vxRTB::FunctionArgMember<akEV::Client&, Self>(this, &Self::onEnding),
                                           client);
        d.sigInteractionEnded.addCallback(new vxRTB::FunctionArgMember<akEV::Client&, Self>(this, &Self::onEnded),
                                          client);
        d.sigPreEvent.addCallback(new vxRTB::FunctionArgMember<const akEV::Event&, Self>(this, &Self::onPre), client);
        d.sigPostEvent.addCallback(new vxRTB::FunctionArgMember<const akEV::Event&, Self>(this, &Self::onPost), client);
        d.sigEventConsumer.addCallback(new vxRTB::FunctionArgMember<akEV::Client*, Self>(this, &Self::onConsumer),
                                       client);
    }
    // Null stands for an event nobody took and is logged as "none". The cast holds because the
    // fixture and its tests create only RecordingClients on this dispatcher.
    static std::string nameOf(akEV::Client* c) { return c ? static_cast<RecordingClient*>(c)->name() : "none"; }
    // The angle brackets set signals apart from client calls in the shared log.
    void onStarted(akEV::Client& c) { log.push_back("<started " + nameOf(&c) + ">"); }
    void onEnding(akEV::Client& c) { log.push_back("<ending " + nameOf(&c) + ">"); }
    void onEnded(akEV::Client& c) { log.push_back("<ended " + nameOf(&c) + ">"); }
    void onPre(const akEV::Event& e) { log.push_back("<pre " + describe(e) + ">"); }
    void onPost(const akEV::Event& e) { log.push_back("<post " + describe(e) + ">"); }
    void onConsumer(akEV::Client* c) { log.push_back("<consumer " + nameOf(c) + ">"); }
};

// The document's four clients, registered in the document's order, so that
// the HUD is offered everything first and the snap manager last.
class DispatcherTest : public ::testing::Test {
protected:
    // Taking a Reference lets tests pass a freshly allocated event, which the parameter keeps
    // alive until the dispatch returns.
    void dispatch(const vx::Reference<akEV::Event>& event) { dispatcher.dispatch(*event); }

    Threshold12 threshold;
    VirtualTimeServices services;
    // The dispatcher and the log come before the recorder and the clients because those take
    // references to them on construction. Members are destroyed in reverse, so the clients go
    // before the dispatcher.
    akEV::Dispatcher dispatcher;
    Log log;
    SignalRecorder signals{dispatcher, log};
    RecordingClient snap{dispatcher, log, "snap", false};
    RecordingClient camera{dispatcher, log, "camera", true};
    RecordingClient manips{dispatcher, log, "manips", true};
    RecordingClient hud{dispatcher, log, "hud", true};
};

TEST_F(DispatcherTest, TheFirstClaimantOfATapGetsItsEventsWithCopiesToEavesdroppers)
{
    snap.eavesdrops = true;
    hud.claims = true;
    // manips would claim as well, but hud says yes first, so the missing "manips want" entry shows
    // that the asking stops at the first claim.
    manips.claims = true;
    dispatch(touches({{3, 10, 20, kBegan}}));
    // A touch that has only begun may still become a tap or a drag, so nobody is asked yet. The
    // release settles it, and that single dispatch then delivers the offer, the start and the end.
    EXPECT_TRUE(log.empty());
    dispatch(touches({{3, 10, 20, kEnded}}));
    // The eavesdropper gets its copy between the pre-event signal and the claimant's own call.
    // Snap is not a multi-touch client, so its copies of the start and the end are mouse events
    // passed to event(), not to startInteraction or endInteraction.
    EXPECT_EQ(log, (Log{
                       "hud want TapTouch TB",
                       "<started hud>",
                       "<pre TB>",
                       "snap event ClicKMouse MouseButtonPress (10,20)",
                       "hud start TapTouch TB",
                       "<post TB>",
                       "<consumer hud>",
                       "<ending hud>",
                       "<pre TE>",
                       "snap event ClicKMouse MouseButtonRelease (10,20)",
                       "hud end TapTouch TE",
                       "<post TE>",
                       "<consumer hud>",
                       "<ended hud>",
                   }));
}

TEST_F(DispatcherTest, ANewInteractionIsOfferedNewestFirstAndInMouseFormToOthers)
{
    snap.claims = true;
    dispatch(touches({{5, 90, 90, kBegan}, {2, 10, 20, kBegan}}));
    dispatch(touches({{5, 90, 90, kEnded}, {2, 10, 20, kEnded}}));
    // Three clients refuse the touch form before snap is offered the mouse form. Only the event is
    // converted here: the type stays DblTapTouch, whereas a single tap below is renamed to
    // ClicKMouse.
    EXPECT_EQ(log, (Log{
                       "hud want DblTapTouch TBB",
                       "manips want DblTapTouch TBB",
                       "camera want DblTapTouch TBB",
                       "snap want DblTapTouch MouseButtonPress",
                       "<started snap>",
                       "<pre TBB>",
                       "snap start DblTapTouch MouseButtonPress",
                       "<post TBB>",
                       "<consumer snap>",
                       "<ending snap>",
                       "<pre TEE>",
                       "snap end DblTapTouch MouseButtonRelease",
                       "<post TEE>",
                       "<consumer snap>",
                       "<ended snap>",
                   }));

    // A tap reaches a mouse client as a click made from the lowest-id touch.
    log.clear();
    dispatch(touches({{5, 90, 90, kBegan}}));
    dispatch(touches({{5, 90, 90, kEnded}}));
    // Entries 0 to 2 are the refusals of hud, manips and camera, so index 3 is the offer to snap.
    EXPECT_EQ(log[3], "snap want ClicKMouse MouseButtonPress");
}

TEST_F(DispatcherTest, AnInteractionNobodyClaimsIsDroppedSilently)
{
    // Copies are made only for claimed interactions, so camera is asked like the others but
    // receives no event. No pre-event, post-event or consumer signal is sent either.
    camera.eavesdrops = true;
    dispatch(touches({{0, 10, 20, kBegan}}));
    dispatch(touches({{0, 10, 20, kEnded}}));
    EXPECT_EQ(log, (Log{"hud want TapTouch TB", "manips want TapTouch TB", "camera want TapTouch TB",
                        "snap want ClicKMouse MouseButtonPress"}));
}

TEST_F(DispatcherTest, AMouseInteractionIsBracketedByMotionAndItsMovesCollapse)
{
    manips.claims = true;
    // This flag covers the bracketing motion only. Hud does not claim, so the drag itself still
    // goes on to manips.
    hud.takes = true;
    dispatch(mouse(EventType::MouseButtonPress, 10, 10));
    // The three moves arrive while the interaction is undecided. Once manips has claimed it, only
    // the last position, (16,10), is delivered, and 12 and 14 are dropped.
    dispatch(mouse(EventType::MouseMove, 12, 10));
    dispatch(mouse(EventType::MouseMove, 14, 10));
    dispatch(mouse(EventType::MouseMove, 16, 10));
    services.timers.advance(0.25);  // held past the interval: a drag
    // The closing motion carries the release position (40,10), as the opening one carried the
    // press position (10,10).
    dispatch(mouse(EventType::MouseButtonRelease, 40, 10));
    EXPECT_EQ(log, (Log{
                       "<pre MouseMotion>",
                       "hud motion (10,10)",
                       "<consumer hud>",
                       "<post MouseMotion>",
                       "hud want DragMouse MouseButtonPress",
                       "manips want DragMouse MouseButtonPress",
                       "<started manips>",
                       "<pre MouseButtonPress>",
                       "manips start DragMouse MouseButtonPress",
                       "<post MouseButtonPress>",
                       "<consumer manips>",
                       "<pre MouseMove>",
                       "manips event DragMouse MouseMove (16,10)",
                       "<post MouseMove>",
                       "<consumer manips>",
                       "<ending manips>",
                       "<pre MouseButtonRelease>",
                       "manips end DragMouse MouseButtonRelease",
                       "<post MouseButtonRelease>",
                       "<consumer manips>",
                       "<ended manips>",
                       "<pre MouseMotion>",
                       "hud motion (40,10)",
                       "<consumer hud>",
                       "<post MouseMotion>",
                   }));
}

TEST_F(DispatcherTest, DirectEventsGoToTheFirstTakerOrOnlyToTheFocus)
{
    // Without a focus: the first client in list order that takes it.
    manips.takes = true;
    dispatch(new akEV::KeyEvent(EventType::KeyPress, akEV::KeyCode::KeyA, false, 0));
    dispatch(new akEV::KeyEvent(EventType::KeyRelease, akEV::KeyCode::KeyA, false, 0));
    // Hud is asked and declines, manips takes the key, and camera and snap are not asked at all.
    EXPECT_EQ(log, (Log{"<pre KeyPress>", "hud key KeyPress", "manips key KeyPress", "<post KeyPress>",
                        "<consumer manips>", "<pre KeyRelease>", "hud key KeyRelease", "manips key KeyRelease",
                        "<post KeyRelease>", "<consumer manips>"}));
    log.clear();
    dispatch(new akEV::WheelEvent(0, 0, {1, 1}, 2));
    EXPECT_EQ(log, (Log{"<pre Wheel>", "hud wheel", "manips wheel", "<post Wheel>", "<consumer manips>"}));

    // Declined by everyone: no consumer, told after the post-event signal.
    log.clear();
    manips.takes = false;
    dispatch(new akEV::MouseEvent(EventType::MouseHover, 0, 0, 0, 0, {1, 1}));
    // All four clients are asked in list order before the event counts as unconsumed, and the
    // consumer signal then carries null.
    EXPECT_EQ(log, (Log{"<pre MouseHover>", "hud hover", "manips hover", "camera hover", "snap hover",
                        "<post MouseHover>", "<consumer none>"}));

    // During a claimed drag only the focus is asked.
    camera.claims = true;
    dispatch(touches({{0, 0, 0, kBegan}}));
    // The move of 50 turns the touch into a drag. Hud and manips do not claim, so camera becomes
    // the focus, and the log is then cleared to leave only the direct events.
    dispatch(touches({{0, 50, 0, kMoved}}));
    log.clear();
    dispatch(new akEV::WheelEvent(0, 0, {1, 1}, 2));
    dispatch(new akEV::MouseEvent(EventType::MouseMotion, 0, 0, 0, 0, {3, 4}));
    // Camera declines both events, yet neither falls back to another client, so the consumer is
    // none. For MouseMotion the consumer signal comes before the post-event signal, while for the
    // other direct events it comes after.
    EXPECT_EQ(log, (Log{"<pre Wheel>", "camera wheel", "<post Wheel>", "<consumer none>", "<pre MouseMotion>",
                        "camera motion (3,4)", "<consumer none>", "<post MouseMotion>"}));
}

TEST_F(DispatcherTest, AKeyRepeatNeverReachesTheParser)
{
    hud.claims = true;
    // Were the repeat parsed, the parser would ignore the touch that follows.
    dispatch(new akEV::KeyEvent(EventType::KeyPress, akEV::KeyCode::KeyA, true, 0));
    // The repeat still takes the direct route: all four clients are asked, and only the parser is
    // bypassed.
    EXPECT_EQ(log, (Log{"<pre KeyPress>", "hud key KeyPress", "manips key KeyPress", "camera key KeyPress",
                        "snap key KeyPress", "<post KeyPress>", "<consumer none>"}));
    log.clear();
    dispatch(touches({{0, 0, 0, kBegan}}));
    dispatch(touches({{0, 0, 0, kEnded}}));
    // An offer at the front of the log proves that the parser accepted the touch after the repeat.
    EXPECT_EQ(log.front(), "hud want TapTouch TB");
}

TEST_F(DispatcherTest, TheTrackerTellsEachChangeOfConsumerOnce)
{
    akEV::Tracker tracker(dispatcher);
    std::vector<akEV::Client*> changes;
    struct Listener {
        // A pointer is needed because a local struct cannot use the local variables of the
        // function around it.
        std::vector<akEV::Client*>* changes;
        void onChanged(akEV::Client* c) { changes->push_back(c); }
    } listener{&changes};
    vxRTB::SignalClient client;
    tracker.sigEventConsumerChanged.addCallback(
        new vxRTB::FunctionArgMember<akEV::Client*, Listener>(&listener, &Listener::onChanged), client);

    hud.claims = true;
    dispatch(touches({{0, 0, 0, kBegan}}));
    dispatch(touches({{0, 30, 0, kMoved}}));
    dispatch(touches({{0, 40, 0, kMoved}}));
    dispatch(touches({{0, 40, 0, kEnded}}));
    dispatch(new akEV::WheelEvent(0, 0, {1, 1}, 2));
    dispatch(new akEV::WheelEvent(0, 0, {1, 1}, 2));
    // The four touch dispatches all have hud as consumer and give one change; the two wheel events
    // nobody takes give one more, to null. Repeats of the same consumer add nothing.
    EXPECT_EQ(changes, (std::vector<akEV::Client*>{&hud, nullptr}));
}

TEST_F(DispatcherTest, ARemovedClientIsNoLongerOffered)
{
    // Held by pointer so that it can be destroyed in mid-test. As the newest client it would be
    // asked before hud.
    auto extra = std::make_unique<RecordingClient>(dispatcher, log, "extra", true);
    extra.reset();
    dispatch(new akEV::WheelEvent(0, 0, {1, 1}, 2));
    // Entry 0 is the pre-event signal, so entry 1 is the first client asked; had extra stayed
    // registered, it would be here.
    EXPECT_EQ(log[1], "hud wheel");
}

}  // namespace
