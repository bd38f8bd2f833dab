// vxGeom::BitVector, a fixed-length set of flags over an index range.
#pragma once

#include <cstdint>

namespace vxGeom {

/// Bit i is bit (i mod 32) of word i / 32. The word array holds n / 32 + 1
/// words (a multiple of 32 gets one spare word); 0 bits have no words.
/// Callers may test and set bits directly in the words; only setBits keeps the
/// set count. Bits beyond n stay 0 after construction, clearBits and resize.
class BitVector {
public:
    BitVector() = default;
    /// n bits, all clear.
    explicit BitVector(int n);
    BitVector(const BitVector& other);
    BitVector& operator=(const BitVector& other);
    ~BitVector() { delete[] mWords; }

    int getNumBits() const { return mNumBits; }
    /// Bits set through setBits since the last clear or resize.
    int getNumSet() const { return mNumSet; }
    int getNumWords() const { return mWords ? mNumBits / 32 + 1 : 0; }
    std::uint32_t* getWords() { return mWords; }
    const std::uint32_t* getWords() const { return mWords; }

    bool test(int i) const { return (mWords[i >> 5] >> (i & 31)) & 1u; }

    /// Clears every bit and the set count; nothing for 0 bits.
    void clearBits();
    /// Sets the `count` bits listed, counting those that were clear. The
    /// indices must lie in [0, n).
    void setBits(int count, const int* indices);
    /// n bits, all clear; the old bits are not kept.
    void resize(int n);
    void swap(BitVector& other);

    /// (n / 32) × 4 + 16, what a mesh charges for its selection.
    int getSizeInBytes() const { return (mNumBits / 32) * 4 + 16; }

private:
    static std::uint32_t* newWords(int n);

    std::int32_t mNumBits = 0;
    std::int32_t mNumSet = 0;
    std::uint32_t* mWords = nullptr;
};

}  // namespace vxGeom
