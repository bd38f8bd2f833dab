// vxUtil::BitField - a set of bits with its count, an iterator over the set
// bits, and AND/OR/XOR/NOT expressions evaluated word by word.
#pragma once

#include "Components/Base/Root/vxSTL/vxVector.h"

#include <algorithm>
#include <concepts>
#include <utility>

namespace vxUtil {

template <class Node>
class BitFieldOp;

/// Bit i lives in word i / 32 at bit i % 32 from the least significant end.
/// The number of set bits is kept up to date by every operation; bits of the
/// last word beyond the size are not part of the set.
class BitField {
public:
    BitField() = default;
    /// n clear bits; a negative n gives an empty set.
    explicit BitField(int n);
    /// Evaluates an expression; the size is that of its leftmost bit set.
    template <class Node>
    BitField(const BitFieldOp<Node>& expression);

    /// n clear bits; a negative n is ignored.
    void resizeAndReset(int n);
    void resetAll();
    void setAll();
    void setBit(int i, bool on);

    bool getBit(int i) const { return (mWords[i >> 5] >> (i & 31)) & 1u; }
    int size() const { return mSize; }
    int numBitsSet() const { return mNumSet; }
    int numWords() const { return mWords.size(); }
    unsigned word(int w) const { return mWords[w]; }

    void recountSetBits();

    /// Both sets must have the same size.
    BitField& operator&=(const BitField& other);
    BitField& operator|=(const BitField& other);

    /// Equal sizes and equal bits.
    bool operator==(const BitField& other) const;

private:
    vx::vector<unsigned> mWords;
    int mSize = 0;
    int mNumSet = 0;
};

/// Walks the set bits from the lowest up.
class BitIterator {
public:
    explicit BitIterator(const BitField& bits);

    void reset();
    void next();
    bool valid() const;
    int index() const { return mWord * 32 + mBit; }

private:
    // Moves to the lowest bit of mRemaining, or on to the next word with one.
    void settle();

    const BitField* mBits;
    int mWord = 0;
    int mBit = -1;
    unsigned mRemaining = 0;
};

namespace bitfield {

struct RefOp {
    const BitField& bits;
    unsigned word(int w) const { return bits.word(w); }
    const BitField& leftmost() const { return bits; }
};

template <class L, class R>
struct AndOp {
    L left;
    R right;
    unsigned word(int w) const { return left.word(w) & right.word(w); }
    const BitField& leftmost() const { return left.leftmost(); }
};

template <class L, class R>
struct OrOp {
    L left;
    R right;
    unsigned word(int w) const { return left.word(w) | right.word(w); }
    const BitField& leftmost() const { return left.leftmost(); }
};

template <class L, class R>
struct XOrOp {
    L left;
    R right;
    unsigned word(int w) const { return left.word(w) ^ right.word(w); }
    const BitField& leftmost() const { return left.leftmost(); }
};

template <class N>
struct NotOp {
    N operand;
    unsigned word(int w) const { return ~operand.word(w); }
    const BitField& leftmost() const { return operand.leftmost(); }
};

/// The population count of the first `size` bits of the words.
int countBits(const unsigned* words, int size);

}  // namespace bitfield

/// A combination of bit sets, evaluated only when a BitField is made from it
/// or its count is asked. It refers to its bit sets: keep it within the
/// statement that builds it. All bit sets must have the same size.
template <class Node>
class BitFieldOp {
public:
    explicit BitFieldOp(Node node) : mNode(node) {}

    unsigned word(int w) const { return mNode.word(w); }
    const BitField& leftmost() const { return mNode.leftmost(); }
    const Node& node() const { return mNode; }

    int numBitsSet() const
    {
        const BitField& shape = leftmost();
        int count = 0;
        for (int w = 0; w < shape.numWords(); ++w) {
            const unsigned bits = word(w);
            count += bitfield::countBits(&bits, std::min(32, shape.size() - w * 32));
        }
        return count;
    }

private:
    Node mNode;
};

namespace bitfield {

inline RefOp nodeOf(const BitField& bits)
{
    return RefOp{bits};
}
template <class N>
N nodeOf(const BitFieldOp<N>& op)
{
    return op.node();
}

template <class T>
concept Operand = std::same_as<T, BitField> || requires(const T& t)
{
    t.node();
    t.numBitsSet();
};

template <class T>
using NodeOf = decltype(nodeOf(std::declval<const T&>()));

}  // namespace bitfield

template <bitfield::Operand A, bitfield::Operand B>
auto operator&(const A& a, const B& b)
{
    using Node = bitfield::AndOp<bitfield::NodeOf<A>, bitfield::NodeOf<B>>;
    return BitFieldOp<Node>(Node{bitfield::nodeOf(a), bitfield::nodeOf(b)});
}

template <bitfield::Operand A, bitfield::Operand B>
auto operator|(const A& a, const B& b)
{
    using Node = bitfield::OrOp<bitfield::NodeOf<A>, bitfield::NodeOf<B>>;
    return BitFieldOp<Node>(Node{bitfield::nodeOf(a), bitfield::nodeOf(b)});
}

template <bitfield::Operand A, bitfield::Operand B>
auto operator^(const A& a, const B& b)
{
    using Node = bitfield::XOrOp<bitfield::NodeOf<A>, bitfield::NodeOf<B>>;
    return BitFieldOp<Node>(Node{bitfield::nodeOf(a), bitfield::nodeOf(b)});
}

template <bitfield::Operand A>
auto operator~(const A& a)
{
    using Node = bitfield::NotOp<bitfield::NodeOf<A>>;
    return BitFieldOp<Node>(Node{bitfield::nodeOf(a)});
}

template <class Node>
BitField::BitField(const BitFieldOp<Node>& expression) : BitField(expression.leftmost().size())
{
    for (int w = 0; w < mWords.size(); ++w)
        mWords[w] = expression.word(w);
    recountSetBits();
}

}  // namespace vxUtil
