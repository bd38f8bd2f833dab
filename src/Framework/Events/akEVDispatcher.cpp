/*
 * Takes raw events in through dispatch and delivers them along two paths. Motion, hover, wheel and
 * keys the parser does not take are offered directly to the focus or, without one, down the client
 * list. The other events go to the parser, whose events-ready signal runs onDispatch; that picks
 * the focus when an interaction starts, sends the batch and clears the focus at the finish. Both
 * paths share the client list and the focus, so an interaction in progress also decides who is
 * offered the direct events.
 */
#include "Framework/Events/akEVDispatcher.h"

#include "Components/Base/Root/vxSTL/vxList.h"
#include "Framework/Events/akEVClient.h"
#include "Framework/Events/akEVKeyEvent.h"
#include "Framework/Events/akEVMapEvent.h"
#include "Framework/Events/akEVMouseEvent.h"
#include "Framework/Events/akEVParser.h"
#include "Framework/Events/akEVPrint.h"
#include "Framework/Events/akEVWheelEvent.h"
#include "Framework/Support/akSupportDebugPrint.h"

namespace akEV {

using akSupport::DebugPrint;
using akSupport::kDebugEvents;

struct Dispatcher::DispatcherImpl {
    explicit DispatcherImpl(Dispatcher& dispatcher) : self(dispatcher)
    {
        parser.sigEventsReady.addCallback(
            new vxRTB::FunctionVoidMember<DispatcherImpl>(this, &DispatcherImpl::onDispatch), signalClient);
    }

    // The focus alone when there is one, else the clients in list order
    // until one takes the event; answers the consumer.
    template <class Ask>
    Client* offer(DebugPrint& trace, const char* toFocus, const char* toClient, const Ask& ask)
    {
        // A focus that declines ends the offer: the other clients are not asked, and the consumer
        // is reported as null.
        if (focus) {
            trace("%s", toFocus);
            return ask(*focus) ? focus : nullptr;
        }
        for (Client* client : clients)
            if (ask(*client)) {
                trace("%s", toClient);
                return client;
            }
        return nullptr;
    }

    // Hover, wheel and key events: the consumer is told after the post-event signal.
    template <class Ask>
    void route(const Event& event, const char* label, const char* toFocus, const char* toClient, const Ask& ask)
    {
        DebugPrint trace(label, kDebugEvents);
        self.sigPreEvent.send(event);
        Client* consumer = offer(trace, toFocus, toClient, ask);
        self.sigPostEvent.send(event);
        self.sigEventConsumer.send(consumer);
    }

    // Motion: the consumer is told before the post-event signal.
    void routeMotion(const MouseEvent& motion)
    {
        DebugPrint trace("dispatchMotion", kDebugEvents);
        self.sigPreEvent.send(motion);
        Client* consumer = offer(trace, "EventDispatcher: motion to focus.", "EventDispatcher: motion to client.",
                                 [&](Client& c) { return c.mouseMotion(motion); });
        self.sigEventConsumer.send(consumer);
        self.sigPostEvent.send(motion);
    }

    // Motion clients see the pointer where a mouse interaction begins and ends.
    void motionCheck(const Event& event)
    {
        // This test also guards the cast below; interactions begun by other event types produce no
        // motion here.
        if (!isMouseType(event.getType()))
            return;
        const MouseEvent& mouse = static_cast<const MouseEvent&>(event);
        // Only the modifiers and the position are carried over, so clients get a plain motion and
        // not the press or release itself.
        const MouseEvent motion(EventType::MouseMotion, 0, 0, mouse.getModifierMask(), 0, mouse.getPosition());
        routeMotion(motion);
    }

    void setFocus(Client* client)
    {
        DebugPrint trace("setFocus", kDebugEvents);
        trace("EventDispatcher: setFocus: %p", static_cast<void*>(client));
        focus = client;
    }

    void onDispatch();
    void sendBatch(InteractionType type, Events& events, bool start, bool end);

    Dispatcher& self;
    vxRTB::SignalClient signalClient;
    vx::list<Client*> clients;  // the most recently added first
    Parser parser;
    Client* focus = nullptr;
};

namespace {

// Each run of moves keeps only its last.
void collapseMoves(Events& events)
{
    // The earlier move of a pair is erased and i stays put, so the survivor is compared with its
    // new neighbour: press, m1, m2, m3, release becomes press, m3, release. Moves on either side
    // of another event are both kept.
    for (int i = 0; i + 1 < events.size();) {
        if (events[i]->getType() == EventType::MouseMove && events[i + 1]->getType() == EventType::MouseMove)
            events.erase(events.begin() + i);
        else
            ++i;
    }
}

}  // namespace

// Called by the parser's events-ready signal. The parser's state tells which part of the
// interaction the stolen batch belongs to.
void Dispatcher::DispatcherImpl::onDispatch()
{
    Events events;
    parser.stealEvents(events);
    collapseMoves(events);
    const InteractionType type = parser.getInteraction();
    // The batch is emptied when sent; the motion check of the finish needs its first event.
    const vx::Reference<Event> first = events.empty() ? nullptr : events[0];
    DebugPrint trace("onDispatch", kDebugEvents);
    switch (parser.getState()) {
    case Parser::InteractionStarted: {
        if (!first)
            return;
        // Runs before a client is chosen, so after a finished interaction has cleared the focus
        // this motion is offered down the whole list.
        motionCheck(*first);
        trace("EventDispatcher: interaction started: %s", asString(type).asChar());
        // Holds the event in its own and in mouse form; each client is asked with the form that
        // fits its multi-touch setting.
        const MapEvent view(*first, type);
        for (Client* client : clients) {
            const bool asMouse = !client->isMultiTouchEnabled();
            if (client->wantInteraction(view.type(asMouse), view.event(asMouse))) {
                setFocus(client);
                break;
            }
        }
        // When no client claims the interaction, the focus stays null: this signal is not sent and
        // sendBatch drops the events, here and in the later batches.
        if (focus)
            self.sigInteractionStarted.send(*focus);
        sendBatch(type, events, true, false);
        break;
    }
    case Parser::InteractionInProgress:
        trace("EventDispatcher: interaction: %s", asString(type).asChar());
        sendBatch(type, events, false, false);
        break;
    case Parser::InteractionFinished:
        trace("EventDispatcher: interaction finished: %s", asString(type).asChar());
        // The order matters to listeners: ending comes before the last events, ended after them,
        // and the focus is still set during both.
        if (focus)
            self.sigInteractionEnding.send(*focus);
        sendBatch(type, events, false, true);
        if (focus) {
            self.sigInteractionEnded.send(*focus);
            focus = nullptr;
        }
        // Must follow the clearing of the focus; otherwise the motion would go to the old focus
        // alone.
        if (first)
            motionCheck(*first);
        break;
    default:
        break;
    }
}

void Dispatcher::DispatcherImpl::sendBatch(InteractionType type, Events& events, bool start, bool end)
{
    // Without a focus the eavesdroppers get nothing either, and no event signals are sent.
    if (!focus || events.empty())
        return;
    // The eavesdroppers in list order, the focus last.
    vx::vector<Client*> recipients;
    // The list is built once per batch, so a change in eavesdropping takes effect with the next
    // batch. Leaving the focus out here keeps an eavesdropping focus from getting each event
    // twice.
    for (Client* client : clients)
        if (client != focus && client->isEavesdropping())
            recipients.push_back(client);
    recipients.push_back(focus);

    for (int i = 0; i < events.size(); ++i) {
        const Event& event = *events[i];
        const MapEvent view(event, type);
        self.sigPreEvent.send(event);
        for (Client* recipient : recipients) {
            const bool asMouse = !recipient->isMultiTouchEnabled();
            const InteractionType seenType = view.type(asMouse);
            const Event& seen = view.event(asMouse);
            // Only the focus gets start and end calls; eavesdroppers get event() throughout. A
            // finishing batch of three reaches the focus as event, event, endInteraction, and a
            // starting batch as startInteraction, event, event.
            if (recipient == focus && start && i == 0)
                recipient->startInteraction(seenType, seen);
            else if (recipient == focus && end && i == events.size() - 1)
                recipient->endInteraction(seenType, seen);
            else
                recipient->event(seenType, seen);
        }
        self.sigPostEvent.send(event);
        self.sigEventConsumer.send(focus);
    }
    events.clear();
}

Dispatcher::Dispatcher() : mImpl(std::make_unique<DispatcherImpl>(*this)) {}

Dispatcher::~Dispatcher() = default;

void Dispatcher::addClient(Client* client)
{
    mImpl->clients.push_front(client);
}

void Dispatcher::removeClient(Client* client)
{
    const auto found = mImpl->clients.find(client);
    if (found != mImpl->clients.end())
        mImpl->clients.erase(found);
}

void Dispatcher::dispatch(const Event& event)
{
    print(event);
    DispatcherImpl& impl = *mImpl;
    switch (event.getType()) {
    case EventType::MouseMotion: {
        // Clients and signals see a counted clone instead of the caller's event; this reference
        // holds it until routeMotion returns.
        const vx::Reference<Event> motion = event.clone();
        impl.routeMotion(static_cast<const MouseEvent&>(*motion));
        return;
    }
    case EventType::MouseHover: {
        const MouseEvent& hover = static_cast<const MouseEvent&>(event);
        impl.route(event, "dispatchHover", "EventDispatcher: hover to focus.", "EventDispatcher: hover to client.",
                   [&](Client& c) { return c.mouseHover(hover); });
        return;
    }
    case EventType::Wheel: {
        const WheelEvent& wheel = static_cast<const WheelEvent&>(event);
        impl.route(event, "dispatchWheel", "EventDispatcher: wheel to focus.", "EventDispatcher: wheelto client.",
                   [&](Client& c) { return c.wheel(wheel); });
        return;
    }
    default:
        break;
    }
    // isKey guards the casts to KeyEvent here and below.
    const bool isKey = event.getType() == EventType::KeyPress || event.getType() == EventType::KeyRelease;
    const bool repeat = isKey && static_cast<const KeyEvent&>(event).isRepeat();
    // Events the parser takes reach clients only through its events-ready signal.
    const bool parsed = !repeat && impl.parser.add(event);
    // Auto-repeats skip the parser through the short circuit above and always arrive here, as do
    // keys the parser declines. Events of other types that it declines go no further.
    if (isKey && !parsed) {
        const KeyEvent& key = static_cast<const KeyEvent&>(event);
        impl.route(event, "dispatchKey", "EventDispatcher: key to focus.", "EventDispatcher: key to client.",
                   [&](Client& c) { return c.keyState(key); });
    }
}

}  // namespace akEV
