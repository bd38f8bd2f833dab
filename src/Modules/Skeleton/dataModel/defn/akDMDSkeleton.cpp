/*
 * Stores a figure of vertices and segments mirrored about the plane x = 0. An unfixed vertex gets
 * its twin when addSegment first uses it, and from then on moving, deleting or changing strengths
 * is carried over to the other side. SkeletonImpl holds the vertex set, the segment set and the
 * adjacency map from a vertex to its segments, which must agree with each other. Editing methods
 * call transact() on an object before they change it. vertices() and segments() return sorted
 * copies, while the adjacency queries keep the map's order.
 */
#include "Modules/Skeleton/dataModel/defn/akDMDSkeleton.h"

#include "Framework/DataModel/defn/akDMDCreator.h"
#include "Framework/DataModel/defn/akDMDDocument.h"
#include "Framework/DataModel/defn/akDMDObject.h"
#include "Framework/DataModel/defn/akDMDTxnManager.h"
#include "Framework/Support/akSupportCallInfo.h"
#include "Framework/Transaction/IO/akTXNIOTypes.h"
#include "Modules/Skeleton/dataModel/defn/akDMDSkeletonImpl.h"

#include <algorithm>

namespace akDMD {

namespace {

using Vertex = Skeleton::Vertex;
using Segment = Skeleton::Segment;

/// Positions this close to the symmetry plane snap onto it.
constexpr double kPlaneSnap = 0.1;

vxLinear::Point mirrored(const vxLinear::Point& p)
{
    return vxLinear::Point(-p.mX, p.mY, p.mZ);
}

}  // namespace

Vertex::Vertex(akTXN::Manager* manager) : akTXN::Object(manager) {}

// Links the pair both ways, with x negated and the reflection flag reversed. The caller must put
// the twin into the skeleton's vertex set, as addSegment does.
Vertex* Vertex::createTwin(akTXN::Manager& manager)
{
    transact();
    Vertex* twin = new Vertex(&manager);
    mTwin = twin;
    twin->transact();
    twin->mTwin = this;
    twin->mReflection = !mReflection;
    twin->mPosition = mirrored(mPosition);
    return twin;
}

void Vertex::onTransact(akTXN::Serializer& s)
{
    s.doStart(this, nullptr);
    akTXN::Object::onTransact(s);
    s.member(mPosition);
    s.member(mTwin);
    s.member(mReflection);
    s.member(mFixedOnPlane);
    s.doEnd(this);
}

Segment::Segment(akTXN::Manager* manager, Vertex* vertex1, Vertex* vertex2, float strength1, float strength2)
    : akTXN::Object(manager), mVertex1(vertex1), mVertex2(vertex2), mStrength1(strength1), mStrength2(strength2)
{
}

void Segment::onTransact(akTXN::Serializer& s)
{
    s.doStart(this, nullptr);
    akTXN::Object::onTransact(s);
    s.member(mVertex1);
    s.member(mVertex2);
    s.member(mStrength1);
    s.member(mStrength2);
    s.member(mTwin);
    s.member(mReflection);
    s.doEnd(this);
}

// Sorts by place first, Z, then Y, then X, so addresses do not matter while positions differ.
// Unfixed twins at x = 0 share a position, and there the reflection comes second. The address
// decides what is left, so two different vertices never count as equal, which SegmentLess relies
// on.
bool Skeleton::VertexLess::operator()(const Vertex* a, const Vertex* b) const
{
    const vxLinear::Point& p = a->position();
    const vxLinear::Point& q = b->position();
    if (p.mZ != q.mZ)
        return p.mZ < q.mZ;
    if (p.mY != q.mY)
        return p.mY < q.mY;
    if (p.mX != q.mX)
        return p.mX < q.mX;
    if (a->isFixedOnPlane() != b->isFixedOnPlane())
        return !a->isFixedOnPlane();
    if (a->isReflection() != b->isReflection())
        return !a->isReflection();
    return a < b;
}

bool Skeleton::SegmentLess::operator()(const Segment* a, const Segment* b) const
{
    const VertexLess vertexLess;
    // Ends are tested by identity first, so strengths are compared just for segments that share
    // both vertices.
    if (a->vertex1() != b->vertex1())
        return vertexLess(a->vertex1(), b->vertex1());
    if (a->vertex2() != b->vertex2())
        return vertexLess(a->vertex2(), b->vertex2());
    if (a->strength1() != b->strength1())
        return a->strength1() < b->strength1();
    if (a->strength2() != b->strength2())
        return a->strength2() < b->strength2();
    if (a->isReflection() != b->isReflection())
        return !a->isReflection();
    // Two limbs may share ends and strengths: they stay two.
    return a < b;
}

void SkeletonImpl::detach(Segment* s)
{
    segments.erase(s);
    // Both ends have their own adjacency entry. Other segments share the same key, so the entry is
    // searched by value, and the loop stops at once because erasing invalidates the iterator.
    for (Vertex* end : {s->vertex1(), s->vertex2()}) {
        auto range = adjacency.equal_range(end);
        for (auto it = range.first; it != range.second; ++it)
            if (it->second == s) {
                adjacency.erase(it);
                break;
            }
    }
}

Skeleton* Skeleton::create(Creator& creator, akDMD::Object* owner)
{
    return new Skeleton(creator, owner);
}

Skeleton::Skeleton(Creator& creator, akDMD::Object* owner)
    : Attribute(creator, owner), mImpl(std::make_unique<SkeletonImpl>())
{
}

Skeleton::Skeleton(akPF::ReadInterface& ri) : Attribute(ri), mImpl(std::make_unique<SkeletonImpl>()) {}

// Defaulted here, where SkeletonImpl is a complete type, as deleting it through a unique_ptr
// requires.
Skeleton::~Skeleton() = default;

Vertex* Skeleton::addVertex()
{
    transact();
    Vertex* v = new Vertex(&TxnManager::current());
    mImpl->vertices.insert(v);
    return v;
}

void Skeleton::vertices(vx::vector<Vertex*>& out) const
{
    out.clear();
    out.reserve(mImpl->vertices.size());
    for (Vertex* v : mImpl->vertices)
        out.push_back(v);
    std::sort(out.begin(), out.end(), VertexLess());
}

int Skeleton::numVertices() const
{
    return mImpl->vertices.size();
}

void Skeleton::setPosition(Vertex* v, const vxLinear::Point& p)
{
    v->transact();
    v->mPosition = p;
    // Both limits are exclusive: x = 0.05 becomes 0, while x = 0.1 stays. Snapping does not set
    // the fixed flag, so addSegment still treats such a vertex as unfixed.
    if (v->mFixedOnPlane || (p.mX > -kPlaneSnap && p.mX < kPlaneSnap))
        v->mPosition.mX = 0;
    if (Vertex* twin = v->mTwin) {
        twin->transact();
        twin->mPosition = mirrored(v->mPosition);
    }
}

// Call it before the vertex gets its first segment: addSegment makes no twin for a fixed vertex,
// but would already have made one for an unfixed vertex.
void Skeleton::fixOnPlane(Vertex* v)
{
    v->transact();
    v->mPosition.mX = 0;
    v->mFixedOnPlane = true;
}

// The twin goes too, so a later call for it finds nothing in the set and returns. Segments are not
// touched; delete them first, as skelCollapseVertex does.
void Skeleton::deleteVertex(Vertex* v)
{
    if (!mImpl->vertices.count(v))
        return;
    transact();
    Vertex* twin = v->mTwin;
    mImpl->vertices.erase(v);
    if (twin)
        mImpl->vertices.erase(twin);
    v->txnDestroy();
    if (twin)
        twin->txnDestroy();
}

Segment* Skeleton::addSegment(Vertex* first, Vertex* second, float strength1, float strength2)
{
    transact();
    akTXN::Manager& manager = TxnManager::current();
    Segment* a = new Segment(&manager, first, second, strength1, strength2);
    mImpl->attach(a);

    // The mirror image of an end, made on first use; null means the vertex is fixed and serves
    // both sides itself. In the starting figure, trunk segment {3, 1} has no images and stays
    // single, while leg {1, 0} gets a second segment from vertex 1 to the twin of vertex 0.
    auto imageOf = [&](Vertex* v) -> Vertex* {
        if (v->mFixedOnPlane)
            return nullptr;
        if (!v->mTwin)
            mImpl->vertices.insert(v->createTwin(manager));
        return v->mTwin;
    };
    Vertex* image1 = imageOf(first);
    Vertex* image2 = imageOf(second);
    if (!image1 && !image2)
        return a;

    // The ends keep their order, so vertex1 of b mirrors vertex1 of a. setStrength1 and
    // setStrength2 depend on this when they copy a value to the twin.
    Segment* b = new Segment(&manager, image1 ? image1 : first, image2 ? image2 : second, strength1, strength2);
    a->transact();
    a->mTwin = b;
    b->transact();
    b->mTwin = a;
    b->mReflection = !a->mReflection;
    mImpl->attach(b);
    return a;
}

void Skeleton::segments(vx::vector<Segment*>& out) const
{
    out.clear();
    out.reserve(mImpl->segments.size());
    for (Segment* s : mImpl->segments)
        out.push_back(s);
    std::sort(out.begin(), out.end(), SegmentLess());
}

int Skeleton::numSegments() const
{
    return mImpl->segments.size();
}

void Skeleton::deleteSegment(Segment* s)
{
    // Covers a segment that is already gone, for instance as the twin of one deleted earlier.
    if (!mImpl->segments.count(s))
        return;
    transact();
    // Read before txnDestroy, while s can still be used.
    Segment* twin = s->mTwin;
    mImpl->detach(s);
    s->txnDestroy();
    if (twin && mImpl->segments.count(twin)) {
        mImpl->detach(twin);
        twin->txnDestroy();
    }
}

void Skeleton::setStrength1(Segment* s, float strength)
{
    s->transact();
    s->mStrength1 = strength;
    if (Segment* twin = s->mTwin) {
        twin->transact();
        twin->mStrength1 = strength;
    }
}

void Skeleton::setStrength2(Segment* s, float strength)
{
    s->transact();
    s->mStrength2 = strength;
    if (Segment* twin = s->mTwin) {
        twin->transact();
        twin->mStrength2 = strength;
    }
}

// v must be an end of s: anything other than vertex1 is taken as vertex2.
void Skeleton::setStrength(Segment* s, const Vertex* v, float strength)
{
    if (v == s->mVertex1)
        setStrength1(s, strength);
    else
        setStrength2(s, strength);
}

// t is not clamped; 0 gives vertex1 and 1 gives vertex2 exactly. With y values of 2 and 6, t =
// 0.25 gives 0.75 * 2 + 0.25 * 6 = 3.
vxLinear::Point Skeleton::positionParam(const Segment* s, double t) const
{
    const vxLinear::Point& p = s->mVertex1->mPosition;
    const vxLinear::Point& q = s->mVertex2->mPosition;
    return vxLinear::Point((1 - t) * p.mX + t * q.mX, (1 - t) * p.mY + t * q.mY, (1 - t) * p.mZ + t * q.mZ);
}

// The order is the map's, not sorted, and it decides ties in skelHighestValence. The cast just
// matches the key type; the vertex is not changed.
void Skeleton::adjacentSegments(const Vertex* v, vx::vector<Segment*>& out) const
{
    out.clear();
    auto range = mImpl->adjacency.equal_range(const_cast<Vertex*>(v));
    for (auto it = range.first; it != range.second; ++it)
        out.push_back(it->second);
}

void Skeleton::adjacentVertices(const Vertex* v, vx::vector<Vertex*>& out) const
{
    out.clear();
    auto range = mImpl->adjacency.equal_range(const_cast<Vertex*>(v));
    for (auto it = range.first; it != range.second; ++it)
        out.push_back(vertexOther(it->second, v));
}

// At vertex 3 of the starting figure four segments are adjacent: two of the trunk, an arm and the
// arm's image. The image is skipped, which leaves three.
void Skeleton::adjacentSegmentsForVertexOnFixedPlane(const Vertex* v, vx::vector<Segment*>& out) const
{
    out.clear();
    auto range = mImpl->adjacency.equal_range(const_cast<Vertex*>(v));
    for (auto it = range.first; it != range.second; ++it)
        if (!it->second->mReflection)
            out.push_back(it->second);
}

int Skeleton::numAdjacentSegments(const Vertex* v) const
{
    return mImpl->adjacency.count(const_cast<Vertex*>(v));
}

void Skeleton::clear()
{
    // The sets' own order: a segment left by a caller may still name a
    // vertex already freed, which a canonical order would read.
    transact();
    // begin() is fetched anew on each round because detach erases the element. Twins are in the
    // set themselves, so they get their own turn.
    while (!mImpl->segments.empty()) {
        Segment* s = *mImpl->segments.begin();
        mImpl->detach(s);
        s->txnDestroy();
    }
    mImpl->adjacency.clear();
    while (!mImpl->vertices.empty()) {
        Vertex* v = *mImpl->vertices.begin();
        mImpl->vertices.erase(v);
        v->txnDestroy();
    }
}

void Skeleton::setParentAssetID(const vxString::CString& id)
{
    transact();
    mImpl->parentAssetID = id;
}

const vxString::CString& Skeleton::parentAssetID() const
{
    return mImpl->parentAssetID;
}

Attribute* Skeleton::onClone(Creator& creator, CloneInfo& info) const
{
    return new Skeleton(creator, info.owner());
}

// A field that is not passed to the serializer here takes no part in what it reads or writes.
void Skeleton::onTransact(akTXN::Serializer& s)
{
    s.doStart(this, nullptr);
    Attribute::onTransact(s);
    s.member(mImpl->vertices);
    s.member(mImpl->segments);
    s.member(mImpl->adjacency);
    s.member(mImpl->parentAssetID);
    s.doEnd(this);
}

void Skeleton::onTxnDestroyed()
{
    // The skeleton owns its figure: it goes, and comes back, with it.
    clear();
    Attribute::onTxnDestroyed();
}

// Returns the first skeleton in the order of the document's objects, or null when there is no
// current document or none of its objects has one.
Skeleton* findSkeleton()
{
    const Document* document = akSupport::ci().get<Document>();
    if (!document)
        return nullptr;
    for (const akDMD::Object* object : document->getObjects())
        for (Attribute* attribute : object->getAttributes())
            if (auto* skeleton = dynamic_cast<Skeleton*>(attribute))
                return skeleton;
    return nullptr;
}

}  // namespace akDMD
