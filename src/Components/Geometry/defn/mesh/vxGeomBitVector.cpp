/*
 * Keeps flags in 32-bit words with a running count of the bits set through setBits. Assignment and
 * resize build a fresh vector and swap it in, so the old words are released by the temporary's
 * destructor.
 */
#include "Components/Geometry/defn/mesh/vxGeomBitVector.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace vxGeom {

std::uint32_t* BitVector::newWords(int n)
{
    // The trailing parentheses zero the words, which the sizing constructor relies on.
    return n > 0 ? new std::uint32_t[n / 32 + 1]() : nullptr;
}

BitVector::BitVector(int n) : mNumBits(std::max(n, 0)), mWords(newWords(n)) {}

BitVector::BitVector(const BitVector& other)
    : mNumBits(other.mNumBits), mNumSet(other.mNumSet), mWords(newWords(other.mNumBits))
{
    if (mWords)
        std::memcpy(mWords, other.mWords, sizeof(std::uint32_t) * getNumWords());
}

BitVector& BitVector::operator=(const BitVector& other)
{
    BitVector copy(other);
    swap(copy);
    return *this;
}

void BitVector::clearBits()
{
    if (mNumBits == 0)
        return;
    std::memset(mWords, 0, sizeof(std::uint32_t) * getNumWords());
    mNumSet = 0;
}

void BitVector::setBits(int count, const int* indices)
{
    for (int k = 0; k < count; ++k) {
        const int i = indices[k];
        std::uint32_t& word = mWords[i >> 5];
        const std::uint32_t bit = 1u << (i & 31);
        // Testing first means an index listed twice, or already set, is not counted again.
        if (!(word & bit)) {
            word |= bit;
            ++mNumSet;
        }
    }
}

void BitVector::resize(int n)
{
    BitVector fresh(n);
    swap(fresh);
}

void BitVector::swap(BitVector& other)
{
    std::swap(mNumBits, other.mNumBits);
    std::swap(mNumSet, other.mNumSet);
    std::swap(mWords, other.mWords);
}

}  // namespace vxGeom
