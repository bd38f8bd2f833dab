/*
 * Pins down the behaviour of the item classes themselves: the views that narrow an item to its
 * kind, the dictionary's replacing and ordering of keys, structural comparison, and cloning. Trees
 * come from the builders in akPLSTTestTrees.h. Reference counts and pointer comparisons tell
 * sharing from copying, since equal values alone would not.
 */
#include "Framework/PList/akPLSTView.h"

#include "akPLSTTestTrees.h"

#include <gtest/gtest.h>

#include <cmath>

namespace akPLST {
namespace {

using namespace test;

TEST(akPLSTItem, ViewsAnswerOnlyForTheirKind)
{
    // The items stand in the order of the Type enumerators, so the loop index is also the expected
    // kind. This fixes the values 0 to 4 for Bool, Double, String, Array and Dictionary.
    ConstItemRef items[] = {new Bool(true), number(1), text("x"), arrayOf({}), dictionaryOf({})};
    for (int kind = 0; kind < 5; ++kind) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(items[kind]->type(), kind);
        EXPECT_EQ(bool(asBool(items[kind])), kind == kBool);
        EXPECT_EQ(bool(asDouble(items[kind])), kind == kDouble);
        EXPECT_EQ(bool(asString(items[kind])), kind == kString);
        EXPECT_EQ(bool(asArray(items[kind])), kind == kArray);
        EXPECT_EQ(bool(asDictionary(items[kind])), kind == kDictionary);
    }
    EXPECT_FALSE(asDictionary(ConstItemRef()));

    ItemRef mutableArray = arrayOf({});
    vx::Reference<Array> view = asArray(mutableArray);
    ASSERT_TRUE(view);
    EXPECT_EQ(view.get(), mutableArray.get());
    // The view is the same object with one more reference to it, not a copy: one count for
    // mutableArray and one for view.
    EXPECT_EQ(mutableArray->refCount(), 2);
}

TEST(akPLSTItem, DictionarySetsReplacesAndFinds)
{
    vx::Reference<Dictionary> dictionary = new Dictionary;
    EXPECT_TRUE(dictionary->empty());
    // The test holds its own reference, so the item survives being replaced and its count can be
    // checked: two while stored, one afterwards.
    ItemRef first = number(1);
    dictionary->insert("k", first);
    dictionary->insert("k", number(2));
    EXPECT_EQ(dictionary->size(), 1);
    EXPECT_EQ(first->refCount(), 1);  // the replaced value was released
    EXPECT_EQ(asDouble(dictionary->find("k"))->value(), 2);
    EXPECT_FALSE(dictionary->get("absent"));
}

TEST(akPLSTItem, DictionaryKeysIterateBytewise)
{
    vx::Reference<Dictionary> dictionary = new Dictionary;
    // Null values are enough here, since a key with a null value is still an entry.
    for (const char* key : {"ab", "a", "\xc3\xa9", "B"})
        dictionary->insert(key, nullptr);
    vx::vector<vxString::CString> keys;
    for (const auto& entry : dictionary->dictionary())
        keys.push_back(entry.first);
    ASSERT_EQ(keys.size(), 4);
    // Bytes compare as unsigned: 42 for B, 61 for a, then the longer ab, and c3 last. Compared as
    // signed chars, c3 would be negative and come first.
    EXPECT_EQ(keys[0], "B");
    EXPECT_EQ(keys[1], "a");
    EXPECT_EQ(keys[2], "ab");
    EXPECT_EQ(keys[3], "\xc3\xa9");
}

TEST(akPLSTItem, Congruence)
{
    struct Case {
        const char* name;
        ConstItemRef a, b;
        bool congruent;
    };
    // Congruent means the same kinds in the same places, the same array lengths and the same keys;
    // the values of scalars do not count, so 1 matches 2. A null matches only another null.
    const Case cases[] = {
        {"doubles of different value", number(1), number(2), true},
        {"double and bool", number(1), new Bool(true), false},
        {"arrays of different length", arrayOf({number(1), number(2)}), arrayOf({number(1)}), false},
        {"empty arrays", arrayOf({}), arrayOf({}), true},
        {"arrays with kinds swapped", arrayOf({number(1), text("x")}), arrayOf({text("x"), number(1)}), false},
        {"array and dictionary", arrayOf({}), dictionaryOf({}), false},
        {"dictionary and array", dictionaryOf({}), arrayOf({}), false},
        {"different keys", dictionaryOf({{"a", number(1)}}), dictionaryOf({{"b", number(1)}}), false},
        {"empty dictionaries", dictionaryOf({}), dictionaryOf({}), true},
        {"nested", dictionaryOf({{"a", arrayOf({number(1)})}}), dictionaryOf({{"a", arrayOf({number(5)})}}), true},
        {"nested length differs", dictionaryOf({{"a", arrayOf({number(1)})}}), dictionaryOf({{"a", arrayOf({})}}),
         false},
        {"null elements match", arrayOf({nullptr}), arrayOf({nullptr}), true},
        {"null against value", arrayOf({nullptr}), arrayOf({number(1)}), false},
        {"value against null", dictionaryOf({{"a", number(1)}}), dictionaryOf({{"a", nullptr}}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.a->congruent(*c.b), c.congruent);
        // Both directions are asked, so that a comparison walking just one side's elements or keys
        // cannot pass.
        EXPECT_EQ(c.b->congruent(*c.a), c.congruent);
    }
}

TEST(akPLSTItem, CloneIsDeepAndUnshares)
{
    ItemRef shared = arrayOf({number(0.5), text("s"), new Bool(false), nullptr});
    // The same array is stored under two keys, so the clone can show whether it copies per place
    // or per item.
    ItemRef original = dictionaryOf({{"a", shared}, {"b", shared}, {"n", nullptr}});
    ItemRef copy = original->clone();

    ASSERT_TRUE(copy->congruent(*original));
    vx::Reference<Dictionary> dictionary = asDictionary(copy);
    vx::Reference<Array> a = asArray(dictionary->find("a"));
    vx::Reference<Array> b = asArray(dictionary->find("b"));
    ASSERT_TRUE(a && b);
    EXPECT_NE(a.get(), shared.get());
    // The clone holds two separate arrays where the original had one, down to their elements, so
    // changing one of them later does not change the other.
    EXPECT_NE(a.get(), b.get());
    EXPECT_NE(a->objectAt(0).get(), b->objectAt(0).get());
    EXPECT_EQ(asDouble(a->objectAt(0))->value(), 0.5);
    EXPECT_EQ(asString(b->objectAt(1))->value(), "s");
    EXPECT_FALSE(asBool(a->objectAt(2))->value());
    EXPECT_FALSE(a->objectAt(3));
    // The size shows that the null entry was copied as a key with a null value and not dropped.
    EXPECT_EQ(dictionary->size(), 3);
    EXPECT_FALSE(dictionary->find("n"));
}

}  // namespace
}  // namespace akPLST
