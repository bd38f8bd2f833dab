// akDMD::Skeleton, the mirror-symmetric stick figure of a body: joints
// (Vertex) joined by limbs (Segment), and akDMD::findSkeleton.
#pragma once

#include "Components/Base/Linear/vxLinearPoint.h"
#include "Components/Base/Root/vxSTL/vxVector.h"
#include "Components/Base/String/vxStringCString.h"
#include "Framework/DataModel/defn/akDMDAttribute.h"

#include <memory>

namespace akTXN {
class Manager;
}  // namespace akTXN

namespace akDMD {

class SkeletonImpl;
class SkeletonReader;

/// Symmetric about x = 0 by construction: a vertex off the plane that ends a
/// segment has a twin with x negated, a segment has a twin joining the twins
/// unless both its ends are fixed on the plane. Every edit runs inside an
/// open SkeletonMod and transacts before it changes anything, so the whole
/// figure undoes. Vertices and segments are owned by the skeleton and made
/// on the current document's transaction manager.
class Skeleton : public Attribute {
public:
    class Vertex : public akTXN::Object {
    public:
        /// At (1, 1, 1), no twin, neither flag.
        explicit Vertex(akTXN::Manager* manager);

        const vxLinear::Point& position() const { return mPosition; }
        Vertex* twin() const { return mTwin; }
        bool isReflection() const { return mReflection; }
        bool isFixedOnPlane() const { return mFixedOnPlane; }

        /// A new vertex at the mirror image, linked both ways, reflection
        /// flag opposite; not in any vertex set yet.
        Vertex* createTwin(akTXN::Manager& manager);

        void onTransact(akTXN::Serializer& s) override;

    private:
        friend class Skeleton;
        friend class SkeletonReader;

        vxLinear::Point mPosition{1, 1, 1};
        Vertex* mTwin = nullptr;
        bool mReflection = false;
        bool mFixedOnPlane = false;
    };

    class Segment : public akTXN::Object {
    public:
        Segment(akTXN::Manager* manager, Vertex* vertex1, Vertex* vertex2, float strength1, float strength2);

        Vertex* vertex1() const { return mVertex1; }
        Vertex* vertex2() const { return mVertex2; }
        float strength1() const { return mStrength1; }
        float strength2() const { return mStrength2; }
        Segment* twin() const { return mTwin; }
        bool isReflection() const { return mReflection; }

        void onTransact(akTXN::Serializer& s) override;

    private:
        friend class Skeleton;
        friend class SkeletonReader;

        Vertex* mVertex1;
        Vertex* mVertex2;
        float mStrength1;
        float mStrength2;
        Segment* mTwin = nullptr;
        bool mReflection = false;
    };

    /// The canonical vertex order: by z, y, x, then unfixed before fixed,
    /// original before reflection, then by identity.
    struct VertexLess {
        bool operator()(const Vertex* a, const Vertex* b) const;
    };
    /// The canonical segment order: by vertex1, vertex2 (canonically, when
    /// they are different vertices), strength1, strength2, original before
    /// reflection, then by identity, so that no two segments compare equal.
    struct SegmentLess {
        bool operator()(const Segment* a, const Segment* b) const;
    };

    /// Empty.
    static Skeleton* create(Creator& creator, akDMD::Object* owner);
    /// Empty until readPF.
    explicit Skeleton(akPF::ReadInterface& ri);
    ~Skeleton() override;

    // Vertices
    /// A new vertex in the vertex set, without twin; set its position next.
    Vertex* addVertex();
    void vertices(vx::vector<Vertex*>& out) const;
    int numVertices() const;
    /// An x strictly inside (-0.1, 0.1), or any x of a fixed vertex, is
    /// stored as 0; the twin follows at the mirror image.
    void setPosition(Vertex* v, const vxLinear::Point& p);
    const vxLinear::Point& position(const Vertex* v) const { return v->mPosition; }
    /// Leaves any twin alone: fix a vertex before it gets segments.
    void fixOnPlane(Vertex* v);
    bool isFixedOnPlane(const Vertex* v) const { return v->mFixedOnPlane; }
    bool isReflection(const Vertex* v) const { return v->mReflection; }
    /// Removes the vertex and its twin; their segments are the caller's to
    /// delete first. Nothing for a vertex of another skeleton.
    void deleteVertex(Vertex* v);

    // Segments
    /// The segment from first to second; the twins of free ends and the twin
    /// segment are made as needed.
    Segment* addSegment(Vertex* first, Vertex* second, float strength1, float strength2);
    void segments(vx::vector<Segment*>& out) const;
    int numSegments() const;
    /// Removes the segment and its twin; the ends stay. Nothing for a segment
    /// of another skeleton.
    void deleteSegment(Segment* s);
    /// Also on the twin.
    void setStrength1(Segment* s, float strength);
    void setStrength2(Segment* s, float strength);
    /// strength1 when v is the segment's vertex1, else strength2.
    void setStrength(Segment* s, const Vertex* v, float strength);

    Vertex* vertex1(Segment* s) const { return s->mVertex1; }
    const Vertex* vertex1(const Segment* s) const { return s->mVertex1; }
    Vertex* vertex2(Segment* s) const { return s->mVertex2; }
    const Vertex* vertex2(const Segment* s) const { return s->mVertex2; }
    /// vertex2 when v is vertex1, else vertex1.
    Vertex* vertexOther(const Segment* s, const Vertex* v) const
    {
        return v == s->mVertex1 ? s->mVertex2 : s->mVertex1;
    }
    float strength1(const Segment* s) const { return s->mStrength1; }
    float strength2(const Segment* s) const { return s->mStrength2; }
    /// strength1 when v is vertex1, else strength2.
    float strength(const Segment* s, const Vertex* v) const { return v == s->mVertex1 ? s->mStrength1 : s->mStrength2; }
    const vxLinear::Point& position1(const Segment* s) const { return s->mVertex1->mPosition; }
    const vxLinear::Point& position2(const Segment* s) const { return s->mVertex2->mPosition; }
    /// (1 - t) p1 + t p2.
    vxLinear::Point positionParam(const Segment* s, double t) const;
    bool isReflection(const Segment* s) const { return s->mReflection; }

    // Adjacency, in the order the segments were attached
    void adjacentSegments(const Vertex* v, vx::vector<Segment*>& out) const;
    /// The other end of each adjacent segment: a vertex joined twice is listed twice.
    void adjacentVertices(const Vertex* v, vx::vector<Vertex*>& out) const;
    /// The adjacent segments that are not reflections: one of each twin pair.
    void adjacentSegmentsForVertexOnFixedPlane(const Vertex* v, vx::vector<Segment*>& out) const;
    int numAdjacentSegments(const Vertex* v) const;
    int numAdjacentVertices(const Vertex* v) const { return numAdjacentSegments(v); }

    // Whole skeleton
    /// Deletes every segment, then every vertex; the parent asset id stays.
    void clear();
    void setParentAssetID(const vxString::CString& id);
    const vxString::CString& parentAssetID() const;

    /// Sub-packet 1 the attribute's output; sub-packet 2 holds the vertices,
    /// the segments and the parent asset id, each in a sub-packet. The reader
    /// trusts nothing: a bad count, position or strength, or a twin of the
    /// wrong kind or one-sided, fails the read (akDMD::ReadInterface::fail);
    /// a segment whose ends were not read before it is skipped, and a twin
    /// that nothing defines stays null.
    void writePF(akPF::WriteInterface& wi) const;
    void readPF(akPF::ReadInterface& ri);

    /// A new, empty skeleton for the clone's owner.
    Attribute* onClone(Creator& creator, CloneInfo& info) const override;
    void onTransact(akTXN::Serializer& s) override;
    /// Destroys the figure with the attribute, so that undo brings both back.
    void onTxnDestroyed() override;

private:
    friend class SkeletonReader;

    Skeleton(Creator& creator, akDMD::Object* owner);

    std::unique_ptr<SkeletonImpl> mImpl;
};

/// The first skeleton of the current document, in object then attribute
/// order; null without a document or skeleton.
Skeleton* findSkeleton();

}  // namespace akDMD
