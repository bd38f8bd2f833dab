/*
 * Stores a set of bits in 32-bit words with a running count, and walks the set bits upwards. A
 * single-bit change adjusts the count by one, while the word-wise operators recount. The last word
 * may hold ones beyond the size, as after setAll(), so counting, comparing and iterating each
 * leave those out.
 */
#include "Components/Base/Utility/vxUtilBitField.h"

#include <bit>

namespace vxUtil {

namespace {

int wordsFor(int bits)
{
    return (bits + 31) / 32;
}

// The lowest set bit of a non-zero word, by de Bruijn multiplication.
int lowestBit(unsigned word)
{
    // The AND isolates the lowest set bit, and the product's top five bits then differ for each of
    // the 32 positions. For word 12 the isolated bit is 4, the index comes out as 3, and the entry
    // there is 2.
    static const int kPosition[32] = {0,  1,  28, 2,  29, 14, 24, 3, 30, 22, 20, 15, 25, 17, 4,  8,
                                      31, 27, 13, 23, 21, 19, 16, 7, 26, 12, 18, 6,  11, 5,  10, 9};
    return kPosition[((word & (0u - word)) * 0x077CB531u) >> 27];
}

}  // namespace

int bitfield::countBits(const unsigned* words, int size)
{
    int count = 0;
    const int full = size / 32;
    for (int w = 0; w < full; ++w)
        count += std::popcount(words[w]);
    // With size 40, one full word is counted and the mask 0xFF keeps 8 bits of the next. When size
    // is a multiple of 32 there may be no further word to read.
    if (const int rest = size % 32)
        count += std::popcount(words[full] & ((1u << rest) - 1));
    return count;
}

BitField::BitField(int n)
{
    resizeAndReset(n);
}

void BitField::resizeAndReset(int n)
{
    if (n < 0)
        return;
    mWords = vx::vector<unsigned>(wordsFor(n), 0u);
    mSize = n;
    mNumSet = 0;
}

void BitField::resetAll()
{
    for (unsigned& word : mWords)
        word = 0;
    mNumSet = 0;
}

void BitField::setAll()
{
    // Bits past the size are set too, so the count is taken from mSize and not from the words.
    for (unsigned& word : mWords)
        word = ~0u;
    mNumSet = mSize;
}

void BitField::setBit(int i, bool on)
{
    unsigned& word = mWords[i >> 5];
    const unsigned mask = 1u << (i & 31);
    // Leaving early on an unchanged bit keeps the count right, and lets the XOR below serve for
    // both setting and clearing.
    if (((word & mask) != 0) == on)
        return;
    word ^= mask;
    mNumSet += on ? 1 : -1;
}

void BitField::recountSetBits()
{
    mNumSet = bitfield::countBits(mWords.data(), mSize);
}

BitField& BitField::operator&=(const BitField& other)
{
    for (int w = 0; w < mWords.size() && w < other.mWords.size(); ++w)
        mWords[w] &= other.mWords[w];
    recountSetBits();
    return *this;
}

BitField& BitField::operator|=(const BitField& other)
{
    for (int w = 0; w < mWords.size() && w < other.mWords.size(); ++w)
        mWords[w] |= other.mWords[w];
    recountSetBits();
    return *this;
}

bool BitField::operator==(const BitField& other) const
{
    if (mSize != other.mSize)
        return false;
    const int full = mSize / 32;
    for (int w = 0; w < full; ++w) {
        if (mWords[w] != other.mWords[w])
            return false;
    }
    const int rest = mSize % 32;
    // XOR leaves ones where the words differ; the mask drops differences past the size.
    return rest == 0 || ((mWords[full] ^ other.mWords[full]) & ((1u << rest) - 1)) == 0;
}

BitIterator::BitIterator(const BitField& bits) : mBits(&bits)
{
    reset();
}

void BitIterator::reset()
{
    mWord = 0;
    mRemaining = mBits->numWords() > 0 ? mBits->word(0) : 0;
    settle();
}

void BitIterator::next()
{
    if (!valid())
        return;
    // Clears the lowest set bit: 12 & 11 leaves 8.
    mRemaining &= mRemaining - 1;
    settle();
}

void BitIterator::settle()
{
    while (mRemaining == 0) {
        if (++mWord >= mBits->numWords()) {
            mBit = 0;
            return;
        }
        mRemaining = mBits->word(mWord);
    }
    mBit = lowestBit(mRemaining);
}

bool BitIterator::valid() const
{
    // The second test ends the walk at a stray bit past the size: after setAll() on 40 bits, index
    // 40 is reached but is not valid.
    return mWord < mBits->numWords() && index() < mBits->size();
}

}  // namespace vxUtil
