/*
 * Checks how Parser validates an item as an array of a given count of numbers, and that it keeps
 * the array view it finds. Failures come in two kinds, and the flag given at construction affects
 * just one of them.
 */
#include "Framework/PList/akPLSTParser.h"

#include "Framework/PList/akPLSTView.h"

#include "akPLSTTestTrees.h"

#include <gtest/gtest.h>

namespace akPLST {
namespace {

using test::arrayOf;
using test::number;

// A user of the parser, as the property types are: it reads the cached view.
class ProbeParser : public Parser {
public:
    using Parser::Parser;
    const Array* array() const { return mArray.get(); }
};

TEST(akPLSTParser, NumericArrays)
{
    // An item that is no array, or is too short, gives false or throws according to the flag. An
    // array with a wrong element gives false either way, even when throwing was asked for.
    enum Outcome { kTrue, kFalse, kThrowsWhenAsked };
    struct Case {
        const char* name;
        ConstItemRef item;
        int count;
        Outcome outcome;
    };
    const Case cases[] = {
        {"three doubles", arrayOf({number(1), number(2), number(3)}), 3, kTrue},
        {"empty for zero", arrayOf({}), 0, kTrue},
        {"too short", arrayOf({number(1), number(2)}), 3, kThrowsWhenAsked},
        {"wrong kind inside", arrayOf({number(1), new String("x"), number(3)}), 3, kFalse},
        {"null inside", arrayOf({number(1), nullptr}), 2, kFalse},
        {"not an array", new Dictionary, 3, kThrowsWhenAsked},
        {"null", nullptr, 0, kThrowsWhenAsked},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ProbeParser(c.item, false).parseNumericArray(c.count), c.outcome == kTrue);
        // A new parser is used because the flag is set at construction and the first one may
        // already hold a view.
        ProbeParser throwing(c.item, true);
        if (c.outcome == kThrowsWhenAsked)
            EXPECT_THROW(throwing.parseNumericArray(c.count), bool);
        else
            EXPECT_EQ(throwing.parseNumericArray(c.count), c.outcome == kTrue);
    }
}

TEST(akPLSTParser, ArrayViewIsCached)
{
    ItemRef item = arrayOf({number(1)});
    ProbeParser parser(item, false);
    // The view is null until parseArray succeeds, then points at the item itself; parsing again
    // must leave it usable.
    EXPECT_FALSE(parser.array());
    ASSERT_TRUE(parser.parseArray());
    EXPECT_EQ(parser.array(), item.get());
    EXPECT_TRUE(parser.parseArray());
    EXPECT_TRUE(parser.parseNumericArray(1));
}

}  // namespace
}  // namespace akPLST
