#include "Zuvoroda/Mesh/EdgeBreaker.h"

#include "Zuvoroda/Mesh/ZuvorodaBinaryInputStream.h"

#include <limits>

// Corner table: triangle t owns the corners 4t, 4t + 1 and 4t + 2 (slot 4t + 3
// is never used). O holds the opposite corner, or one of the marks below.
//
// Connectivity stream, at a byte boundary: H handles of two corners each
// (3t + k in b bits, b the bit length of 3F; first, then second), padding to
// a whole byte, then per triangle after the first of a component one symbol:
// C = 0, S = 100, R = 101, L = 110, E = 111.
//
// Vertex stream: per component, the first vertex as three Q-bit values, the
// next two as Q+1-bit differences from the vertex before (offset 2^Q), then
// each new vertex of the traversal as Q+2-bit differences from the
// parallelogram prediction (offset 2^(Q+1)); last, the vertices no triangle
// uses, Q bits each.
//
// Open edges: the published encoder closes every hole with a dummy vertex
// before coding, so a sound file has none. Where the vertex traversal needs
// the triangle across an edge that the connectivity left open (the
// parallelogram's opposite vertex, or a neighbour to walk to), the file is
// refused rather than predicted from a guess the encoder did not make.

namespace {

constexpr std::int32_t kUnset = -3;
constexpr std::int32_t kOpen = -1;
constexpr std::int32_t kToZip = -2;

// Handle and vertex numbers are signed; 4F corners must be too.
constexpr std::uint32_t kMaxCount = std::numeric_limits<std::int32_t>::max();
constexpr std::uint32_t kMaxTriangles = kMaxCount / 4;
// Handle checks and zips call each other once per handle matched inside a
// zip; content could chain them deeply enough to exhaust the stack.
constexpr std::uint32_t kMaxNesting = 1000;

std::int32_t next(std::int32_t x)
{
    return (x & 3) == 2 ? x - 2 : x + 1;
}
std::int32_t prev(std::int32_t x)
{
    return (x & 3) == 0 ? x + 2 : x - 1;
}
std::int32_t triangleOf(std::int32_t x)
{
    return x >> 2;
}

std::uint32_t bitLength(std::uint64_t value)
{
    std::uint32_t length = 0;
    for (; value != 0; value >>= 1)
        ++length;
    return length;
}

std::string str(std::int64_t value)
{
    return std::to_string(value);
}

}  // namespace

EdgeBreaker::EdgeBreaker(ZuvorodaBinaryInputStream& stream) : mStream(stream) {}

bool EdgeBreaker::fail(std::string message)
{
    if (mError.empty())
        mError = std::move(message);
    return false;
}

bool EdgeBreaker::walkTooLong(std::size_t& steps)
{
    // Around a vertex of a sound table each corner comes up at most once.
    if (++steps <= mO.size())
        return false;
    fail("the connectivity loops around a vertex");
    return true;
}

bool EdgeBreaker::decodeConnectivity(std::uint32_t faceCount, std::uint32_t handleCount)
{
    if (!mError.empty())
        return false;
    if (faceCount > kMaxTriangles)
        return fail("face count " + str(faceCount) + " is too large");
    const std::uint32_t width = bitLength(3 * std::uint64_t(faceCount));
    const std::uint64_t handleBits = 2 * std::uint64_t(width) * handleCount;
    if (handleCount > 0 && faceCount == 0)
        return fail("handles without triangles");
    if (handleBits > mStream.bitsLeft() || handleCount > kMaxCount)
        return fail("handle count " + str(handleCount) + " exceeds the content");
    mFn = std::int32_t(faceCount);
    mHn = std::int32_t(handleCount);

    mH.resize(2 * std::size_t(handleCount));
    for (std::size_t i = 0; i < mH.size(); ++i) {
        const std::uint32_t code = mStream.readBits(width);
        const std::uint32_t t = code / 3;
        if (t >= faceCount)
            return fail("handle " + str(i / 2) + " names triangle " + str(t) + " of " + str(faceCount));
        mH[i] = 4 * t + code % 3;
    }
    if (handleBits % 8 != 0)
        mStream.readBits(std::uint32_t(8 - handleBits % 8));

    // Every triangle after the first of a component costs at least one bit,
    // and the component's last symbol, an E, three: k triangles take at
    // least k + 1 bits.
    if (faceCount >= mStream.bitsLeft() && faceCount > 0)
        return fail("face count " + str(faceCount) + " exceeds the content");

    mV.assign(4 * std::size_t(faceCount), 0);
    mO.assign(4 * std::size_t(faceCount), kUnset);
    mStack.clear();
    mGt = -1;
    mGn = -1;
    mGh = 0;
    mGs = 0;
    while (mGt + 1 < mFn) {
        ++mGs;
        const std::int32_t t = ++mGt;
        const std::int32_t c = 4 * t;
        for (std::int32_t k = 0; k < 3; ++k)
            mV[c + k] = std::uint32_t(++mGn);
        mO[c] = kUnset;
        mO[c + 1] = mO[c + 2] = kOpen;
        ebDecodeConnectivity(c);
        if (!mError.empty())
            return false;
    }
    mConnectivityVertices = std::uint32_t(mGn + 1);
    return true;
}

void EdgeBreaker::ebDecodeConnectivity(std::int32_t x)
{
    for (;;) {
        if (mGt + 1 >= mFn) {
            fail("the symbols make more triangles than the face count " + str(mFn));
            return;
        }
        const std::int32_t t = ++mGt;
        const std::int32_t c = 4 * t;
        mO[x] = c;
        mO[c] = x;
        mV[c + 1] = mV[prev(x)];
        mV[c + 2] = mV[next(x)];
        x = c + 1;

        const std::uint32_t symbol = mStream.readBits(1) == 0 ? 0 : 1 + mStream.readBits(2);
        if (mStream.failed()) {
            fail("the symbols run past the end of the content at triangle " + str(t));
            return;
        }
        switch (symbol) {
        case 0:  // C
            mV[c] = std::uint32_t(++mGn);
            mO[next(x)] = kOpen;
            break;
        case 1:  // S
            mStack.push_back(std::uint32_t(next(x)));
            break;
        case 2:  // R
            mO[x] = kToZip;
            ebCheckHandle(x);
            x = next(x);
            break;
        case 3:  // L
            mO[next(x)] = kToZip;
            ebZip(next(x));
            break;
        default:  // E
            mO[next(x)] = kToZip;
            mO[x] = kToZip;
            ebCheckHandle(x);
            if (mError.empty())
                ebZip(next(x));
            if (!mError.empty())
                return;
            do {
                if (mStack.empty())
                    return;
                x = std::int32_t(mStack.back());
                mStack.pop_back();
            } while (mO[x] >= 0);
            break;
        }
        if (!mError.empty())
            return;
    }
}

void EdgeBreaker::ebZip(std::int32_t x)
{
    for (;;) {
        if (ebCheckHandle(x) || !mError.empty())
            return;
        std::size_t steps = 0;
        std::int32_t b = next(x);
        while (mO[b] >= 0 && mO[b] != x) {
            b = next(mO[b]);
            if (walkTooLong(steps))
                return;
        }
        if (mO[b] != kOpen)
            return;
        mO[x] = b;
        mO[b] = x;

        std::int32_t a = next(x);
        mV[next(a)] = mV[next(b)];
        while (mO[a] >= 0 && a != b) {
            a = next(mO[a]);
            mV[next(a)] = mV[next(b)];
            if (walkTooLong(steps))
                return;
        }
        x = prev(x);
        while (mO[x] >= 0 && x != b) {
            x = prev(mO[x]);
            if (walkTooLong(steps))
                return;
        }
        if (mO[x] != kToZip)
            return;
    }
}

bool EdgeBreaker::ebCheckHandle(std::int32_t x)
{
    if (mGh >= mHn || mH[2 * std::size_t(mGh) + 1] != std::uint32_t(x))
        return false;
    if (mNesting >= kMaxNesting)
        return fail("handles nest too deeply");
    const std::int32_t f = std::int32_t(mH[2 * std::size_t(mGh)]);
    mO[x] = f;
    mO[f] = x;

    std::size_t steps = 0;
    std::int32_t a = prev(x);
    while (mO[a] >= 0 && a != f) {
        a = prev(mO[a]);
        if (walkTooLong(steps))
            return false;
    }
    // The zips below may match further handles; the count goes back to this
    // one's successor afterwards.
    const std::int32_t matched = ++mGh;
    ++mNesting;
    if (mO[a] == kToZip)
        ebZip(a);
    if (mError.empty()) {
        std::int32_t b = prev(mO[x]);
        while (mO[b] >= 0 && b != x && !walkTooLong(steps))
            b = prev(mO[b]);
        if (mError.empty() && mO[b] == kToZip)
            ebZip(b);
    }
    --mNesting;
    mGh = matched;
    return mError.empty();
}

bool EdgeBreaker::decodeVertexInit(std::uint32_t vertexCount, std::uint32_t qbits)
{
    if (!mError.empty())
        return false;
    if (qbits == 0 || qbits > 30)
        return fail("quantisation of " + str(qbits) + " bits (1 to 30 are read)");
    if (vertexCount < connectivityVertexCount())
        return fail(str(vertexCount) + " vertices, fewer than the " + str(connectivityVertexCount()) +
                    " the connectivity names");
    if (3 * std::uint64_t(qbits) * vertexCount > mStream.bitsLeft() || vertexCount > kMaxCount)
        return fail("vertex count " + str(vertexCount) + " exceeds the content");
    mVn = vertexCount;
    mVqbits = qbits;
    mU.assign(std::size_t(mFn), 0);
    mM.assign(vertexCount, 0);
    mVq.assign(3 * std::size_t(vertexCount), 0);
    mStack.clear();
    mGt = 0;
    mGn = -1;
    mGc = -1;
    mVerticesPrepared = true;
    return true;
}

void EdgeBreaker::readVertex(std::int32_t vertex, std::uint32_t bits, const std::uint32_t offset[3])
{
    // Unsigned arithmetic: the offsets wrap as the encoder's differences do.
    for (std::size_t k = 0; k < 3; ++k)
        mVq[3 * std::size_t(vertex) + k] = mStream.readBits(bits) + offset[k];
    if (mStream.failed())
        fail("the vertices run past the end of the content at vertex " + str(vertex));
}

bool EdgeBreaker::triangleDecoded(std::int32_t t) const
{
    for (std::int32_t k = 0; k < 3; ++k)
        if (std::int64_t(mV[4 * std::size_t(t) + k]) > mGn)
            return false;
    return true;
}

bool EdgeBreaker::decodeNextTriangle()
{
    if (!mError.empty())
        return false;
    if (!mVerticesPrepared)
        return fail("the vertex decoding was not prepared");
    if (mGt >= mFn)
        return fail("no more triangles");
    while (mGc != -1) {
        if (triangleDecoded(mGt)) {
            ++mGt;
            return true;
        }
        mGc = ebDecodeVertices(mGc);
        if (!mError.empty())
            return false;
    }

    const std::int32_t t = mGt;
    mU[std::size_t(t)] = 1;
    if (std::int64_t(mGn) + 3 >= mVn)
        return fail("vertex " + str(std::int64_t(mGn) + 3) + " is not below the vertex count " + str(mVn));
    const std::uint32_t none[3] = {0, 0, 0};
    readVertex(mGn + 1, mVqbits, none);
    for (std::int32_t i = 0; i < 2; ++i) {
        const std::size_t previous = 3 * std::size_t(mGn + 1 + i);
        const std::uint32_t offset[3] = {mVq[previous] - (1u << mVqbits), mVq[previous + 1] - (1u << mVqbits),
                                         mVq[previous + 2] - (1u << mVqbits)};
        readVertex(mGn + 2 + i, mVqbits + 1, offset);
    }
    if (!mError.empty())
        return false;
    for (std::int32_t i = 0; i < 3; ++i)
        mM[std::size_t(++mGn)] = 1;
    mGc = mO[4 * std::size_t(t)];
    if (mGc < 0)
        return fail("open edge at corner " + str(4 * t) + " where the traversal needs a neighbour");
    ++mGt;
    return true;
}

std::int32_t EdgeBreaker::ebDecodeVertices(std::int32_t x)
{
    const auto refuse = [this](std::string message) {
        fail(std::move(message));
        return -1;
    };
    const auto openEdge = [&refuse](std::int32_t corner) {
        return refuse("open edge at corner " + str(corner) + " where the traversal needs a neighbour");
    };
    for (;;) {
        mU[std::size_t(triangleOf(x))] = 1;
        const std::uint32_t vertex = mV[std::size_t(x)];
        if (!mM[vertex]) {
            if (std::int64_t(mGn) + 1 >= mVn)
                return refuse("vertex " + str(std::int64_t(mGn) + 1) + " is not below the vertex count " + str(mVn));
            const std::int32_t opposite = mO[std::size_t(x)];
            if (opposite < 0)
                return refuse("open edge at corner " + str(x) + " where the prediction needs the opposite vertex");
            const std::size_t a = 3 * std::size_t(mV[std::size_t(prev(x))]);
            const std::size_t b = 3 * std::size_t(mV[std::size_t(next(x))]);
            const std::size_t c = 3 * std::size_t(mV[std::size_t(opposite)]);
            const std::uint32_t half = 1u << (mVqbits + 1);
            std::uint32_t offset[3];
            for (std::size_t k = 0; k < 3; ++k)
                offset[k] = mVq[a + k] + mVq[b + k] - mVq[c + k] - half;
            readVertex(++mGn, mVqbits + 2, offset);
            if (!mError.empty())
                return -1;
            mM[vertex] = 1;
            const std::int32_t right = mO[std::size_t(next(x))];
            return right < 0 ? openEdge(next(x)) : right;
        }
        const std::int32_t right = mO[std::size_t(next(x))];
        const std::int32_t left = mO[std::size_t(prev(x))];
        if (right < 0)
            return openEdge(next(x));
        if (left < 0)
            return openEdge(prev(x));
        const bool rightVisited = mU[std::size_t(triangleOf(right))];
        const bool leftVisited = mU[std::size_t(triangleOf(left))];
        if (!rightVisited) {
            if (!leftVisited)
                mStack.push_back(std::uint32_t(left));
            x = right;
        } else if (!leftVisited) {
            x = left;
        } else {
            do {
                if (mStack.empty())
                    return -1;
                x = std::int32_t(mStack.back());
                mStack.pop_back();
            } while (mU[std::size_t(triangleOf(x))]);
        }
    }
}

bool EdgeBreaker::getVertices(float* out)
{
    if (!mError.empty())
        return false;
    if (!mVerticesPrepared)
        return fail("the vertex decoding was not prepared");
    const std::uint32_t none[3] = {0, 0, 0};
    while (std::int64_t(mGn) + 1 < mVn) {
        readVertex(++mGn, mVqbits, none);
        if (!mError.empty())
            return false;
    }
    const double step = double(1u << (mVqbits - 1));
    for (std::size_t i = 0; i < mVq.size(); ++i)
        out[i] = float((double(mVq[i]) + 0.5) / step - 1.0);
    return true;
}
