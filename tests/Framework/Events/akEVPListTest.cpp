/*
 * Checks how property lists are turned into events: a dictionary goes into asEvent, which reads
 * "type" and builds a mouse, pen or touch event from the other entries. Small builders put the
 * dictionaries together from nested items, so a test can vary a single entry. Three outcomes are
 * kept apart: a well-formed dictionary gives an event, a type without a form gives an empty
 * reference, and a malformed one throws std::invalid_argument with an exact message.
 */
#include "Framework/Events/akEVPList.h"

#include <initializer_list>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "Framework/Events/akEVTestSupport.h"
#include "Framework/PList/akPLSTArray.h"
#include "Framework/PList/akPLSTDictionary.h"
#include "Framework/PList/akPLSTScalar.h"

using namespace akEVTest;
using akPLST::ItemRef;

namespace {

// Numbers in these forms are doubles, including ids, types and phases; turning them into integers
// is left to the conversion under test.
ItemRef num(double value)
{
    return new akPLST::Double(value);
}

ItemRef list(std::initializer_list<ItemRef> items)
{
    // Held by its concrete type because insert is needed while filling; the return converts it to
    // the general item reference, which keeps the array alive.
    vx::Reference<akPLST::Array> array = new akPLST::Array;
    for (const ItemRef& item : items)
        array->insert(item);
    return array;
}

ItemRef dict(std::initializer_list<std::pair<const char*, ItemRef>> entries)
{
    vx::Reference<akPLST::Dictionary> dictionary = new akPLST::Dictionary;
    for (const auto& [key, value] : entries)
        dictionary->insert(key, value);
    return dictionary;
}

// The previous position is set one pixel to the left of the position, so a conversion that mixed
// up the two entries would show. The phase is a plain number, with 0 for began and 3 for ended.
ItemRef touchDict(double id, double x, double y, double phase)
{
    return dict({{"id", num(id)},
                 {"position", list({num(x), num(y)})},
                 {"prevPosition", list({num(x - 1), num(y)})},
                 {"tapCount", num(1)},
                 {"phase", num(phase)},
                 {"timestamp", num(0.5)}});
}

ItemRef touchesDict(std::initializer_list<ItemRef> touches)
{
    return dict({{"type", num(8)}, {"touches", list(touches)}});
}

// The values are chosen to reveal rounding: 1.9 and -2.5 have fractions, and the position has a
// third number that must be ignored.
ItemRef mouseDict(double type)
{
    return dict({{"type", num(type)},
                 {"button", num(1.9)},
                 {"buttonMask", num(1)},
                 {"modifierMask", num(-2.5)},
                 {"clickCount", num(2)},
                 {"position", list({num(12.7), num(-4.2), num(99)})}});
}

// Takes the flag as a ready item and not as a bool, so that callers can pass a number, a boolean
// or a text.
ItemRef penDict(ItemRef erase)
{
    return dict({{"type", num(11)},
                 {"position", list({num(3), num(4)})},
                 {"timestamp", num(1.25)},
                 {"pressure", num(0.1)},
                 {"erase", erase}});
}

TEST(EventPList, MouseEventsTruncateTheirNumbers)
{
    const vx::Reference<akEV::Event> event = akEV::asEvent(mouseDict(3.9));
    ASSERT_TRUE(event);
    ASSERT_EQ(event->getType(), EventType::MouseMove);
    const auto& m = static_cast<const akEV::MouseEvent&>(*event);
    // Truncation goes toward zero: -4.2 becomes -4, where rounding down would give -5. In the same
    // way the type 3.9 becomes 3, a MouseMove, and the modifier mask -2.5 becomes -2.
    EXPECT_EQ(m.getPosition(), (akEV::Point{12, -4}));
    EXPECT_EQ(m.getButton(), 1);
    EXPECT_EQ(m.getButtonMask(), 1);
    EXPECT_EQ(m.getModifierMask(), -2);
    EXPECT_EQ(m.getClickCount(), 2);
}

TEST(EventPList, PenEventsTakeABooleanOrANumberAsEraseFlag)
{
    const struct {
        ItemRef erase;
        bool expected;
    } cases[] = {{num(1), true}, {num(0), false}, {new akPLST::Bool(false), false}, {new akPLST::Bool(true), true}};
    for (const auto& c : cases) {
        const vx::Reference<akEV::Event> event = akEV::asEvent(penDict(c.erase));
        ASSERT_TRUE(event);
        const auto& p = static_cast<const akEV::PenEvent&>(*event);
        EXPECT_EQ(p.getType(), EventType::PenMove);
        EXPECT_EQ(p.isErase(), c.expected);
        EXPECT_EQ(p.getPosition(), (akEV::Point{3, 4}));
        EXPECT_EQ(p.getTimestamp(), 1.25);
        // The list holds 0.1 as a double, so the comparison is with the float 0.1f, the value
        // after narrowing.
        EXPECT_EQ(p.getPressure(), 0.1f);
        EXPECT_FALSE(p.getHistoricalData());
    }
}

TEST(EventPList, TouchEventsKeepTheLastTouchOfEachId)
{
    const vx::Reference<akEV::Event> event =
        akEV::asEvent(touchesDict({touchDict(5, 1, 1, 0), touchDict(2, 7, 8, 0), touchDict(5, 30, 40, 0)}));
    ASSERT_TRUE(event);
    const auto& t = static_cast<const akEV::TouchEvent&>(*event);
    // Three touches go in, but id 5 occurs twice. The map keeps one entry per id, and the later
    // one at (30, 40) replaces the one at (1, 1).
    ASSERT_EQ(t.getTouches().size(), 2);
    const akEV::Touch& five = *t.find(5);
    EXPECT_EQ(five.getPosition(), (akEV::Point{30, 40}));
    EXPECT_EQ(five.getPreviousPosition(), (akEV::Point{29, 40}));
    EXPECT_EQ(five.getTapCount(), 1);
    EXPECT_EQ(five.getTimestamp(), 0.5);
    EXPECT_EQ(five.getPhase(), kBegan);
    EXPECT_TRUE(t.isInteractionStart());
    EXPECT_FALSE(t.isLogicalInteractionStart());
    EXPECT_FALSE(t.getHistoricalData());
}

TEST(EventPList, TypesWithoutAFormGiveNoEvent)
{
    // These are readable numbers, so the answer is an empty reference and not an exception. The
    // value 1e300 fits no int, and a plain cast of it would be undefined behaviour, so the range
    // matters before any conversion.
    for (double type : {0.0, 5.0, 6.0, 7.0, 9.0, 14.0, -1.0, 1e300})
        EXPECT_FALSE(akEV::asEvent(dict({{"type", num(type)}}))) << type;
}

TEST(EventPList, ConvertingATouchReplacesEveryFieldAndKeepsTheCount)
{
    vx::Reference<akEV::Touch> touch = new akEV::Touch;
    akPLST::convert(*touch, touchDict(4, 9, 10, 3));
    // The object is filled in place while a reference holds it; overwriting its fields must leave
    // the count at 1, or it would be freed too early or not at all.
    EXPECT_EQ(touch->refCount(), 1);
    EXPECT_EQ(touch->getID(), 4);
    EXPECT_EQ(touch->getPhase(), kEnded);
    EXPECT_EQ(touch->getPosition(), (akEV::Point{9, 10}));
}

// Each malformed form is refused with a message that names what is wrong.
TEST(EventPList, MalformedFormsAreRefusedWithAClearMessage)
{
    // NaN is stored as a Double like any other number, yet it must be refused with the same
    // message as a missing type.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* what;
        ItemRef item;
        const char* message;
    } cases[] = {
        {"no item", nullptr, "no event given"},
        {"not a dictionary", list({}), "the event is not a dictionary"},
        {"no type", dict({}), "\"type\" is missing or not a number"},
        {"type NaN", dict({{"type", num(nan)}}), "\"type\" is missing or not a number"},
        {"no touches", dict({{"type", num(8)}}), "\"touches\" is missing or not an array"},
        {"empty touches", touchesDict({}), "a touch event names no touches"},
        {"touch not a dictionary", touchesDict({num(1)}), "the touch is not a dictionary"},
        {"phase out of range", touchesDict({touchDict(0, 1, 1, 5)}), "touch phase 5 is not 0 to 4"},
        {"mouse without position",
         dict({{"type", num(1)},
               {"button", num(1)},
               {"buttonMask", num(1)},
               {"modifierMask", num(0)},
               {"clickCount", num(1)}}),
         "\"position\" is missing or not an array of two numbers"},
        {"short point",
         dict({{"type", num(8)},
               {"touches", list({dict({{"phase", num(0)}, {"id", num(0)}, {"position", list({num(1)})}})})}}),
         "\"position\" is missing or not an array of two numbers"},
        {"erase as text", penDict(new akPLST::String("yes")), "\"erase\" is missing or neither a boolean nor a number"},
    };
    for (const auto& c : cases) {
        try {
            akEV::asEvent(c.item);
            // Reached only when asEvent returns normally. Without it a form that is wrongly
            // accepted would pass the test unnoticed.
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const std::invalid_argument& e) {
            // The whole text is compared, prefix included, so a form refused for another reason
            // than the intended one fails too.
            EXPECT_EQ(std::string(e.what()), std::string("event property list: ") + c.message) << c.what;
        }
    }
}

}  // namespace
