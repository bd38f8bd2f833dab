// Input events read from property lists: the form that the named function
// "dispatchEvent" takes from scripts and screens.
//
// An event is a Dictionary. Every number is a Double; integer fields are
// truncated toward zero. Enumerations are given by their numbers.
//
//   key              value                      read for types    becomes
//   "type"           number                     all               the EventType
//   "button"         number                     1 to 4            MouseEvent button
//   "buttonMask"     number                     1 to 4            MouseEvent buttonMask
//   "modifierMask"   number                     1 to 4            MouseEvent modifierMask
//   "clickCount"     number                     1 to 4            MouseEvent clickCount
//   "position"       point                      1 to 4, 10 to 13  the event position
//   "timestamp"      number                     10 to 13          PenEvent timestamp, seconds
//   "pressure"       number                     10 to 13          PenEvent pressure (float)
//   "erase"          Bool, or number (≠ 0)      10 to 13          PenEvent erase flag
//   "touches"        Array of touch Dictionaries 8                the touches, at least one
//
// A touch Dictionary: "id" number, "position" point, "prevPosition" point,
// "tapCount" number, "phase" number 0 to 4 (TouchPhase), "timestamp" number.
// A point is an Array whose first two elements are numbers, x then y;
// further elements are ignored. Keys a type does not read are ignored; a
// later touch with an id already read replaces the earlier one. Nothing in
// the form sets samples or the logical-start mark.
#pragma once

#include "Framework/Events/akEVEvent.h"
#include "Framework/PList/akPLSTItem.h"

namespace akEV {

class Touch;

/// The event the item describes, or null when its type has no form here
/// (None, Wheel, the key types, MouseHover, any number outside 0 to 13).
/// Throws std::invalid_argument, saying what is wrong, for a null item, an
/// item that is not a Dictionary, a key the type reads that is missing or of
/// another kind, a number that is NaN, a touch event without touches, or a
/// phase outside 0 to 4.
vx::Reference<Event> asEvent(vx::Reference<const akPLST::Item> item);

}  // namespace akEV

namespace akPLST {

/// Reads a point; throws std::invalid_argument as asEvent does.
void convert(akEV::Point& target, ConstItemRef item);
/// Replaces every field of the touch from a touch Dictionary (its reference
/// count stays); throws std::invalid_argument as asEvent does.
void convert(akEV::Touch& target, ConstItemRef item);

}  // namespace akPLST
