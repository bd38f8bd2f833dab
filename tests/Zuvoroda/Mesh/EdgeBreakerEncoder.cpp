/*
 * Encodes a triangle mesh as Edgebreaker connectivity bits and quantised vertex differences, and
 * builds sample meshes to feed it. encodeEdgeBreaker first closes holes, then pairs opposite
 * corners and walks the surface, collecting symbols, vertex bits and the order of the triangles.
 * That order renumbers the corners as the decoder would, and ZipReplay is run over the symbols
 * again and again, adding one handle per run, until it reproduces the true corner table. The
 * sample meshes differ in topology: closed, open, with one or two handles, and in two pieces.
 */
#include "EdgeBreakerEncoder.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <stdexcept>
#include <utility>

namespace {

using Triangle = std::array<std::uint32_t, 3>;
using Position = std::array<float, 3>;

// The values of S to E go into the bit codes written at the end of encodeEdgeBreaker, so
// reordering them changes the stream.
enum Symbol { C, S, R, L, E };

// Number of bits needed to write the value: 0 gives 0, 5 gives 3 and 8 gives 4.
std::uint32_t bitLength(std::uint64_t value)
{
    std::uint32_t length = 0;
    for (; value != 0; value >>= 1)
        ++length;
    return length;
}

// Each border loop gets a dummy vertex at its centre and a fan of triangles
// that turns the hole into ordinary surface.
void closeHoles(std::vector<Triangle>& triangles, std::vector<Position>& positions)
{
    // Counts directed edges. On a consistently wound surface each occurs once, and its reverse
    // belongs to the neighbouring triangle.
    std::map<std::pair<std::uint32_t, std::uint32_t>, int> edges;
    for (const Triangle& t : triangles)
        for (int k = 0; k < 3; ++k)
            ++edges[{t[k], t[(k + 1) % 3]}];
    // Maps the start of each edge without a reverse to its end. A second such edge from the same
    // vertex would make the walk below ambiguous, so it is refused.
    std::map<std::uint32_t, std::uint32_t> border;
    for (const auto& [edge, count] : edges) {
        if (count != 1)
            throw std::logic_error("an edge is used twice in one direction");
        if (!edges.count({edge.second, edge.first}) && !border.emplace(edge.first, edge.second).second)
            throw std::logic_error("two borders meet at a vertex");
    }
    while (!border.empty()) {
        std::vector<std::uint32_t> loop;
        // Each edge is erased as it is followed, so the walk ends on coming back to its start, and
        // the outer loop then takes up the next border.
        for (std::uint32_t a = border.begin()->first; border.count(a);) {
            loop.push_back(a);
            const std::uint32_t b = border[a];
            border.erase(a);
            a = b;
        }
        Position centre{};
        for (std::uint32_t v : loop)
            for (int k = 0; k < 3; ++k)
                centre[k] += positions[v][k] / float(loop.size());
        const auto dummy = std::uint32_t(positions.size());
        positions.push_back(centre);
        // Each fan triangle runs its border edge backwards, from loop[i + 1] to loop[i], supplying
        // the missing reverse. Neighbouring fan triangles share a spoke to the dummy in opposite
        // directions.
        for (std::size_t i = 0; i < loop.size(); ++i)
            triangles.push_back({loop[(i + 1) % loop.size()], loop[i], dummy});
    }
}

// Corners of the input: 3i + k. Opposite corner across the edge that k faces.
std::vector<std::int32_t> oppositeCorners(const std::vector<Triangle>& triangles)
{
    // Keyed by the directed edge that the corner faces.
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::int32_t> facing;
    for (std::size_t i = 0; i < triangles.size(); ++i)
        for (int k = 0; k < 3; ++k)
            facing[{triangles[i][(k + 1) % 3], triangles[i][(k + 2) % 3]}] = std::int32_t(3 * i + k);
    std::vector<std::int32_t> opposite(3 * triangles.size());
    // The neighbour holds the same edge reversed. In tetrahedronMesh, corner 0 faces edge 2 to 1,
    // and edge 1 to 2 is faced by corner 2 of triangle 2, so its opposite is 8. at() throws when
    // an edge has no partner, which is why holes are closed first.
    for (std::size_t i = 0; i < triangles.size(); ++i)
        for (int k = 0; k < 3; ++k)
            opposite[3 * i + k] = facing.at({triangles[i][(k + 2) % 3], triangles[i][(k + 1) % 3]});
    return opposite;
}

// Next corner within the same triangle, wrapping round: 3 gives 4, 5 gives 3.
std::int32_t next3(std::int32_t c)
{
    return c % 3 == 2 ? c - 2 : c + 1;
}
std::int32_t prev3(std::int32_t c)
{
    return c % 3 == 0 ? c + 2 : c - 1;
}
// The same step with four slots to a triangle, where 4t + 3 is no corner: 5 gives 6, 6 gives 4.
std::int32_t next4(std::int32_t c)
{
    return c % 4 == 2 ? c - 2 : c + 1;
}
std::int32_t prev4(std::int32_t c)
{
    return c % 4 == 0 ? c + 2 : c - 1;
}

// Replays the decoder's wrap and zip over the symbols, with the true opposite
// corners at hand, to find the first closing edge the zip cannot find by
// walking the border: a handle has to name it.
class ZipReplay {
public:
    // The arguments are kept by reference and must outlive the replay.
    ZipReplay(const std::vector<std::int32_t>& truth, const std::vector<Symbol>& symbols,
              const std::vector<std::pair<std::int32_t, std::int32_t>>& handles)
        : mTruth(truth), mSymbols(symbols), mHandles(handles), mO(truth.size(), -3)
    {
    }

    /// The corner to make the second of a new handle, or -1 when the replay
    /// ends with the true table.
    std::int32_t misfit()
    {
        const auto faces = std::int32_t(mTruth.size() / 4);
        // One round per connected component: its first triangle is taken here with two edges open,
        // and wrap() attaches the others through corner c.
        while (mMisfit < 0 && mGt + 1 < faces) {
            const std::int32_t c = 4 * ++mGt;
            mO[c + 1] = mO[c + 2] = -1;
            wrap(c);
        }
        if (mMisfit >= 0)
            return mMisfit;
        // Every triangle is placed, but some closing edges may still be unzipped. Of these the one
        // checked earliest is reported, since handles are matched in the order of the checks. The
        // fourth slot of each triangle is no corner and is skipped.
        for (std::size_t c = 0; c < mO.size(); ++c)
            if (c % 4 != 3 && mO[c] != mTruth[c]) {
                if (mO[c] != -2)
                    throw std::logic_error("the replay leaves an edge it never closed");
                if (mMisfit < 0 || mFirstCheck.at(std::int32_t(c)) < mFirstCheck.at(mMisfit))
                    mMisfit = std::int32_t(c);
            }
        return mMisfit;
    }
    /// When a corner first came to a handle check, or never.
    std::size_t firstCheck(std::int32_t corner) const
    {
        const auto found = mFirstCheck.find(corner);
        // The largest value sorts a corner that was never checked behind all the others.
        return found == mFirstCheck.end() ? std::numeric_limits<std::size_t>::max() : found->second;
    }

private:
    // Glues triangle after triangle, each through its corner 0, onto the edge facing x, as the
    // symbols direct. Returns when an E finds the stack empty, which ends the component, or when a
    // misfit turns up.
    void wrap(std::int32_t x)
    {
        while (mMisfit < 0) {
            const std::int32_t c = 4 * ++mGt;
            if (mTruth[x] != c) {
                // x's true neighbour came earlier: its closing edge went unzipped.
                if (mO[mTruth[x]] != -2)
                    throw std::logic_error("the replay lost its way");
                mMisfit = mTruth[x];
                return;
            }
            mO[x] = c;
            mO[c] = x;
            // From here x faces the new triangle's right edge and next4(x) its left edge.
            x = c + 1;
            switch (mSymbols.at(mNextSymbol++)) {
            case C:
                mO[next4(x)] = -1;
                break;
            case S:
                // The right part is built first; the left edge waits on the stack until an E ends
                // that part.
                mStack.push_back(next4(x));
                break;
            case R:
                // The right edge is marked for closing but not zipped yet. A later zip() reaches
                // it when it moves on to the next edge marked -2.
                mO[x] = -2;
                checkHandle(x);
                x = next4(x);
                break;
            case L:
                mO[next4(x)] = -2;
                zip(next4(x));
                break;
            case E:
                mO[next4(x)] = mO[x] = -2;
                checkHandle(x);
                zip(next4(x));
                // A handle may already have closed a stacked edge, so corners that have a partner
                // are passed over.
                do {
                    if (mStack.empty())
                        return;
                    x = mStack.back();
                    mStack.pop_back();
                } while (mO[x] >= 0);
                break;
            }
        }
    }
    // Closes the edge facing x with the next free border edge, then carries on with the
    // neighbouring edge if that one is waiting too.
    void zip(std::int32_t x)
    {
        while (mMisfit < 0 && !checkHandle(x)) {
            std::int32_t b = next4(x);
            // Turns about the shared vertex through the triangles already joined, up to the first
            // edge without a partner. That edge can be used if it is marked -1.
            while (mO[b] >= 0 && mO[b] != x)
                b = next4(mO[b]);
            if (mO[b] != -1)
                return;
            // The border walk would join the wrong edges here, so x needs a handle naming its true
            // partner.
            if (mTruth[x] != b) {
                mMisfit = x;
                return;
            }
            mO[x] = b;
            mO[b] = x;
            // Turns the other way to the border edge before the one just closed, and stops unless
            // that edge is marked -2.
            x = prev4(x);
            while (mO[x] >= 0 && x != b)
                x = prev4(mO[x]);
            if (mO[x] != -2)
                return;
        }
    }

    // Joins x to its named partner if x is the second corner of the next unused handle, and
    // returns true so that zip() leaves the edge alone.
    bool checkHandle(std::int32_t x)
    {
        // emplace keeps the first entry, so a corner checked again retains its original place in
        // the order.
        mFirstCheck.emplace(x, mChecks++);
        if (mGh >= mHandles.size() || mHandles[mGh].second != x)
            return false;
        const std::int32_t f = mHandles[mGh].first;
        mO[x] = f;
        mO[f] = x;
        // Joining two border edges can bring edges waiting to close next to a partner at either
        // end, so both ends are looked at: first from x, then from its new opposite.
        std::int32_t a = prev4(x);
        while (mO[a] >= 0 && a != f)
            a = prev4(mO[a]);
        const std::size_t matched = ++mGh;
        if (mO[a] == -2)
            zip(a);
        std::int32_t b = prev4(mO[x]);
        while (mO[b] >= 0 && b != x)
            b = prev4(mO[b]);
        if (mO[b] == -2)
            zip(b);
        mGh = matched;
        return true;
    }

    // Opposite corners in the decoder's numbering, four slots to a triangle.
    const std::vector<std::int32_t>& mTruth;
    const std::vector<Symbol>& mSymbols;
    const std::vector<std::pair<std::int32_t, std::int32_t>>& mHandles;
    // mO is the table being rebuilt: a value from 0 up is the opposite corner, -1 a free border
    // edge, -2 an edge waiting to be closed and -3 a slot not set yet. mStack holds the left edges
    // put aside by S.
    std::vector<std::int32_t> mO, mStack;
    std::map<std::int32_t, std::size_t> mFirstCheck;
    // mChecks numbers the handle checks, mGh is the next handle to match and mNextSymbol the next
    // symbol to read.
    std::size_t mChecks = 0, mGh = 0, mNextSymbol = 0;
    // mGt is the last triangle placed. mMisfit stays -1 until a corner needs a handle, and any
    // other value stops the loops.
    std::int32_t mGt = -1, mMisfit = -1;
};

}  // namespace

// Appends the lowest `bits` bits of the value, highest first, filling each byte from its top bit:
// put(5, 3) on an empty writer leaves the byte 0xA0.
void EdgeBreakerBitWriter::put(std::uint64_t value, std::uint32_t bits)
{
    for (std::uint32_t i = bits; i-- > 0;) {
        if (mBits % 8 == 0)
            mBytes.push_back(0);
        if ((value >> i) & 1)
            mBytes.back() |= std::uint8_t(0x80 >> (mBits % 8));
        ++mBits;
    }
}

EdgeBreakerEncoding encodeEdgeBreaker(const std::vector<Triangle>& inputTriangles,
                                      const std::vector<Position>& inputPositions, std::uint32_t qbits)
{
    // Copies, because closing holes appends triangles and vertices. The counts written out include
    // them.
    std::vector<Triangle> triangles = inputTriangles;
    std::vector<Position> positions = inputPositions;
    closeHoles(triangles, positions);
    const std::vector<std::int32_t> opposite = oppositeCorners(triangles);

    EdgeBreakerEncoding out;
    out.faceCount = std::uint32_t(triangles.size());
    out.vertexCount = std::uint32_t(positions.size());
    out.qbits = qbits;
    // Maps coordinates from -1 to 1 onto the integer grid. With qbits 10 the scale is 512, so 0.5
    // becomes 768, while 1.0 gives 1024 and is clamped to 1023.
    const double scale = std::ldexp(1.0, int(qbits) - 1);
    const std::uint32_t top = (1u << qbits) - 1;
    std::vector<std::array<std::uint32_t, 3>> quantised(positions.size());
    for (std::size_t v = 0; v < positions.size(); ++v)
        for (int k = 0; k < 3; ++k)
            quantised[v][k] = std::min(top, std::uint32_t(std::max(0.0, std::floor((positions[v][k] + 1.0) * scale))));

    // The compression traversal: it meets the triangles, the symbols and the
    // new vertices in the order the decoder rebuilds them.
    constexpr std::uint32_t unnumbered = std::numeric_limits<std::uint32_t>::max();
    // Input vertex to decoded number. The filler value also tells the traversal that a vertex has
    // not been met yet.
    out.decodedNumber.assign(positions.size(), unnumbered);
    std::vector<std::int32_t> entry;  // decoded triangle -> input corner that becomes its corner 0
    std::vector<bool> visited(triangles.size());
    std::vector<Symbol> symbols;
    EdgeBreakerBitWriter vertexBits;
    const auto vertexOf = [&](std::int32_t c) { return triangles[std::size_t(c / 3)][std::size_t(c % 3)]; };
    const auto visit = [&](std::int32_t c) {
        visited[std::size_t(c / 3)] = true;
        entry.push_back(c);
    };
    // Gives a vertex its decoded number and writes its difference from the prediction. The offset
    // makes that non-negative: with qbits 10, a difference of -700 is stored as 324 in 11 bits.
    const auto emit = [&](std::uint32_t v, std::uint32_t bits, const std::array<std::int64_t, 3>& predicted,
                          std::int64_t offset) {
        out.decodedNumber[v] = std::uint32_t(out.quantised.size());
        out.quantised.push_back(quantised[v]);
        for (int k = 0; k < 3; ++k) {
            const std::int64_t value = std::int64_t(quantised[v][k]) - predicted[k] + offset;
            if (value < 0 || value >= (std::int64_t(1) << bits))
                throw std::logic_error("a difference overflows");
            vertexBits.put(std::uint64_t(value), bits);
        }
    };
    const auto coordinates = [&](std::uint32_t v) {
        return std::array<std::int64_t, 3>{quantised[v][0], quantised[v][1], quantised[v][2]};
    };
    const std::array<std::int64_t, 3> origin{};
    // Starts once per connected component, at the first triangle not yet visited.
    for (std::int32_t start = 0; start < std::int32_t(3 * triangles.size()); start += 3) {
        if (visited[std::size_t(start / 3)])
            continue;
        visit(start);
        // The first vertex is written absolutely and the next two relative to the one before.
        // Their order is that of the decoder's corners 0, 1 and 2.
        emit(vertexOf(start), qbits, origin, 0);
        emit(vertexOf(next3(start)), qbits + 1, coordinates(vertexOf(start)), std::int64_t(1) << qbits);
        emit(vertexOf(prev3(start)), qbits + 1, coordinates(vertexOf(next3(start))), std::int64_t(1) << qbits);
        std::vector<std::int32_t> stack;
        for (std::int32_t c = opposite[std::size_t(start)]; c >= 0;) {
            visit(c);
            const std::int32_t right = opposite[std::size_t(next3(c))];
            const std::int32_t left = opposite[std::size_t(prev3(c))];
            // C: the tip is a new vertex, predicted by completing the parallelogram over the edge
            // just crossed. Edge ends at 4 and 6 with 3 on the far side predict 7.
            if (out.decodedNumber[vertexOf(c)] == unnumbered) {
                symbols.push_back(C);
                std::array<std::int64_t, 3> predicted = coordinates(vertexOf(next3(c)));
                const auto other = coordinates(vertexOf(prev3(c)));
                const auto across = coordinates(vertexOf(opposite[std::size_t(c)]));
                for (int k = 0; k < 3; ++k)
                    predicted[k] += other[k] - across[k];
                // Such a difference can reach twice the grid's range either way. With qbits 10 it
                // lies within 2046 of zero, so an offset of 2048 and 12 bits hold it.
                emit(vertexOf(c), qbits + 2, predicted, std::int64_t(1) << (qbits + 1));
                c = right;
            } else if (!visited[std::size_t(right / 3)]) {
                // The tip is known and the way right is open. S splits the unvisited surface and
                // keeps the left side for later; L has nothing left there.
                symbols.push_back(visited[std::size_t(left / 3)] ? L : S);
                if (symbols.back() == S)
                    stack.push_back(left);
                c = right;
            } else if (!visited[std::size_t(left / 3)]) {
                symbols.push_back(R);
                c = left;
            } else {
                symbols.push_back(E);
                c = -1;
                while (c < 0 && !stack.empty()) {
                    // The traversal may have come round to a stacked triangle by another route
                    // since it was put aside.
                    if (!visited[std::size_t(stack.back() / 3)])
                        c = stack.back();
                    stack.pop_back();
                }
            }
        }
    }
    // Vertices that belong to no triangle are not met by the traversal, so they follow at the end
    // with absolute coordinates.
    for (std::uint32_t v = 0; v < positions.size(); ++v)
        if (out.decodedNumber[v] == unnumbered)
            emit(v, qbits, origin, 0);
    out.vertices = vertexBits.bytes();

    // The decoder's corner table: input corner c of triangle entry[t] at 4t,
    // its next at 4t + 1, its previous at 4t + 2.
    std::vector<std::int32_t> decodedCorner(3 * triangles.size());
    for (std::size_t t = 0; t < entry.size(); ++t) {
        decodedCorner[std::size_t(entry[t])] = std::int32_t(4 * t);
        decodedCorner[std::size_t(next3(entry[t]))] = std::int32_t(4 * t + 1);
        decodedCorner[std::size_t(prev3(entry[t]))] = std::int32_t(4 * t + 2);
    }
    std::vector<std::int32_t> truth(4 * triangles.size(), -3);
    // Carries the opposite corners over to the decoder's numbering; this is the table the replay
    // has to arrive at.
    for (std::size_t c = 0; c < opposite.size(); ++c)
        truth[std::size_t(decodedCorner[c])] = decodedCorner[std::size_t(opposite[c])];
    // Triangles in decoded order with decoded vertex numbers, including the fans that closed the
    // holes.
    for (std::int32_t c : entry)
        out.triangles.push_back({out.decodedNumber[vertexOf(c)], out.decodedNumber[vertexOf(next3(c))],
                                 out.decodedNumber[vertexOf(prev3(c))]});

    // Handles, in the order the decoder's checks meet their second corners.
    std::vector<std::pair<std::int32_t, std::int32_t>> handles;
    // Each replay stops at the first edge that needs a handle. Adding it changes how later edges
    // zip, so the replay starts again from the beginning.
    for (;;) {
        ZipReplay replay(truth, symbols, handles);
        const std::int32_t misfit = replay.misfit();
        if (misfit < 0)
            break;
        if (handles.size() >= truth.size())
            throw std::logic_error("the handles do not settle");
        // The replay tries handles strictly in sequence, so the new one goes before the first
        // whose second corner is checked later.
        const auto place = std::find_if(handles.begin(), handles.end(), [&](const auto& handle) {
            return replay.firstCheck(handle.second) > replay.firstCheck(misfit);
        });
        handles.insert(place, {truth[std::size_t(misfit)], misfit});
    }
    out.handleCount = std::uint32_t(handles.size());

    EdgeBreakerBitWriter connectivity;
    // Corners are written three to a triangle. A tetrahedron has 12 of them, numbered 0 to 11, and
    // takes 4 bits for each.
    const std::uint32_t width = bitLength(3 * std::uint64_t(out.faceCount));
    // Drops the unused fourth slot: corner 9, which is corner 1 of triangle 2, is written as 7.
    for (const auto& [first, second] : handles)
        for (std::int32_t corner : {first, second})
            connectivity.put(std::uint32_t(3 * (corner / 4) + corner % 4), width);
    // Fills up to a whole byte so that the symbols start on one: 10 bits of handles get 6 more,
    // and 16 get none.
    connectivity.put(0, (8 - connectivity.bitCount() % 8) % 8);
    // C is the single bit 0. The others are S 100, R 101, L 110 and E 111, so the first bit tells
    // how many to read.
    for (Symbol symbol : symbols) {
        if (symbol == C)
            connectivity.put(0, 1);
        else
            connectivity.put(4 + std::uint32_t(symbol) - 1, 3);
    }
    out.connectivity = connectivity.bytes();
    return out;
}

// Already closed: each edge runs once in either direction, so no fan is added.
EdgeBreakerTestMesh tetrahedronMesh()
{
    return {{{0, 2, 1}, {0, 1, 3}, {1, 2, 3}, {2, 0, 3}},
            {{{-0.5f, -0.5f, -0.5f}}, {{0.5f, -0.5f, -0.5f}}, {{0.0f, 0.5f, -0.5f}}, {{0.0f, 0.0f, 0.5f}}}};
}

// Starts from an icosahedron, and each subdivision makes four triangles of one: 20, 80, 320.
EdgeBreakerTestMesh icosphereMesh(int subdivisions)
{
    const float a = 0.5257311f, b = 0.8506508f;
    EdgeBreakerTestMesh mesh{{{0, 4, 1}, {0, 9, 4},  {9, 5, 4},  {4, 5, 8},  {4, 8, 1},  {8, 10, 1}, {8, 3, 10},
                              {5, 3, 8}, {5, 2, 3},  {2, 7, 3},  {7, 10, 3}, {7, 6, 10}, {7, 11, 6}, {11, 0, 6},
                              {0, 1, 6}, {6, 1, 10}, {9, 0, 11}, {9, 11, 2}, {9, 2, 5},  {7, 2, 11}},
                             {{{-a, 0, b}},
                              {{a, 0, b}},
                              {{-a, 0, -b}},
                              {{a, 0, -b}},
                              {{0, b, a}},
                              {{0, b, -a}},
                              {{0, -b, a}},
                              {{0, -b, -a}},
                              {{b, a, 0}},
                              {{-b, a, 0}},
                              {{b, -a, 0}},
                              {{-b, -a, 0}}}};
    for (int round = 0; round < subdivisions; ++round) {
        std::map<std::pair<std::uint32_t, std::uint32_t>, std::uint32_t> middles;
        const auto middle = [&](std::uint32_t p, std::uint32_t q) {
            // The key ignores direction, so the two triangles at an edge share one middle vertex.
            // Separate ones would tear the surface open.
            const auto [found, added] = middles.emplace(std::minmax(p, q), std::uint32_t(mesh.positions.size()));
            if (added) {
                Position m;
                for (int k = 0; k < 3; ++k)
                    m[k] = (mesh.positions[p][k] + mesh.positions[q][k]) / 2;
                mesh.positions.push_back(m);
            }
            return found->second;
        };
        std::vector<Triangle> split;
        for (const Triangle& t : mesh.triangles) {
            const std::uint32_t ab = middle(t[0], t[1]), bc = middle(t[1], t[2]), ca = middle(t[2], t[0]);
            // Three corner triangles and the middle one, all wound like the triangle they replace.
            split.insert(split.end(), {{t[0], ab, ca}, {t[1], bc, ab}, {t[2], ca, bc}, {ab, bc, ca}});
        }
        mesh.triangles = std::move(split);
    }
    for (Position& p : mesh.positions) {
        // Dividing by the length over 0.9 puts each vertex at distance 0.9 from the origin, within
        // the range the quantiser covers.
        const float length = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]) / 0.9f;
        for (float& x : p)
            x /= length;
    }
    return mesh;
}

namespace {

// Quads (i, j) to (i + 1, j + 1) of a grid, each split in two; `wrap` joins
// the last column and row to the first.
std::vector<Triangle> gridTriangles(int columns, int rows, bool wrap)
{
    // Vertices per row: a wrapped grid reuses column 0 as its last one, an open grid has an extra
    // column. With 4 columns, at(4, 2) is 8 when wrapped and 14 when open.
    const int stride = wrap ? columns : columns + 1;
    const auto at = [&](int i, int j) { return std::uint32_t((j % (wrap ? rows : rows + 1)) * stride + i % stride); };
    std::vector<Triangle> triangles;
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < columns; ++i) {
            // The two halves run the shared diagonal in opposite directions, as the pairing of
            // edges requires.
            triangles.push_back({at(i, j), at(i + 1, j), at(i + 1, j + 1)});
            triangles.push_back({at(i, j), at(i + 1, j + 1), at(i, j + 1)});
        }
    return triangles;
}

}  // namespace

// A closed surface with one hole through it. Both counts must be at least 3: with fewer, wrapping
// repeats a directed edge and closeHoles throws.
EdgeBreakerTestMesh torusMesh(int around, int tube)
{
    EdgeBreakerTestMesh mesh{gridTriangles(around, tube, true), {}};
    // Rows outside, columns inside, to match the vertex numbers from gridTriangles.
    for (int j = 0; j < tube; ++j)
        for (int i = 0; i < around; ++i) {
            const double u = 2 * M_PI * i / around, v = 2 * M_PI * j / tube;
            const double radius = 0.6 + 0.3 * std::cos(v);
            mesh.positions.push_back(
                {float(radius * std::cos(u)), float(radius * std::sin(u)), float(0.3 * std::sin(v))});
        }
    return mesh;
}

// Cuts one quad out of each of two tori and joins the openings with a tube, which gives a closed
// surface with two handles.
EdgeBreakerTestMesh doubleTorusMesh(int around, int tube)
{
    EdgeBreakerTestMesh mesh = torusMesh(around, tube);
    // Copied before the first torus is moved, so both halves are scaled from the same shape.
    const EdgeBreakerTestMesh other = mesh;
    const auto offset = std::uint32_t(mesh.positions.size());
    for (Position& p : mesh.positions)
        p = {p[0] * 0.5f - 0.4f, p[1] * 0.5f, p[2] * 0.5f};
    for (Position p : other.positions)
        mesh.positions.push_back({p[0] * 0.5f + 0.4f, p[1] * 0.5f, p[2] * 0.5f});
    // Quad 0 of each: triangles (a0, a1, a2) and (a0, a2, a3). The tube keeps
    // the first opening's edges as they ran and the second's reversed.
    const std::array<std::uint32_t, 4> a{mesh.triangles[0][0], mesh.triangles[0][1], mesh.triangles[0][2],
                                         mesh.triangles[1][2]};
    // The corners in `a` are read before this, because these two triangles are the ones that hold
    // them.
    mesh.triangles.erase(mesh.triangles.begin(), mesh.triangles.begin() + 2);
    for (std::size_t i = 2; i < other.triangles.size(); ++i) {
        const Triangle& t = other.triangles[i];
        mesh.triangles.push_back({t[0] + offset, t[1] + offset, t[2] + offset});
    }
    // Walks the second opening backwards: b(0) to b(3) are a0, a3, a2 and a1 of the second torus.
    const auto b = [&](std::size_t i) { return a[(4 - i % 4) % 4] + offset; };
    // Two triangles per side. a[i] to a[i + 1] and b(i + 1) to b(i) run as the removed quads'
    // edges did, so every remaining neighbour finds its reverse again.
    for (std::size_t i = 0; i < 4; ++i) {
        mesh.triangles.push_back({a[i], a[(i + 1) % 4], b(i + 1)});
        mesh.triangles.push_back({a[i], b(i + 1), b(i)});
    }
    return mesh;
}

// An open sheet with a single border, which the encoder closes with one dummy vertex. Both counts
// must be at least 1, since the positions divide by them.
EdgeBreakerTestMesh gridPatchMesh(int columns, int rows)
{
    EdgeBreakerTestMesh mesh{gridTriangles(columns, rows, false), {}};
    for (int j = 0; j <= rows; ++j)
        for (int i = 0; i <= columns; ++i)
            mesh.positions.push_back({-0.9f + 1.8f * float(i) / float(columns), -0.9f + 1.8f * float(j) / float(rows),
                                      0.1f * float((i * j) % 3)});
    return mesh;
}

// Two separate closed surfaces, so the encoder's traversal has to start twice. The second is an
// icosahedron shrunk to radius 0.09 about (0.8, 0.8, 0), which keeps it inside the quantised
// range.
EdgeBreakerTestMesh twoComponentMesh()
{
    EdgeBreakerTestMesh mesh = tetrahedronMesh();
    const EdgeBreakerTestMesh other = icosphereMesh(0);
    const auto offset = std::uint32_t(mesh.positions.size());
    for (Triangle t : other.triangles)
        mesh.triangles.push_back({t[0] + offset, t[1] + offset, t[2] + offset});
    for (Position p : other.positions)
        mesh.positions.push_back({p[0] * 0.1f + 0.8f, p[1] * 0.1f + 0.8f, p[2] * 0.1f});
    return mesh;
}
