/*
 * Saves a skeleton as lists of vertex and segment records that name each other by reference
 * number, and rebuilds the figure from them. Writing makes two sub-packets, the attribute's own
 * data and then the figure, and reading takes the fields back in exactly that order. One
 * SkeletonReader reads the vertices, then the segments, whose ends it looks up among those
 * vertices, and last links the twins, which may name records further on in a list. A failure
 * recorded on the ReadInterface ends the record loops and the twin linking.
 */
#include "Components/Base/BasePF/vxLinearPF.h"
#include "Components/Base/BasePF/vxStringPF.h"
#include "Components/Base/PacketFile/ioReadContext.h"
#include "Components/Base/PacketFile/ioReferenceMap.h"
#include "Components/Base/PacketFile/ioSubPacketScope.h"
#include "Components/Base/PacketFile/ioWriteContext.h"
#include "Components/Base/Root/vxSTL/vxMap.h"
#include "Components/Base/Root/vxSTL/vxSet.h"
#include "Framework/DataModel/defn/PacketFile/akDMDReadInterface.h"
#include "Framework/PacketFile/akPFReadInterface.h"
#include "Framework/PacketFile/akPFWriteInterface.h"
#include "Modules/Skeleton/dataModel/defn/akDMDSkeleton.h"
#include "Modules/Skeleton/dataModel/defn/akDMDSkeletonImpl.h"

#include <cmath>

namespace akDMD {

/// Reads the figure record by record and trusts nothing: every reference is
/// looked up among the records of this skeleton only, so a twin can never
/// be of the wrong kind, and twins are linked once every record is in. A
/// twin that nothing in the file defined (by the time the figure is read)
/// stays null, as does one naming a segment that was dropped.
class SkeletonReader {
public:
    using Vertex = Skeleton::Vertex;
    using Segment = Skeleton::Segment;

    SkeletonReader(Skeleton& skeleton, akPF::ReadInterface& ri, ReadInterface& dri)
        : mSkeleton(skeleton), mImpl(*skeleton.mImpl), mContext(ri.getContext()), mRead(dri)
    {
    }

    void readVertices();
    void readSegments();
    /// After both record lists.
    void linkTwins();

private:
    bool ok() const { return mRead.readOK(); }
    /// Defines a record's own reference; false, failing the read, for an id
    /// that something of the file already holds.
    bool define(int id, void* object);
    template <class T>
    void linkTwins(vx::map<T*, int>& wanted, const vx::map<int, T*>& defined, const char* kind);

    Skeleton& mSkeleton;
    SkeletonImpl& mImpl;
    ioReadContext& mContext;
    ReadInterface& mRead;
    vx::map<int, Vertex*> mVertices;
    vx::map<int, Segment*> mSegments;
    // Ids of dropped segments. They never go through define, so they are kept here to refuse a
    // later record with the same id and to let linkTwins clear a twin that names one.
    vx::set<int> mSkipped;
    // Twin ids as read, held until linkTwins. A record whose twin id is 0 gets no entry, so its
    // mTwin stays null.
    vx::map<Vertex*, int> mVertexTwins;
    vx::map<Segment*, int> mSegmentTwins;
};

bool SkeletonReader::define(int id, void* object)
{
    // Id 0 counts as no reference: nothing is registered and the record is still accepted.
    if (id == 0)
        return true;
    if (mContext.getReferenceMap().isReferenceDefined(id) || mVertices.count(id) || mSegments.count(id) ||
        mSkipped.count(id)) {
        mRead.fail("a skeleton record redefines reference %d", id);
        return false;
    }
    mContext.defineReference(id, object);
    mContext.useReference(id);
    return ok();
}

void SkeletonReader::readVertices()
{
    akTXN::Manager& manager = mRead.txnManager();
    const int count = mRead.readCount();
    for (int i = 0; i < count && ok(); ++i) {
        vxLinear::Point position;
        vxLinear::readPoint(mContext, position);
        const int twin = mContext.readReference();
        const bool reflection = mContext.readBool();
        const bool fixed = mContext.readBool();
        const int id = mContext.readReference();
        if (!ok())
            break;
        // Tested before the vertex is made: a NaN compares false in the range test below and would
        // otherwise stay in the figure as x.
        if (!std::isfinite(position.mX) || !std::isfinite(position.mY) || !std::isfinite(position.mZ)) {
            mRead.fail("skeleton vertex %d has a position that is not finite", i);
            break;
        }
        Vertex* v = new Vertex(&manager);
        // In the set before define can fail, so that a vertex whose id is refused still belongs to
        // the skeleton.
        mImpl.vertices.insert(v);
        v->mPosition = position;
        // The same snapping as setPosition: x = 0.05 becomes 0, x = 0.1 is kept, and a fixed
        // vertex at x = 3 becomes 0.
        if (fixed || (position.mX > -0.1 && position.mX < 0.1))
            v->mPosition.mX = 0;
        v->mReflection = reflection;
        v->mFixedOnPlane = fixed;
        if (twin)
            mVertexTwins.insert({v, twin});
        if (!define(id, v))
            break;
        mVertices.insert({id, v});
    }
}

void SkeletonReader::readSegments()
{
    akTXN::Manager& manager = mRead.txnManager();
    const int count = mRead.readCount();
    for (int i = 0; i < count && ok(); ++i) {
        const float strength1 = mContext.readFloat();
        const float strength2 = mContext.readFloat();
        const int end1 = mContext.readReference();
        const int end2 = mContext.readReference();
        const int twin = mContext.readReference();
        const bool reflection = mContext.readBool();
        const int id = mContext.readReference();
        if (!ok())
            break;
        // Zero is a valid strength; only negative, infinite and NaN values fail the read.
        if (!std::isfinite(strength1) || !std::isfinite(strength2) || strength1 < 0 || strength2 < 0) {
            mRead.fail("skeleton segment %d has a strength that is negative or not finite", i);
            break;
        }
        // Ends are looked up by id among the vertices read so far. With vertices 3 and 4 read, a
        // segment from 3 to 9 is dropped, but the read goes on.
        auto vertex1 = mVertices.find(end1);
        auto vertex2 = mVertices.find(end2);
        if (vertex1 == mVertices.end() || vertex2 == mVertices.end()) {
            // Its ends were never read: the segment is dropped.
            if (id)
                mSkipped.insert(id);
            // All fields of the record have been consumed by now, so the next pass starts at the
            // next record.
            continue;
        }
        Segment* s = new Segment(&manager, vertex1->second, vertex2->second, strength1, strength2);
        s->mReflection = reflection;
        // Files the segment under both ends, so after a load the adjacency order of a vertex is
        // the order of the segment records.
        mImpl.attach(s);
        if (twin)
            mSegmentTwins.insert({s, twin});
        if (!define(id, s))
            break;
        mSegments.insert({id, s});
    }
}

void SkeletonReader::linkTwins()
{
    if (ok())
        linkTwins(mVertexTwins, mVertices, "vertex");
    if (ok())
        linkTwins(mSegmentTwins, mSegments, "segment");
}

// Works in three passes: drop the requests that have no target, link the rest, then check that
// each link is returned. The second and third passes rely on the first having removed every id
// that is undefined or skipped.
template <class T>
void SkeletonReader::linkTwins(vx::map<T*, int>& wanted, const vx::map<int, T*>& defined, const char* kind)
{
    // Defined as something else, the twin would be of the wrong kind; never
    // defined, there is no twin.
    for (auto it = wanted.begin(); it != wanted.end();)
        it = mSkipped.count(it->second) || !mContext.getReferenceMap().isReferenceDefined(it->second) ? wanted.erase(it)
                                                                                                       : std::next(it);
    for (const auto& [object, id] : wanted) {
        // The id is known to be defined here, so missing from this map means it belongs to another
        // kind of object: a vertex naming a segment's id as its twin fails.
        auto twin = defined.find(id);
        if (twin == defined.end()) {
            mRead.fail("a skeleton %s names twin %d, which is no %s of the skeleton", kind, id, kind);
            return;
        }
        if (twin->second == object) {
            mRead.fail("a skeleton %s is its own twin", kind);
            return;
        }
        // Only linked here and checked after the loop, because the other half of a pair may not
        // have been visited yet. If A names B but B names nothing, B's twin is still null at the
        // check and the read fails.
        object->mTwin = twin->second;
    }
    // Twins come in pairs: a one-sided link would outlive its target.
    for (const auto& entry : wanted)
        if (entry.first->mTwin->mTwin != entry.first) {
            mRead.fail("skeleton %s twins do not name each other (twin %d)", kind, entry.second);
            return;
        }
}

void Skeleton::writePF(akPF::WriteInterface& wi) const
{
    ioWriteContext& context = wi.getContext();
    {
        ioSubPacketScope sub(context);
        Attribute::writePF(wi);
    }

    ioSubPacketScope sub(context);
    {
        ioSubPacketScope inner(context);
        context.writeInt(mImpl->vertices.size());
        // The set is in identity order, so a vertex can be written before its twin; the reader
        // therefore resolves twins only at the end.
        for (const Vertex* v : mImpl->vertices) {
            vxLinear::writePoint(context, v->mPosition);
            // False marks a mere mention of another object; the true below goes with the record's
            // own reference, which the reader passes to define.
            context.writeReference(v->mTwin, false);
            context.writeBool(v->mReflection);
            context.writeBool(v->mFixedOnPlane);
            context.writeReference(v, true);
        }
    }

    {
        // Must follow the vertices, since readSegments drops a segment whose ends are not yet
        // known.
        ioSubPacketScope inner(context);
        context.writeInt(mImpl->segments.size());
        for (const Segment* s : mImpl->segments) {
            context.writeFloat(s->mStrength1);
            context.writeFloat(s->mStrength2);
            context.writeReference(s->mVertex1, false);
            context.writeReference(s->mVertex2, false);
            context.writeReference(s->mTwin, false);
            context.writeBool(s->mReflection);
            context.writeReference(s, true);
        }
    }

    {
        ioSubPacketScope inner(context);
        vxString::writeCString(context, mImpl->parentAssetID);
    }
}

void Skeleton::readPF(akPF::ReadInterface& ri)
{
    ioReadContext& context = ri.getContext();
    ReadInterface* dri = ReadInterface::require(ri);
    if (!dri)
        return;

    {
        ioSubPacketScope sub(context);
        Attribute::readPF(ri);
    }

    // Lives across the sub-packets below, because its id maps carry the vertices over to the
    // segments and both to the twin linking.
    SkeletonReader reader(*this, ri, *dri);
    ioSubPacketScope sub(context);
    {
        ioSubPacketScope inner(context);
        reader.readVertices();
    }
    {
        ioSubPacketScope inner(context);
        reader.readSegments();
    }
    reader.linkTwins();
    {
        ioSubPacketScope inner(context);
        vxString::readCString(context, mImpl->parentAssetID);
    }
}

}  // namespace akDMD
