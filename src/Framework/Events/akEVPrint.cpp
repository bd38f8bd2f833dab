/*
 * Writes an event to the debug output field by field. print tests the debug switch once, finds the
 * concrete class by dynamic_cast and passes the event to the helper for that class. The helpers do
 * not test the switch again, so they should be reached only through print. They read the event
 * through its getters and change nothing in it.
 */
#include "Framework/Events/akEVPrint.h"

#include "Framework/Events/akEVKeyEvent.h"
#include "Framework/Events/akEVMouseEvent.h"
#include "Framework/Events/akEVPenEvent.h"
#include "Framework/Events/akEVTouchEvent.h"
#include "Framework/Events/akEVWheelEvent.h"
#include "Framework/Support/akSupportDebug.h"

namespace akEV {

namespace {

// Returns a string literal, so the pointer can go straight to %s and outlives the call.
const char* yesNo(bool value)
{
    return value ? "true" : "false";
}

void printMouse(akSupport::Debug& d, const MouseEvent& e)
{
    const akSupport::DebugCode code = akSupport::kDebugEvents;
    d.print_(code, "MouseEvent:");
    d.print_(code, "  type: %s", asString(e.getType()).asChar());
    d.print_(code, "  button: %s", buttonsAsString(e.getButton()).asChar());
    d.print_(code, "  buttons: %s", buttonsAsString(e.getButtonMask()).asChar());
    d.print_(code, "  modifiers: %s", modifiersAsString(e.getModifierMask()).asChar());
    d.print_(code, "  clickCount: %d", e.getClickCount());
    // The text from asString is a temporary that lives until the end of this statement, so the
    // pointer from asChar is valid during the call. Storing that pointer for a later statement
    // would leave it dangling.
    d.print_(code, "  pos: %s\n", e.getPosition().asString().asChar());
}

void printKey(akSupport::Debug& d, const KeyEvent& e)
{
    if (e.isRepeat())
        return;
    const akSupport::DebugCode code = akSupport::kDebugEvents;
    d.print_(code, "KeyEvent:");
    d.print_(code, "  type: %s", asString(e.getType()).asChar());
    d.print_(code, "  key: %s", asString(e.getKeyCode()).asChar());
    // Repeats have returned above, so this reads false in whatever gets printed.
    d.print_(code, "  repeat: %s", yesNo(e.isRepeat()));
    d.print_(code, "  modifiers: %s\n", modifiersAsString(e.getModifierMask()).asChar());
}

void printTouch(akSupport::Debug& d, const TouchEvent& e)
{
    const akSupport::DebugCode code = akSupport::kDebugEvents;
    d.print_(code, "TouchEvent:\n");
    // Touch samples are held as a bare count, so there is one number to print here and no list as
    // for the pen.
    if (e.getHistoricalData())
        d.print_(code, "  historical events: %d\n", e.getHistoricalData()->getNumEvents());
    for (const auto& [id, touch] : e.getTouches()) {
        // The address tells touch objects apart: events built from the same map show the same
        // pointer for an id, a cloned event shows a different one. %p expects a void pointer,
        // hence the cast.
        d.print_(code, "  Touch(%p):", static_cast<const void*>(touch.get()));
        d.print_(code, "  id: %d", touch->getID());
        d.print_(code, "  phase: %s", asString(touch->getPhase()).asChar());
        d.print_(code, "  pos: %s", touch->getPosition().asString().asChar());
        d.print_(code, "  prevPos: %s", touch->getPreviousPosition().asString().asChar());
        d.print_(code, "  tapCount: %d", touch->getTapCount());
        d.print_(code, "  timestamp: %f\n", touch->getTimestamp());
    }
}

void printWheel(akSupport::Debug& d, const WheelEvent& e)
{
    const akSupport::DebugCode code = akSupport::kDebugEvents;
    d.print_(code, "WheelEvent:");
    d.print_(code, "  type: %s", asString(e.getType()).asChar());
    d.print_(code, "  modifiers: %s", modifiersAsString(e.getModifierMask()).asChar());
    d.print_(code, "  buttons: %s", buttonsAsString(e.getButtonMask()).asChar());
    d.print_(code, "  pos: %s", e.getPosition().asString().asChar());
    d.print_(code, "  delta: %d\n", e.getDelta());
}

void printPen(akSupport::Debug& d, const PenEvent& e)
{
    const akSupport::DebugCode code = akSupport::kDebugEvents;
    d.print_(code, "PenEvent:");
    // Null when no samples are attached, which skips the whole block. The pointer is borrowed; the
    // event's own reference keeps the samples alive through the loop.
    if (const HistoricalPenData* history = e.getHistoricalData().get()) {
        d.print_(code, "  historical events: %d\n", history->getNumEvents());
        for (int i = 0; i < history->getNumEvents(); ++i) {
            const HistoricalPenData::Sample& sample = history->getEvents()[i];
            d.print_(code, "     %d", i);
            d.print_(code, "       pos: %s", sample.position.asString().asChar());
            d.print_(code, "       timestamp: %f", sample.timestamp);
            // %f reads a double, so the float is widened explicitly.
            d.print_(code, "       pressure: %f", double(sample.pressure));
        }
    }
    d.print_(code, "  type: %s", asString(e.getType()).asChar());
    d.print_(code, "  pos: %s", e.getPosition().asString().asChar());
    d.print_(code, "  timestamp: %f", e.getTimestamp());
    d.print_(code, "  pressure: %f", double(e.getPressure()));
    d.print_(code, "  erase: %s", yesNo(e.isErase()));
}

}  // namespace

void print(const Event& event)
{
    akSupport::Debug& debug = akSupport::Debug::getInstance();
    // Leaves before any text is built, so tracing costs little while the channel is off.
    if (!debug.isEnabled(akSupport::kDebugEvents))
        return;
    // The first matching class wins, so a class derived from another one listed here would have to
    // be tested before its base. An event of no listed class prints nothing.
    if (const auto* mouse = dynamic_cast<const MouseEvent*>(&event))
        printMouse(debug, *mouse);
    else if (const auto* key = dynamic_cast<const KeyEvent*>(&event))
        printKey(debug, *key);
    else if (const auto* touch = dynamic_cast<const TouchEvent*>(&event))
        printTouch(debug, *touch);
    else if (const auto* wheel = dynamic_cast<const WheelEvent*>(&event))
        printWheel(debug, *wheel);
    else if (const auto* pen = dynamic_cast<const PenEvent*>(&event))
        printPen(debug, *pen);
}

}  // namespace akEV
