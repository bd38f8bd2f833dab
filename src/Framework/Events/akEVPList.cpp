/*
 * Turns property list items into mouse, pen and touch events. asEvent reads the type number and
 * passes the dictionary to the builder for that range; the builders pull their fields through
 * number, integer and point, which throw through refuse when a value is missing or of the wrong
 * kind. Touches are read by the akPLST convert overload, which can also be called on its own. A
 * type without a builder gives null rather than an exception.
 */
#include "Framework/Events/akEVPList.h"

#include <cmath>
#include <cstdarg>
#include <stdexcept>
#include <string>

#include "Framework/Events/akEVMouseEvent.h"
#include "Framework/Events/akEVPenEvent.h"
#include "Framework/Events/akEVTouchEvent.h"
#include "Framework/PList/akPLSTConvert.h"
#include "Framework/PList/akPLSTDictionary.h"
#include "Framework/PList/akPLSTScalar.h"
#include "Framework/PList/akPLSTView.h"

namespace {

[[noreturn]] void refuse(const char* format, ...) __attribute__((format(printf, 1, 2)));

void refuse(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    vxString::CString text;
    text.vformat(format, args);
    va_end(args);
    // The message is copied into a std::string, so the exception does not depend on the local
    // text.
    throw std::invalid_argument(std::string("event property list: ") + text.asChar());
}

const akPLST::Dictionary& dictionary(const akPLST::ConstItemRef& item, const char* what)
{
    if (!item)
        refuse("no %s given", what);
    if (item->type() != akPLST::kDictionary)
        refuse("the %s is not a dictionary", what);
    // The result refers into the item and holds no reference of its own, so the caller must keep
    // the item alive while using it.
    return static_cast<const akPLST::Dictionary&>(*item);
}

double number(const akPLST::ConstItemRef& item, const char* key)
{
    const vx::Reference<const akPLST::Double> value = akPLST::asDouble(item);
    if (!value || std::isnan(value->value()))
        refuse("\"%s\" is missing or not a number", key);
    return value->value();
}

double number(const akPLST::Dictionary& dict, const char* key)
{
    return number(dict.find(key), key);
}

// Truncated toward zero, saturated to the int range.
int integer(const akPLST::ConstItemRef& item, const char* key)
{
    // Called for its check alone: a missing, non-numeric or NaN value throws here. The conversion
    // below then truncates, so 2.9 becomes 2 and -2.9 becomes -2.
    number(item, key);
    int value = 0;
    akPLST::convert(value, item);
    return value;
}

int integer(const akPLST::Dictionary& dict, const char* key)
{
    return integer(dict.find(key), key);
}

akEV::Point point(const akPLST::ConstItemRef& item, const char* key)
{
    const vx::Reference<const akPLST::Array> array = akPLST::asArray(item);
    if (!array || array->size() < 2)
        refuse("\"%s\" is missing or not an array of two numbers", key);
    // A bad element is reported as "x" or "y", not under the key of the point.
    return akEV::Point{integer(array->objectAt(0), "x"), integer(array->objectAt(1), "y")};
}

akEV::Point point(const akPLST::Dictionary& dict, const char* key)
{
    return point(dict.find(key), key);
}

// Fields are read one statement at a time, so that of several faults the
// first in the table is the one reported.

vx::Reference<akEV::Event> mouseEvent(akEV::EventType type, const akPLST::Dictionary& dict)
{
    const int button = integer(dict, "button");
    const int buttonMask = integer(dict, "buttonMask");
    const int modifierMask = integer(dict, "modifierMask");
    const int clickCount = integer(dict, "clickCount");
    // The position is read inside the call, yet still after the four numbers, which keeps the
    // reporting order.
    return new akEV::MouseEvent(type, button, buttonMask, modifierMask, clickCount, point(dict, "position"));
}

vx::Reference<akEV::Event> penEvent(akEV::EventType type, const akPLST::Dictionary& dict)
{
    const akEV::Point position = point(dict, "position");
    const double timestamp = number(dict, "timestamp");
    const float pressure = float(number(dict, "pressure"));
    const akPLST::ItemRef erase = dict.find("erase");
    // The kind is tested before convert runs, so that any other kind is refused with the key
    // named.
    if (!erase || (erase->type() != akPLST::kBool && erase->type() != akPLST::kDouble))
        refuse("\"erase\" is missing or neither a boolean nor a number");
    bool isErase = false;
    akPLST::convert(isErase, erase);
    return new akEV::PenEvent(type, position, timestamp, pressure, isErase);
}

vx::Reference<akEV::Event> touchEvent(const akPLST::Dictionary& dict)
{
    const vx::Reference<const akPLST::Array> list = akPLST::asArray(dict.find("touches"));
    if (!list)
        refuse("\"touches\" is missing or not an array");
    // Its users ask every touch event for its lowest-id touch.
    if (list->size() == 0)
        refuse("a touch event names no touches");
    akEV::TouchMap touches;
    for (int i = 0; i < list->size(); ++i) {
        akEV::Touch touch;
        akPLST::convert(touch, list->objectAt(i));
        // Keyed by id, so touches with ids 3, 5 and 3 give a map of two, with the third touch
        // standing for id 3.
        touches[touch.getID()] = new akEV::Touch(touch);
    }
    return new akEV::TouchEvent(touches);
}

}  // namespace

namespace akEV {

vx::Reference<Event> asEvent(vx::Reference<const akPLST::Item> item)
{
    const akPLST::Dictionary& dict = dictionary(item, "event");
    const int type = integer(dict, "type");
    // The number is cast only once it lies within a builder's range, which keeps the event
    // constructors' type asserts satisfied. For example, 11 goes to penEvent, while 9 matches no
    // range and ends in null.
    if (type >= int(EventType::MouseButtonPress) && type <= int(EventType::MouseMotion))
        return mouseEvent(EventType(type), dict);
    if (type >= int(EventType::PenDown) && type <= int(EventType::PenHover))
        return penEvent(EventType(type), dict);
    if (type == int(EventType::ScreenTouch))
        return touchEvent(dict);
    return nullptr;
}

}  // namespace akEV

namespace akPLST {

void convert(akEV::Point& target, ConstItemRef item)
{
    target = point(item, "point");
}

void convert(akEV::Touch& target, ConstItemRef item)
{
    const Dictionary& dict = dictionary(item, "touch");
    const int id = integer(dict, "id");
    const akEV::Point position = point(dict, "position");
    const akEV::Point previousPosition = point(dict, "prevPosition");
    const int tapCount = integer(dict, "tapCount");
    const int phase = integer(dict, "phase");
    // Checked before the cast below, so that a Touch made here holds a named phase.
    if (phase < int(akEV::TouchPhase::TouchBegan) || phase > int(akEV::TouchPhase::TouchCancelled))
        refuse("touch phase %d is not 0 to 4", phase);
    const double timestamp = number(dict, "timestamp");
    // Assigned only after every field has been read, so a throw leaves the target as it was.
    target = akEV::Touch(id, position, previousPosition, tapCount, akEV::TouchPhase(phase), timestamp);
}

}  // namespace akPLST
