// akDMD::ImpTessellation, the attribute that keeps a skeleton object's body
// mesh current while the skeleton is edited.
#pragma once

#include "Components/Base/RuntimeBinding/vxRTBSignal.h"
#include "Framework/DataModel/defn/akDMDModification.h"
#include "Modules/Skeleton/dataModel/defn/akDMDSkeletonTessellation.h"

#include <memory>

namespace vxUtil {
class Progress;
}

namespace akDMD {

class Skeleton;

/// Holds the body's iso value and field resolution and owns the field cache
/// (ImpTessState) of the interactive mesh, which covers the half x >= 0 of
/// the body in world coordinates.
///
/// During a drag every skeleton modification refreshes the cache's keys and
/// remeshes on a task thread, one task at a time, on a copy of the cache; a
/// finishing modification pre-empts the pending task, takes over its result
/// and completes on the main thread, so the mesh matches the skeleton when
/// the interaction's call returns. A mesh at the vertex cap coarsens the
/// resolution (undoably), and segments thinner than five times the
/// resolution are thickened by a finishing skeleton edit, after which
/// strengthsRaised is emitted. Destroying the attribute pre-empts its
/// pending task and waits for it.
///
/// Every operation runs on the main thread, inside the call information of
/// the document (the task needs its akSupport::Access), except the reads of
/// a bake on its own thread while the document is only read: getFieldIso,
/// suggestedGridSpacing and getFullTessellation.
class ImpTessellation : public SkeletonTessellation {
public:
    /// The modification the attribute sends about itself; `computed` is false
    /// when the mesh was taken over from a task.
    class SelfMod : public Modification {
    public:
        SelfMod(ImpTessellation* attribute, bool computed) : Modification(attribute), mComputed(computed) {}
        bool computed() const { return mComputed; }

    private:
        bool mComputed;
    };

    static ImpTessellation* create(Creator& creator, akDMD::Object* owner);
    /// The project reader's; the skeleton is bound in preparePF.
    explicit ImpTessellation(akPF::ReadInterface& ri);
    ~ImpTessellation() override;

    /// Emitted after segment strengths were raised to five times the resolution.
    vxRTB::SignalVoid strengthsRaised;

    /// Null while suppressed or when the body has no surface.
    vx::Reference<vxGeom::CompactMesh> get() override;
    /// Needs an open modification of this attribute; sending it makes a
    /// resumed attribute compute.
    void setSupress(bool suppress) override;
    bool isSupressed() const override { return mSupressed; }
    bool isSymmetric() const override { return true; }

    float getFieldIso() const { return mFieldIso; }
    float getFieldRes() const { return mFieldRes; }
    /// The spacing at which the whole body meshes to about 2^18 triangles:
    /// spacingFor the current mesh's triangles. Suppressed, what it answered
    /// when suppression dropped the mesh; fieldRes without any mesh.
    double suggestedGridSpacing() const;
    /// The spacing at which a body whose interactive half has `triangles`
    /// triangles at resolution `res` meshes whole to about 2^18 triangles.
    static double spacingFor(int triangles, float res);
    /// The body at `spacing`, whole or (bisect) the half x >= 0. A spacing
    /// that is not finite and positive, or a body without surface, fails
    /// with an empty mesh (no triangles); a cancelled progress gives null.
    vx::Reference<vxGeom::CompactMesh> getFullTessellation(double spacing, bool bisect) const;
    vx::Reference<vxGeom::CompactMesh> getFullTessellation(double spacing, bool bisect,
                                                           vxUtil::Progress& progress) const;

    /// Sub-packet 1 the attribute's output; sub-packet 2 the suppress flag
    /// and a sub-packet with iso and resolution. Reading checks them: an iso
    /// or resolution that is not finite and positive fails the read.
    void writePF(akPF::WriteInterface& wi) const;
    void readPF(akPF::ReadInterface& ri);
    /// After the whole file was read: binds the skeleton and computes the
    /// mesh, suppressed or not. A resolution so fine that the body's fields
    /// would hold more than a fixed budget of samples is coarsened first.
    void preparePF();

    void onTransact(akTXN::Serializer& s) override;
    void onTxnModified() override;
    Attribute* onClone(Creator& creator, CloneInfo& info) const override;
    void onModified(const Modification& modification) override;
    void onSiblingModified(const Modification& modification) override;
    void onSiblingTxnModified(const Attribute* attribute) override;

private:
    class TessImpl;
    class TessTask;

    ImpTessellation(Creator& creator, akDMD::Object* owner);
    ImpTessellation(Creator& creator, CloneInfo& info);
    void bindSkeleton();
    void onRespondToSibling(const Modification& modification);
    void onRespondToSelf(const Modification& modification);
    /// Transacts the attribute and stores the cache's resolution, sending a
    /// SelfMod.
    void storeResolution(bool computed);

    std::unique_ptr<TessImpl> mImpl;
    float mFieldIso;
    float mFieldRes;
    bool mSupressed = false;
};

}  // namespace akDMD
