// akDMD::SculptMesh, the attribute that holds a sculpt object's mesh and its
// photo-room settings, and its modification akDMD::TypedMod<SculptMesh>.
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Components/Base/RuntimeBinding/vxRTBSignal.h"
#include "Components/Base/String/vxStringCString.h"
#include "Framework/DataModel/defn/akDMDAttribute.h"
#include "Framework/DataModel/defn/akDMDTypedMod.h"
#include "Modules/Sculpt/geom/akSCPMesh.h"
#include "Modules/Sculpt/geom/akSCPModification.h"

namespace akDMD {

/// The mesh changes through its own transactions and signal; the attribute
/// records only which mesh it holds and the render room's settings, which
/// it keeps and stores without interpreting them. Every setter needs an open
/// TypedMod<SculptMesh>.
class SculptMesh : public Attribute {
public:
    static SculptMesh* create(Creator& creator, akDMD::Object* owner);
    explicit SculptMesh(akPF::ReadInterface& ri);

    /// Holds `mesh` in place of any previous one.
    void initialize(vx::Reference<akSCP::Mesh> mesh);
    /// Null until initialised or read.
    const vx::Reference<akSCP::Mesh>& mesh() const { return mMesh; }

    const vxString::CString& lightRig() const { return mLightRig; }
    double lightRigRotation() const { return mLightRigRotation; }
    double lightRigTilt() const { return mLightRigTilt; }
    const vxString::CString& photoroomBackground() const { return mBackground; }
    const vxString::CString& photoroomEffect() const { return mEffect; }
    bool frameIsPortrait() const { return mFrameIsPortrait; }
    bool frameHasBorder() const { return mFrameHasBorder; }

    void setLightRig(const vxString::CString& name);
    void setLightRigRotation(double rotation);
    void setLightRigTilt(double tilt);
    void setPhotoroomBackground(const vxString::CString& name);
    void setPhotoroomEffect(const vxString::CString& name);
    void setFrameIsPortrait(bool portrait);
    void setFrameHasBorder(bool border);

    /// Sub-packet 1 the attribute's output; sub-packet 2 the mesh's packets
    /// and reference, then three chunks: light rig and rotation; background,
    /// effect and the frame flags; tilt. Settings of a chunk the file lacks
    /// keep their defaults.
    void writePF(akPF::WriteInterface& wi) const;
    void readPF(akPF::ReadInterface& ri);

    void onTransact(akTXN::Serializer& s) override;
    /// A new attribute without mesh and with the default settings.
    Attribute* onClone(Creator& creator, CloneInfo& info) const override;
    void onModified(const Modification& modification) override;

private:
    SculptMesh(Creator& creator, akDMD::Object* owner);
    SculptMesh(Creator& creator, CloneInfo& info);

    vx::Reference<akSCP::Mesh> mMesh;
    vxString::CString mLightRig;
    double mLightRigRotation = 0.0;
    double mLightRigTilt = 0.0;
    vxString::CString mBackground;
    vxString::CString mEffect;
    bool mFrameIsPortrait = false;
    bool mFrameHasBorder = false;
};

/// Carries the first mesh modification sent while it is open: one per input
/// event of a stroke travels with the document's modification, and listeners
/// that need every stamp listen to the mesh itself. Empty when it captured
/// nothing and the photo-room settings were not marked as changed.
template <>
class TypedMod<SculptMesh> : public Modification {
public:
    explicit TypedMod(SculptMesh* attribute);

    SculptMesh* attribute() const { return static_cast<SculptMesh*>(getAttribute()); }
    bool empty() const override;
    void setLightRigModified() { mLightRigModified = true; }
    const akSCP::Modification& captured() const { return mCaptured; }

private:
    void onMeshModified(const akSCP::Modification& modification);

    vxRTB::SignalClient mSignalClient;
    akSCP::Modification mCaptured;
    vxRTB::Connection* mConnection = nullptr;
    bool mLightRigModified = false;
};

}  // namespace akDMD
