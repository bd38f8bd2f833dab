/*
 * Turns the enumerators and bit masks of the event model into text, and touch and pen interactions
 * into mouse ones. nameAt looks a name up by the enumerator's number, so the order of its tables
 * must follow the enumerations; bitNames looks names up by bit position.
 */
#include "Framework/Events/akEVTypes.h"

#include <iterator>

namespace akEV {

namespace {

// N is deduced from the table, so the bound follows its length. A value outside it, negative ones
// included, gives the empty text: of the five touch phases, 4 gives TouchCancelled and 5 gives
// nothing.
template <size_t N>
vxString::CString nameAt(const char* const (&names)[N], int value)
{
    return value >= 0 && value < int(N) ? vxString::CString(names[value]) : vxString::CString();
}

// Bits are tested from 0 to count - 1, which gives the order of the names. With the modifier
// names, mask 5 has bits 0 and 2 set and gives "Shift,Alt".
vxString::CString bitNames(int mask, const char* const* names, int count)
{
    vxString::CString text;
    for (int bit = 0; bit < count; ++bit) {
        if (!(mask & (1 << bit)))
            continue;
        // Text already there means that an earlier bit was named, so a comma comes between names
        // and not before the first.
        if (text.length() > 0)
            text += ",";
        text += names[bit];
    }
    return text;
}

const char* const kEventTypeNames[] = {
    "None",       "MouseButtonPress", "MouseButtonRelease", "MouseMove", "MouseMotion", "Wheel", "KeyPress",
    "KeyRelease", "ScreenTouch",      "MouseHover",         "PenDown",   "PenMove",     "PenUp", "PenHover",
};

const char* const kTouchPhaseNames[] = {
    "TouchBegan", "TouchMoved", "TouchStationary", "TouchEnded", "TouchCancelled",
};

const char* const kKeyNames[] = {
    "",         "KeyEscape", "KeyTab",   "KeyBackspace", "KeyDelete", "KeyReturn", "KeyLeft", "KeyUp",
    "KeyRight", "KeyDown",   "KeySpace", "KeyA",         "KeyB",      "KeyC",      "KeyD",    "KeyE",
    "KeyF",     "KeyG",      "KeyH",     "KeyI",         "KeyJ",      "KeyK",      "KeyL",    "KeyM",
    "KeyN",     "KeyO",      "KeyP",     "KeyQ",         "KeyR",      "KeyS",      "KeyT",    "KeyU",
    "KeyV",     "KeyW",      "KeyX",     "KeyY",         "KeyZ",      "Key0",      "Key1",    "Key2",
    "Key3",     "Key4",      "Key5",     "Key6",         "Key7",      "Key8",      "Key9",
};
// KeyCode runs from 0 to 46. A name left out would shift all later ones by one, and the count
// stops that at compile time.
static_assert(std::size(kKeyNames) == 47);

// "ClicKMouse" is spelled as the system has always printed it.
const char* const kInteractionNames[] = {
    "Undecided",
    "ClicKMouse",
    "DragMouse",
    "PressMouse",
    "TapTouch",
    "DragTouch",
    "DblTapTouch",
    "DblDragTouch",
    "PressTouchInteraction",
    "DblPressTouchInteraction",
    "TrplTapTouchInteraction",
    "MouseMotion",
    "MouseHover",
    "Keyboard",
    "DragPen",
    "PressPen",
    "TapPen",
};

const char* const kModifierNames[] = {"Shift", "Ctrl", "Alt", "Meta"};
const char* const kButtonNames[] = {"ButtonLeft", "ButtonRight", "ButtonMiddle"};

}  // namespace

vxString::CString asString(EventType type)
{
    return nameAt(kEventTypeNames, int(type));
}

vxString::CString asString(TouchPhase phase)
{
    return nameAt(kTouchPhaseNames, int(phase));
}

vxString::CString asString(KeyCode key)
{
    return nameAt(kKeyNames, int(key));
}

vxString::CString asString(InteractionType type)
{
    return nameAt(kInteractionNames, int(type));
}

vxString::CString modifiersAsString(int mask)
{
    return bitNames(mask, kModifierNames, int(std::size(kModifierNames)));
}

vxString::CString buttonsAsString(int mask)
{
    return bitNames(mask, kButtonNames, int(std::size(kButtonNames)));
}

InteractionType mapToMouse(InteractionType type)
{
    switch (type) {
    case InteractionType::TapTouch:
    case InteractionType::TapPen:
        return InteractionType::ClicKMouse;
    case InteractionType::DragTouch:
    case InteractionType::DragPen:
        return InteractionType::DragMouse;
    case InteractionType::PressTouchInteraction:
    case InteractionType::PressPen:
        return InteractionType::PressMouse;
    // The several-finger interactions have no case above: DblPressTouchInteraction, for one, stays
    // itself and does not become PressMouse.
    default:
        return type;
    }
}

}  // namespace akEV
