/*
 * Fixes the exact text that asJSON prints and checks that it stays valid JSON. Two tables compare
 * the output character for character, one for the layout and one for content that needs escaping
 * or replacing. The last test passes a tree with every kind of item through Python's parser, so
 * validity is not judged by the expected strings alone.
 */
#include "Framework/PList/akPLSTJSON.h"

#include "Framework/PList/akPLSTView.h"

#include "Components/Base/vxBaseTestSupport.h"
#include "akPLSTTestTrees.h"
#include "vxTestTools.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace akPLST {
namespace {

using namespace test;

std::string json(ConstItemRef item)
{
    return asJSON(item).asChar();
}

TEST(akPLSTJSON, Layout)
{
    struct Case {
        const char* name;
        ConstItemRef item;
        const char* expected;
    };
    // Numbers keep six significant digits and switch to an exponent from a million on: 100000
    // stays, 1000000 becomes 1e+06 and 1234567 is rounded to 1.23457e+06. Each dictionary level
    // indents by four spaces, and an empty one still has its indented blank line. Array elements
    // are separated by a comma and a space, but by a comma and a newline after a nested array. A
    // null item gives {} without the final newline.
    const Case cases[] = {
        {"null item", nullptr, "{}"},
        {"bool", new Bool(true), "true\n"},
        {"double", number(2.5), "2.5\n"},
        {"empty array", arrayOf({}), "[]\n"},
        {"empty dictionary", dictionaryOf({}), "{\n    \n}\n"},
        {"numbers", arrayOf({number(100000), number(1000000), number(1.0 / 3), number(-0.5), number(1234567)}),
         "[100000, 1e+06, 0.333333, -0.5, 1.23457e+06]\n"},
        {"keys in order", dictionaryOf({{"b", number(2)}, {"a", number(1)}}), "{\n    \"a\": 1,\n    \"b\": 2\n}\n"},
        {"dictionary with array", dictionaryOf({{"a", number(1)}, {"b", arrayOf({new Bool(true), text("x")})}}),
         "{\n    \"a\": 1,\n    \"b\": [true, \"x\"]\n}\n"},
        {"array of arrays", arrayOf({arrayOf({number(1), number(2)}), arrayOf({number(3), number(4)})}),
         "[[1, 2],\n[3, 4]]\n"},
        {"nested dictionaries", dictionaryOf({{"o", dictionaryOf({{"i", new Bool(false)}})}}),
         "{\n    \"o\": {\n        \"i\": false\n    }\n}\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(json(c.item), c.expected);
    }
}

// Where text could break the JSON, the printer keeps it valid.
TEST(akPLSTJSON, ValidWhereTheTextWouldNotBe)
{
    struct Case {
        const char* name;
        ConstItemRef item;
        const char* expected;
    };
    // JSON has no NaN or infinity, so they print as null. Control characters below 20 hex are
    // escaped, but 7f is allowed and kept. In the zero byte case the closing quote is still there,
    // so the cut is made in the value and not in the finished text. The bad bytes are ff, which
    // never occurs in UTF-8, and a c3 without its second byte; the literal is split because the b
    // would otherwise be read as another hex digit.
    const Case cases[] = {
        {"null element", arrayOf({number(1), nullptr, number(2)}), "[1, null, 2]\n"},
        {"null value", dictionaryOf({{"a", nullptr}}), "{\n    \"a\": null\n}\n"},
        {"not finite", arrayOf({number(NAN), number(INFINITY), number(-INFINITY)}), "[null, null, null]\n"},
        {"quote and backslash", text("a\"b\\c"), "\"a\\\"b\\\\c\"\n"},
        {"controls", text("l\nt\tr\r\x01\x1f\x7f"), "\"l\\nt\\tr\\r\\u0001\\u001f\x7f\"\n"},
        {"escaped key", dictionaryOf({{"k\"", number(1)}}), "{\n    \"k\\\"\": 1\n}\n"},
        {"zero byte ends the text", text("ab\0cd", 5), "\"ab\"\n"},
        {"utf-8 kept", text("caf\xc3\xa9 \xf0\x9f\x98\x80"), "\"caf\xc3\xa9 \xf0\x9f\x98\x80\"\n"},
        {"bad utf-8 replaced",
         text("a\xff"
              "b\xc3"),
         "\"a\\ufffdb\\ufffd\"\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(json(c.item), c.expected);
    }
}

// Debian's own interpreter, so that its json module is the one checked.
const char* const kPython = "/usr/bin/python3";

// Runs the text through a real JSON parser and returns the parsed value as
// Python's canonical dump, or the parser's complaint.
std::string parsedByPython(const std::string& text)
{
    vxTest::ScratchFolder folder;
    // The text goes through a file, so the shell never sees its quotes and backslashes.
    folder.writeText("value.json", text);
    const std::string command =
        std::string(kPython) +
        " -c 'import json,sys; print(json.dumps(json.load(open(sys.argv[1], encoding=\"utf-8\")),"
        " sort_keys=True, ensure_ascii=True))' '" +
        folder.at("value.json") + "' 2>&1";
    // Standard error is merged into the output, so a parse error appears in the failed comparison.
    // The first half of the result is not looked at.
    return vxTest::runCommand(command).second;
}

TEST(akPLSTJSON, APythonParserReadsEveryKindOfValue)
{
    VX_REQUIRE_TOOL(kPython);
    ItemRef tree = dictionaryOf({
        {"bool", new Bool(false)},
        {"number", number(-1.5e-7)},
        {"int", number(42)},
        {"nan", number(NAN)},
        {"text", text("q\"b\\n\nt\x02 \xc3\xa9")},
        {"missing", nullptr},
        {"empty array", arrayOf({})},
        {"empty dictionary", dictionaryOf({})},
        {"array", arrayOf({number(1), nullptr, arrayOf({text("x")}), dictionaryOf({{"k", new Bool(true)}})})},
        {"nested", dictionaryOf({{"inner", dictionaryOf({{"deep", number(INFINITY)}})}})},
    });
    // Python sorts the keys and escapes non-ASCII text, so the expected string does not depend on
    // the printer's own layout. 42 comes back as an integer because it is printed without a
    // decimal point.
    EXPECT_EQ(parsedByPython(json(tree)),
              "{\"array\": [1, null, [\"x\"], {\"k\": true}], \"bool\": false, \"empty array\": [], "
              "\"empty dictionary\": {}, \"int\": 42, \"missing\": null, \"nan\": null, "
              "\"nested\": {\"inner\": {\"deep\": null}}, \"number\": -1.5e-07, "
              "\"text\": \"q\\\"b\\\\n\\nt\\u0002 \\u00e9\"}\n");
}

}  // namespace
}  // namespace akPLST
