/*
 * Rebuilds sculpt meshes by gathering first and linking later. Chart, texture and sequence packets
 * create objects and record them under their addresses; the parcels that follow look up their
 * owner by that address and append to its arrays. The mesh packet comes last: Mesh::readPF
 * completes its charts, takes its two sequences and checks the links that cross from chart to
 * chart. Failure travels in the context's status, which the code tests after reads and which stops
 * its loops. Charts stay the reader's until their mesh has succeeded, and the destructor frees
 * what is left.
 */
#include "Components/Base/PacketFile/ioPacketFileError.h"
#include "Components/Base/PacketFile/ioReadContext.h"
#include "Components/Base/PacketFile/ioReaderPacketType.h"
#include "Components/Base/PacketFile/ioSubPacketScope.h"
#include "Components/Base/Utility/vxUtilBitField.h"
#include "Components/Image/defn/packetFile/vxImagePacketFile.h"
#include "Components/Image/defn/vxImagePixelTypes.h"
#include "Modules/Sculpt/geom/akSCPMesh.h"
#include "Modules/Sculpt/geom/akSCPTexture.h"
#include "Modules/Sculpt/geom/packetFile/akSCPPacketFile.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

namespace akSCP {

namespace {

// Must be no smaller than the writer's parcel size, or startParcel refuses the files it writes.
constexpr int kParcelSize = 1024;
// Charts are numbered and vertices indexed by 16 bits; 0xFFFF is the none chart.
constexpr int kMaxCharts = 0xFFFF;
// One more than the highest 16-bit index, so a chart may use local indices 0 to 65535.
constexpr int kMaxChartVertices = 0x10000;
// Four corners per face must still be countable in an int.
constexpr int kMaxCount = INT_MAX / 4;

// The values index ChartLoad::floats, so their order and number must match that array.
enum ChartArray { kPositions, kNormals, kUVs };

/// One array gathered parcel by parcel: each parcel continues where the last
/// ended, so the array never outgrows the bytes read.
template <class T>
struct Gathered {
    // Number of flat elements, set from the owner's packet before a parcel arrives; it is a limit
    // to check against and sizes nothing by itself.
    int expected = 0;
    std::vector<T> values;

    // The int cast cannot overflow, as startParcel never lets the array grow past `expected`.
    bool complete() const { return int(values.size()) == expected; }
};

/// Reads a parcel's offset and count and checks that it continues `array`;
/// returns the count, or 0 with the read failed.
template <class T>
int startParcel(ReadInterface& reader, const Gathered<T>& array)
{
    ioReadContext& ctx = reader.getContext();
    const int offset = ctx.readInt();
    const int count = ctx.readInt();
    if (ctx.getStatus() != ioContextOk)
        return 0;
    // The order of the tests matters: once offset equals the current size, expected - offset
    // cannot be negative, and subtracting avoids the overflow that offset + count could give. With
    // 2,500 elements expected, the parcels must be 0/1024, 1024/1024 and 2048/452; a repeated or
    // skipped one has the wrong offset.
    if (count < 1 || count > kParcelSize || offset != int(array.values.size()) || count > array.expected - offset) {
        reader.fail("parcel out of its array's range or order");
        return 0;
    }
    return count;
}

// The three overloads let readParcel pick the context's array call from the element type.
void readValues(ioReadContext& ctx, float* v, int n)
{
    ctx.readFloatArray(v, n);
}

void readValues(ioReadContext& ctx, std::uint16_t* v, int n)
{
    ctx.readUShortArray(v, n);
}

void readValues(ioReadContext& ctx, std::int32_t* v, int n)
{
    ctx.readIntArray(v, n);
}

// Appends one parcel to `array`. False means the read has failed, as a valid parcel holds at least
// one element. The array grows by no more than 1,024 elements before their bytes are read, so a
// false total in the file cannot cause a large allocation.
template <class T>
bool readParcel(ReadInterface& reader, Gathered<T>& array)
{
    const int count = startParcel(reader, array);
    if (count == 0)
        return false;
    const size_t at = array.values.size();
    array.values.resize(at + count);
    readValues(reader.getContext(), array.values.data() + at, count);
    return reader.getContext().getStatus() == ioContextOk;
}

// Widened before multiplying, so that a large image does not overflow an int. A missing texture or
// image counts as zero texels, which makes every texel number fail a "less than" test.
long long texelCount(const Texture* texture)
{
    const vxImage::Image* image = texture ? texture->image().get() : nullptr;
    return image ? static_cast<long long>(image->width()) * image->height() : 0;
}

/// Whether `texel` is a texel of chart `chart`'s texture.
bool validTexel(const vx::vector<Chart*>& charts, int chart, int texel)
{
    // The chart number is tested before it indexes the list. The none chart 0xFFFF fails here too,
    // because a mesh has at most 0xFFFF charts and so its highest number is 0xFFFE.
    return chart < int(charts.size()) && texel >= 0 && texel < texelCount(charts[chart]->mTexture);
}

}  // namespace

// A chart between its own packet and the mesh that takes it, with the arrays its parcels have
// brought so far.
struct ChartLoad {
    // Owned by the reader while `taken` is false; afterwards the mesh has it and the reader must
    // not destroy it.
    Chart* chart = nullptr;
    // Set by readMesh after the whole mesh has been read, not by completeChart, so a chart of a
    // failed mesh is still freed by the destructor.
    bool taken = false;
    Gathered<float> floats[3];
    // Corner indices of all faces in a row, three or four to a face depending on the chart's
    // element type.
    Gathered<std::uint16_t> corners;
};

// A sequence between its packet and takeSequence. The object holds just its chart starts until
// then; lengths and points wait here.
struct SequenceLoad {
    std::unique_ptr<Sequence> sequence;
    Gathered<std::int32_t> lengths;
    Gathered<GlobalIndex> points;
};

ReadInterface::ReadInterface(ioReadContext& ctx, akTXN::Manager& manager, vxImage::packetFile::ReadInterface& images)
    : ioClientReadContext(ctx), mImages(images), mManager(manager)
{
}

ReadInterface::~ReadInterface()
{
    // A chart takes its texture with it.
    for (auto& [object, load] : mCharts)
        if (!load->taken)
            load->chart->txnDestroy();
    // Entries that takeTexture set to null belong to charts, so no texture is destroyed twice;
    // what remains was read but never named by a valid chart.
    for (auto& [object, texture] : mTextures)
        if (texture)
            texture->txnDestroy();
}

void ReadInterface::fail(const char* what)
{
    // Does not throw or unwind: the caller has to return, or let its loop end on the status.
    ioPacketFileError("akSCP: %s\n", what);
    getContext().setError(ioContextBadInput);
}

void ReadInterface::takeTexture(Texture* texture)
{
    // The key stays with a null value, so findTexture returns null from now on and a second chart
    // naming the same texture is refused.
    mTextures[texture] = nullptr;
}

Chart* ReadInterface::findChart(const void* object) const
{
    // The address is looked up and not cast, so a reference to some other kind of object gives
    // null.
    auto found = object ? mCharts.find(object) : mCharts.end();
    return found == mCharts.end() ? nullptr : found->second->chart;
}

Texture* ReadInterface::findTexture(const void* object) const
{
    auto found = object ? mTextures.find(object) : mTextures.end();
    return found == mTextures.end() ? nullptr : found->second;
}

// Builds the mesh from objects that earlier packets left in the maps. Mesh::readPF does the checks
// and fills the mesh's members last, so a failed mesh holds no charts and can simply be dropped.
void ReadInterface::readMesh()
{
    vx::Reference<Mesh> mesh = new Mesh(*this);
    mesh->readPF(*this);
    if (getContext().getStatus() != ioContextOk)
        return;
    for (Chart* chart : mesh->mCharts) {
        // The entry must exist, because Mesh::readPF gets its charts through findChart. From here
        // on the mesh owns the chart, and later parcels for it are refused.
        mCharts.at(chart)->taken = true;
        // Needs the faces that completeChart moved into the chart, so it cannot run when the chart
        // packet itself is read.
        chart->triStripChart();
    }
    getContext().definePacketReference(mesh.get());
    meshes.push_back(mesh);
}

void ReadInterface::readChart()
{
    auto load = std::make_unique<ChartLoad>();
    load->chart = new Chart(*this);
    load->chart->readPF(*this);
    if (getContext().getStatus() != ioContextOk) {
        // The chart is not in mCharts yet, so the destructor would not find it; it has to be
        // destroyed here.
        load->chart->txnDestroy();
        return;
    }
    const Chart& chart = *load->chart;
    // The counts passed Chart::readPF's limits, so these products fit an int. A chart of 10
    // vertices and 4 quads expects 30 position floats, 30 normal floats, 20 UV floats and 16
    // corners.
    load->floats[kPositions].expected = 3 * chart.mNumVertices;
    load->floats[kNormals].expected = 3 * chart.mNumVertices;
    load->floats[kUVs].expected = 2 * chart.mNumVertices;
    load->corners.expected = (chart.mElementType == Chart::kTriangles ? 3 : 4) * chart.mNumElements;
    getContext().definePacketReference(load->chart);
    // std::move is just a cast; the pointer changes hands inside the assignment, after load->chart
    // has been read as the key.
    mCharts[load->chart] = std::move(load);
}

void ReadInterface::readTexture()
{
    auto* texture = new Texture(*this);
    texture->readPF(*this);
    if (getContext().getStatus() != ioContextOk) {
        // Not yet in mTextures, so it must be destroyed here.
        texture->txnDestroy();
        return;
    }
    getContext().definePacketReference(texture);
    mTextures[texture] = texture;
}

// Reads the counts and the chart starts; the lists come in parcels. The counts are checked before
// the starts are sized, which limits that array to 65,535 ints. Whether the starts fit the charts
// is left to takeSequence, as the charts of the mesh are not known here.
void ReadInterface::readSequence()
{
    ioReadContext& ctx = getContext();
    const int numLists = ctx.readInt();
    const int numPoints = ctx.readInt();
    const int numCharts = ctx.readInt();
    if (ctx.getStatus() != ioContextOk)
        return;
    if (numLists < 0 || numLists > kMaxCount || numPoints < 0 || numPoints > kMaxCount || numCharts < 0 ||
        numCharts > kMaxCharts) {
        fail("sequence with impossible counts");
        return;
    }
    auto load = std::make_unique<SequenceLoad>();
    load->sequence = std::make_unique<Sequence>();
    load->lengths.expected = numLists;
    load->points.expected = numPoints;
    load->sequence->mChartStarts.resize(numCharts);
    ctx.readIntArray(load->sequence->mChartStarts.data(), numCharts);
    if (ctx.getStatus() != ioContextOk)
        return;
    // Defined before the parcels arrive, since they name their sequence by this reference.
    ctx.definePacketReference(load->sequence.get());
    mSequences[load->sequence.get()] = std::move(load);
}

void ReadInterface::readSeqLengthsParcel()
{
    void* object = getContext().readReferenceUsage();
    // A sequence that a mesh has taken is erased from the map, so a late parcel for it ends here
    // as well.
    auto found = object ? mSequences.find(object) : mSequences.end();
    if (found == mSequences.end())
        return fail("list-length parcel of no sequence");
    Gathered<std::int32_t>& lengths = found->second->lengths;
    // Kept as an index and not an iterator, because readParcel resizes the vector and may move its
    // storage. Just the new values need the sign test.
    const size_t first = lengths.values.size();
    if (readParcel(*this, lengths) &&
        std::any_of(lengths.values.begin() + first, lengths.values.end(), [](std::int32_t n) { return n < 0; }))
        fail("negative list length");
}

// Does the work of readParcel by hand, because a point is stored as two unsigned shorts in a
// sub-packet and not as a flat array. Chart and vertex numbers are not compared with the charts
// until takeSequence.
void ReadInterface::readSeqPointsParcel()
{
    ioReadContext& ctx = getContext();
    void* object = ctx.readReferenceUsage();
    auto found = object ? mSequences.find(object) : mSequences.end();
    if (found == mSequences.end())
        return fail("point parcel of no sequence");
    Gathered<GlobalIndex>& points = found->second->points;
    const int count = startParcel(*this, points);
    if (count == 0)
        return;
    ioSubPacketScope sub(ctx);
    // Points are appended one at a time while the status is good, so a short packet ends the loop
    // early.
    for (int i = 0; i < count && ctx.getStatus() == ioContextOk; ++i) {
        const int chart = ctx.readUShort();
        const int local = ctx.readUShort();
        points.values.emplace_back(chart, local);
    }
}

void ReadInterface::readChartFloats(int array)
{
    void* object = getContext().readReferenceUsage();
    auto found = object ? mCharts.find(object) : mCharts.end();
    // A chart already in a mesh takes no more data: its arrays have been moved out of the load.
    if (found == mCharts.end() || found->second->taken)
        return fail("parcel of no chart being read");
    readParcel(*this, found->second->floats[array]);
}

// Appends face corners and checks them at once, which is possible because the chart's vertex count
// came with its own packet. In a chart of 8 vertices, corner 7 passes and corner 8 fails.
void ReadInterface::readChartCorners(bool triangles)
{
    void* object = getContext().readReferenceUsage();
    auto found = object ? mCharts.find(object) : mCharts.end();
    if (found == mCharts.end() || found->second->taken)
        return fail("face parcel of no chart being read");
    ChartLoad& load = *found->second;
    // The flat corners do not say how they are grouped: 12 of them are four triangles or three
    // quads. The packet type must therefore agree with the chart.
    if (triangles != (load.chart->mElementType == Chart::kTriangles))
        return fail("face parcel of the other face kind");
    const size_t first = load.corners.values.size();
    const int numVertices = load.chart->mNumVertices;
    if (readParcel(*this, load.corners) && std::any_of(load.corners.values.begin() + first, load.corners.values.end(),
                                                       [numVertices](std::uint16_t v) { return v >= numVertices; }))
        fail("face corner names no vertex of its chart");
}

void ReadInterface::readVertexParcel()
{
    readChartFloats(kPositions);
}

void ReadInterface::readNormalParcel()
{
    readChartFloats(kNormals);
}

void ReadInterface::readUVParcel()
{
    readChartFloats(kUVs);
}

void ReadInterface::readQuadParcel()
{
    readChartCorners(false);
}

void ReadInterface::readTriangleParcel()
{
    readChartCorners(true);
}

// The limit is a chart's largest vertex count, the most boundary bits it could need. The field
// gets the number of bools gathered, and Chart::readPF then compares that size with its boundary
// count.
void ReadInterface::readBitField(vxUtil::BitField& bits)
{
    ioReadContext& ctx = getContext();
    ioSubPacketScope sub(ctx);
    const int n = ctx.readInt();
    if (ctx.getStatus() == ioContextOk && (n < 0 || n > kMaxChartVertices)) {
        fail("bit field longer than a chart");
    } else if (ctx.getStatus() == ioContextOk) {
        // Gathered as the bools arrive, so that a short packet stops early.
        std::vector<bool> on;
        for (int i = 0; i < n && ctx.getStatus() == ioContextOk; ++i)
            on.push_back(ctx.readBool());
        bits.resizeAndReset(on.size());
        for (size_t i = 0; i < on.size(); ++i)
            if (on[i])
                bits.setBit(i, true);
    }
}

void ReadInterface::readBoundingBox(float box[6])
{
    ioReadContext& ctx = getContext();
    ioSubPacketScope sub(ctx);
    ctx.readFloatArray(box, 6);
}

// Called by Mesh::readPF for each chart it names, before the mesh is known to be good. `chart`
// must come from findChart, since the look-up result is used without a test. It does not set
// `taken`; readMesh does that later.
bool ReadInterface::completeChart(Chart& chart)
{
    auto found = mCharts.find(&chart);
    ChartLoad& load = *found->second;
    if (load.taken || !load.corners.complete() ||
        !std::all_of(std::begin(load.floats), std::end(load.floats), [](const auto& a) { return a.complete(); })) {
        fail("chart used twice or with missing parcels");
        return false;
    }
    if (chart.mVertexObject)
        return true;  // filled for an earlier mesh that failed
    chart.createVertices(mManager);
    chart.createNormals(mManager);
    const size_t n = chart.mNumVertices;
    chart.mUVs.resize(n);
    // memcpy needs valid pointers even for zero bytes, and an empty vector may have none. The
    // copies also rely on Vertex and Normal being exactly three packed floats and UV two, the
    // layout the writer flattens.
    if (n > 0) {
        std::memcpy(chart.mVertexData, load.floats[kPositions].values.data(), n * sizeof(Vertex));
        std::memcpy(chart.mNormalData, load.floats[kNormals].values.data(), n * sizeof(Normal));
        std::memcpy(chart.mUVs.data(), load.floats[kUVs].values.data(), n * sizeof(UV));
    }
    if (chart.mNumElements > 0) {
        const std::uint16_t* corners = load.corners.values.data();
        if (chart.mElementType == Chart::kTriangles) {
            chart.mTriangles.resize(chart.mNumElements);
            std::memcpy(chart.mTriangles.data(), corners, chart.mNumElements * sizeof(Triangle));
        } else {
            chart.mQuads.resize(chart.mNumElements);
            std::memcpy(chart.mQuads.data(), corners, chart.mNumElements * sizeof(Quad));
        }
    }
    // Assigning an empty vector gives the memory back, where clear() would keep the capacity until
    // the reader goes away.
    for (auto& array : load.floats)
        array.values = std::vector<float>();
    load.corners.values = std::vector<std::uint16_t>();
    return true;
}

// With `cloneGroups` a chart has one list per boundary vertex, otherwise one per vertex. All
// checks come before anything is moved, and a failed sequence stays in the map for the reader to
// free.
std::unique_ptr<Sequence> ReadInterface::takeSequence(const void* object, const vx::vector<Chart*>& charts,
                                                      bool cloneGroups)
{
    auto found = object ? mSequences.find(object) : mSequences.end();
    if (found == mSequences.end()) {
        fail("mesh names no sequence, or one taken before");
        return nullptr;
    }
    SequenceLoad& load = *found->second;
    Sequence& sequence = *load.sequence;
    if (!load.lengths.complete() || !load.points.complete()) {
        fail("sequence with missing parcels");
        return nullptr;
    }
    // Summed in 64 bits: the lengths are known to be non-negative but can each be near the int
    // limit, and a wrapped sum might match by chance.
    long long total = 0;
    for (std::int32_t length : load.lengths.values)
        total += length;
    const int numLists = load.lengths.expected;
    const int numStarts = sequence.mChartStarts.size();
    // Every chart needs its start, also when its lists are empty: look-ups
    // index the starts by chart.
    bool valid = total == load.points.expected && numStarts == int(charts.size());
    // The starts and the following lists must lie inside the length array. With 10 lists, a chart
    // starting at 4 may have 6 of them but not 7. `start` is 64 bits wide, so the addition cannot
    // overflow.
    for (int c = 0; valid && c < numStarts; ++c) {
        const int lists = cloneGroups ? charts[c]->mNumBoundary : charts[c]->mNumVertices;
        const long long start = sequence.mChartStarts[c];
        valid = start >= 0 && start + lists <= numLists;
    }
    // The && order guards the indexing: charts[v.mChart] is reached just when the chart number is
    // in range.
    for (GlobalIndex v : load.points.values)
        valid = valid && v.mChart < charts.size() && v.mLocal < charts[v.mChart]->mNumVertices;
    if (!valid) {
        fail("sequence whose lists or points do not fit the charts");
        return nullptr;
    }
    sequence.mLengths.resize(numLists);
    std::copy(load.lengths.values.begin(), load.lengths.values.end(), sequence.mLengths.begin());
    sequence.mPoints.resize(load.points.expected);
    std::copy(load.points.values.begin(), load.points.values.end(), sequence.mPoints.begin());
    std::unique_ptr<Sequence> taken = std::move(load.sequence);
    // Erasing the entry makes the hand-over happen once. A mesh that names one sequence for both
    // roles fails on the second call.
    mSequences.erase(found);
    return taken;
}

// Works on local variables and fills the members at the end, so a failure at any point leaves the
// mesh without charts.
void Mesh::readPF(ReadInterface& reader)
{
    ioReadContext& ctx = reader.getContext();
    int numCharts = 0;
    vx::vector<Chart*> charts;
    const void* adjacency = nullptr;
    const void* cloneGroups = nullptr;
    {
        ioSubPacketScope sub(ctx);
        numCharts = ctx.readInt();
        if (ctx.getStatus() == ioContextOk && (numCharts < 0 || numCharts > kMaxCharts))
            reader.fail("mesh with an impossible chart count");
        for (int c = 0; c < numCharts && ctx.getStatus() == ioContextOk; ++c) {
            Chart* chart = reader.findChart(ctx.readReferenceUsage());
            // Points and texel copies name charts by number, so position and mIndex must agree:
            // the chart at place 2 has to carry index 2.
            if (!chart || chart->mIndex != c || std::find(charts.begin(), charts.end(), chart) != charts.end())
                reader.fail("mesh names a chart not read, or out of order");
            else if (reader.completeChart(*chart))
                charts.push_back(chart);
        }
        adjacency = ctx.readReferenceUsage();
        cloneGroups = ctx.readReferenceUsage();
    }
    if (ctx.getStatus() != ioContextOk)
        return;
    // Texel links can be checked only now. A texture may point into a chart that is stored after
    // it, so Texture::readPF could not know the target's image size.
    for (const Chart* chart : charts) {
        const Texture* texture = chart->mTexture;
        if (!texture)
            continue;
        for (const PixelClone& clone : texture->mClones)
            if (!validTexel(charts, clone.mTarget.mChart, clone.mTarget.mPixel))
                return reader.fail("texel copy into no texel");
        for (const texImpl::PixelCloneSeed& seed : texture->mSeeds)
            if (!validTexel(charts, seed.mSource.mChart, seed.mSource.mPixel))
                return reader.fail("texel copy from no texel");
    }
    // The adjacency has a list for each vertex, the clone groups one for each boundary vertex. The
    // second is not tried when the first has failed, which keeps to one diagnostic.
    std::unique_ptr<Sequence> adjacencySequence = reader.takeSequence(adjacency, charts, false);
    std::unique_ptr<Sequence> cloneSequence =
        adjacencySequence ? reader.takeSequence(cloneGroups, charts, true) : nullptr;
    if (!cloneSequence)
        return;
    mNumCharts = numCharts;
    mCharts = std::move(charts);
    mAdjacency = std::move(adjacencySequence);
    mCloneGroups = std::move(cloneSequence);
    // Both sequences need their arrays in place, and the compact index is built from the mesh
    // itself, so these steps come after the members are set.
    mAdjacency->prepareForAccess();
    mCloneGroups->prepareForAccess();
    mCompactIndex = std::make_unique<CompactIndex>(*this);
}

// Reads the chart's header fields, checks them against each other and then claims its texture.
// Vertices and faces follow in parcels, sized from the counts accepted here.
void Chart::readPF(ReadInterface& reader)
{
    ioReadContext& ctx = reader.getContext();
    void* textureObject = nullptr;
    int numElements = 0;
    {
        ioSubPacketScope sub(ctx);
        mIndex = ctx.readInt();
        mNumVertices = ctx.readInt();
        mNumSuperVertices = ctx.readUShort();
        mNumBoundary = ctx.readUShort();
        {
            ioSubPacketScope inner(ctx);
            const int numSuperEdges = ctx.readInt();
            // Comparing with the 16-bit super vertex count also limits the loop below to 65,535
            // rounds.
            if (ctx.getStatus() == ioContextOk && numSuperEdges != mNumSuperVertices)
                reader.fail("chart with a super edge count unlike its super vertex count");
            for (int e = 0; e < numSuperEdges && ctx.getStatus() == ioContextOk; ++e)
                mSuperEdgeLengths.push_back(ctx.readInt());
        }
        reader.readBitField(mGlobalBoundaryBits);
        textureObject = ctx.readReferenceUsage();
        // Stands when the second chunk is absent.
        int elementType = kQuads;
        ctx.nextChunk();
        if (ctx.isValidChunk())
            elementType = ctx.readInt();
        mElementType = elementType == kTriangles ? kTriangles : kQuads;
        numElements = ctx.readInt();
        reader.readBoundingBox(mBBox);
    }
    if (ctx.getStatus() != ioContextOk)
        return;

    // An index must be below 0xFFFF, the none chart. The counts nest: super vertices within
    // boundary vertices within all vertices, with one boundary bit for each boundary vertex. The
    // face limit lets readChart multiply by four without overflow.
    const bool validCounts = mIndex >= 0 && mIndex < kMaxCharts && mNumVertices >= 0 &&
                             mNumVertices <= kMaxChartVertices && mNumBoundary <= mNumVertices &&
                             mNumSuperVertices <= mNumBoundary && numBoundaryVertices() == mNumBoundary &&
                             mGlobalBoundaryBits.size() == mNumBoundary && numElements >= 0 && numElements <= kMaxCount;
    if (!validCounts || std::any_of(mSuperEdgeLengths.begin(), mSuperEdgeLengths.end(),
                                    [](std::int32_t n) { return n < 0 || n > kMaxChartVertices; }))
        return reader.fail("chart with inconsistent counts");
    // Painting, drawing and the gutter copies all write the chart's image.
    mTexture = reader.findTexture(textureObject);
    if (!mTexture)
        return reader.fail("chart names no texture, or one taken before");
    // Done after the last check that can fail, so a refused chart never holds a texture that the
    // reader would free too.
    reader.takeTexture(mTexture);
    mNumElements = numElements;
}

// Starts with no faces; readPF sets the counts and completeChart the arrays.
Chart::Chart(ReadInterface& reader) : akTXN::Object(&reader.getTxnMgr()), mIndex(0), mElementType(kNoElements) {}

Texture::Texture(ReadInterface& reader) : akTXN::Object(&reader.getTxnMgr()) {}

Mesh::Mesh(ReadInterface& reader) : akTXN::RefCountedObject(&reader.getTxnMgr()) {}

// Finds the image through the image reader, which must have read it earlier, then reads the UV
// transform and the texel links. Here the links are compared with this texture's own image; their
// far ends wait for Mesh::readPF.
void Texture::readPF(ReadInterface& reader)
{
    ioReadContext& ctx = reader.getContext();
    ioSubPacketScope sub(ctx);
    // A chart image is read and written as four bytes a texel, RGBA.
    void* imageObject = ctx.readReferenceUsage();
    mImage.mImage = imageObject ? reader.getImageReader().findImage(imageObject) : nullptr;
    if (!mImage.mImage || mImage.mImage->pixelType() != vxImage::PixelType_Byte4)
        reader.fail("texture names no RGBA image");
    // Reads two floats from the address of the first, so the second member must follow it
    // directly. The bool after each pair is read to keep the position and then dropped.
    for (float* pair : {&mUVScale.mX, &mUVOffset.mX}) {
        ioSubPacketScope inner(ctx);
        ctx.readFloatArray(pair, 2);
        ctx.readBool();
    }
    // Zero when the image was not found.
    const long long texels = texelCount(this);
    {
        ioSubPacketScope inner(ctx);
        const int numClones = ctx.readInt();
        for (int i = 0; i < numClones && ctx.getStatus() == ioContextOk; ++i) {
            PixelClone clone;
            clone.mPixel = ctx.readInt();
            clone.mTarget.mChart = ctx.readUShort();
            clone.mTarget.mPixel = ctx.readInt();
            if (clone.mPixel >= texels)
                reader.fail("texel copy from beyond its image");
            mClones.push_back(clone);
        }
    }
    ctx.nextChunk();
    if (ctx.isValidChunk()) {
        ioSubPacketScope inner(ctx);
        const int numSeeds = ctx.readInt();
        // Seeds replace the plain copies: when there are any, the clones read above are discarded.
        if (numSeeds > 0)
            mClones.clear();
        for (int i = 0; i < numSeeds && ctx.getStatus() == ioContextOk; ++i) {
            texImpl::PixelCloneSeed seed;
            seed.mPixel = ctx.readInt();
            seed.mSource.mChart = ctx.readUShort();
            seed.mSource.mPixel = ctx.readInt();
            // Starting from -1 makes the first seed's pixel at least 0, and after that the pixels
            // must strictly rise. Pixels 5, 9, 12 pass; 5, 9, 9 fails at the third.
            const int previous = mSeeds.empty() ? -1 : mSeeds.back().mPixel;
            if (seed.mPixel <= previous || seed.mPixel >= texels)
                reader.fail("texel seeds out of order or beyond the image");
            mSeeds.push_back(seed);
        }
    }
}

// Ties packet names to the methods that read them. The names must match the strings the writer
// passes to startPacket.
void ReadInterface::registerTypes(ioPacketRegistry& registry, ReadInterface* reader)
{
    ioAddReaderPacketTypes<ReadInterface>(registry, reader,
                                          {
                                              {"vx.sculpt.mesh", &ReadInterface::readMesh},
                                              {"vx.sculpt.chart", &ReadInterface::readChart},
                                              {"vx.sculpt.texture", &ReadInterface::readTexture},
                                              {"vx.sculpt.sequence", &ReadInterface::readSequence},
                                              {"vx.sculpt.seqLengthsParcel", &ReadInterface::readSeqLengthsParcel},
                                              {"vx.sculpt.seqPointsParcel", &ReadInterface::readSeqPointsParcel},
                                              {"vx.sculpt.vertexParcel", &ReadInterface::readVertexParcel},
                                              {"vx.sculpt.normalParcel", &ReadInterface::readNormalParcel},
                                              {"vx.sculpt.uvParcel", &ReadInterface::readUVParcel},
                                              {"vx.sculpt.quadParcel", &ReadInterface::readQuadParcel},
                                              {"vx.sculpt.triangleParcel", &ReadInterface::readTriangleParcel},
                                          });
}

void registerTypes(ioPacketRegistry& registry, ReadInterface* reader)
{
    ReadInterface::registerTypes(registry, reader);
}

}  // namespace akSCP
