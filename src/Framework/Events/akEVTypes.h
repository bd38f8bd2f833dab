// The enumerations of the event model and the names printed for them.
//
// The numbers are part of the property-list form of events and must not
// change.
#pragma once

#include "Components/Base/String/vxStringCString.h"

namespace akEV {

enum class EventType {
    None = 0,
    MouseButtonPress = 1,
    MouseButtonRelease = 2,
    MouseMove = 3,
    MouseMotion = 4,  // movement with no button held; never parsed
    Wheel = 5,
    KeyPress = 6,
    KeyRelease = 7,
    ScreenTouch = 8,
    MouseHover = 9,
    PenDown = 10,
    PenMove = 11,
    PenUp = 12,
    PenHover = 13,
};

enum class TouchPhase {
    TouchBegan = 0,
    TouchMoved = 1,
    TouchStationary = 2,
    TouchEnded = 3,
    TouchCancelled = 4,
};

enum class KeyCode {
    KeyNone = 0,
    KeyEscape = 1,
    KeyTab = 2,
    KeyBackspace = 3,
    KeyDelete = 4,
    KeyReturn = 5,
    KeyLeft = 6,
    KeyUp = 7,
    KeyRight = 8,
    KeyDown = 9,
    KeySpace = 10,
    KeyA = 11,
    KeyB = 12,
    KeyC = 13,
    KeyD = 14,
    KeyE = 15,
    KeyF = 16,
    KeyG = 17,
    KeyH = 18,
    KeyI = 19,
    KeyJ = 20,
    KeyK = 21,
    KeyL = 22,
    KeyM = 23,
    KeyN = 24,
    KeyO = 25,
    KeyP = 26,
    KeyQ = 27,
    KeyR = 28,
    KeyS = 29,
    KeyT = 30,
    KeyU = 31,
    KeyV = 32,
    KeyW = 33,
    KeyX = 34,
    KeyY = 35,
    KeyZ = 36,
    Key0 = 37,
    Key1 = 38,
    Key2 = 39,
    Key3 = 40,
    Key4 = 41,
    Key5 = 42,
    Key6 = 43,
    Key7 = 44,
    Key8 = 45,
    Key9 = 46,
};

/// What kind of interaction the gesture parser decided on. Dbl and Trpl
/// count fingers held at once, not successive taps.
enum class InteractionType {
    Undecided = 0,
    ClicKMouse = 1,
    DragMouse = 2,
    PressMouse = 3,
    TapTouch = 4,
    DragTouch = 5,
    DblTapTouch = 6,
    DblDragTouch = 7,
    PressTouchInteraction = 8,
    DblPressTouchInteraction = 9,
    TrplTapTouchInteraction = 10,
    MouseMotion = 11,
    MouseHover = 12,
    Keyboard = 13,
    DragPen = 14,
    PressPen = 15,
    TapPen = 16,
};

/// The names of the listed values; other values give the empty text.
vxString::CString asString(EventType type);
vxString::CString asString(TouchPhase phase);
/// KeyNone's name is the empty text.
vxString::CString asString(KeyCode key);
vxString::CString asString(InteractionType type);

/// The names of the set bits, lowest first, joined by a comma: modifiers
/// 1 Shift, 2 Ctrl, 4 Alt, 8 Meta; buttons 1 ButtonLeft, 2 ButtonRight,
/// 4 ButtonMiddle. Other bits are ignored.
vxString::CString modifiersAsString(int mask);
vxString::CString buttonsAsString(int mask);

/// The mouse counterpart of a touch or pen interaction (taps click, drags
/// drag, presses press); every other value is returned as it is.
InteractionType mapToMouse(InteractionType type);

}  // namespace akEV
