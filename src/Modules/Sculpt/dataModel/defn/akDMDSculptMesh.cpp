// Sculpt mesh contents, inside the registry's sub-packet:
//   sub-packet 1: the attribute base sub-packet
//   sub-packet 2: the mesh's packets (written nested, so they come first),
//                 the mesh's reference,
//                 chunk: sub-packet (light rig, rotation),
//                 chunk: sub-packet (background, effect, portrait, border),
//                 chunk: sub-packet (tilt)
#include "Modules/Sculpt/dataModel/defn/akDMDSculptMesh.h"

#include "Components/Base/BasePF/vxStringPF.h"
#include "Components/Base/PacketFile/ioReadContext.h"
#include "Components/Base/PacketFile/ioSubPacketScope.h"
#include "Components/Base/PacketFile/ioWriteContext.h"
#include "Framework/DataModel/defn/PacketFile/akDMDReadInterface.h"
#include "Framework/PacketFile/akPFReadInterface.h"
#include "Framework/PacketFile/akPFWriteInterface.h"
#include "Framework/Transaction/IO/akTXNIOTypes.h"
#include "Framework/Transaction/IO/akTXNSerializer.h"
#include "Modules/Sculpt/dataModel/defn/packetFile/akDMDSculptPacketFile.h"
#include "Modules/Sculpt/geom/packetFile/akSCPPacketFile.h"

#include <cassert>

namespace akDMD {

SculptMesh* SculptMesh::create(Creator& creator, akDMD::Object* owner)
{
    return new SculptMesh(creator, owner);
}

SculptMesh::SculptMesh(Creator& creator, akDMD::Object* owner) : Attribute(creator, owner) {}

// Takes over only what Attribute copies from `info`. The mesh and the settings are not carried
// across here, so code that clones a sculpt object has to give the new attribute its own mesh
// through initialize().
SculptMesh::SculptMesh(Creator& creator, CloneInfo& info) : Attribute(creator, info) {}

SculptMesh::SculptMesh(akPF::ReadInterface& ri) : Attribute(ri) {}

// Replaces only the reference. A TypedMod that is already open stays connected to the mesh held
// when it was constructed, so it captures nothing from the new one.
void SculptMesh::initialize(vx::Reference<akSCP::Mesh> mesh)
{
    assert(assertModCount());
    // Comes before the assignment, here and in each setter below, so that the transaction records
    // the old value. After it, undo would bring back the new one.
    transact();
    mMesh = std::move(mesh);
}

// Stores the name without comparing it with the present one and does not touch the open
// modification. The caller marks that with setLightRigModified(), otherwise TypedMod::empty() can
// still report no change.
void SculptMesh::setLightRig(const vxString::CString& name)
{
    assert(assertModCount());
    transact();
    mLightRig = name;
}

void SculptMesh::setLightRigRotation(double rotation)
{
    assert(assertModCount());
    transact();
    mLightRigRotation = rotation;
}

void SculptMesh::setLightRigTilt(double tilt)
{
    assert(assertModCount());
    transact();
    mLightRigTilt = tilt;
}

void SculptMesh::setPhotoroomBackground(const vxString::CString& name)
{
    assert(assertModCount());
    transact();
    mBackground = name;
}

void SculptMesh::setPhotoroomEffect(const vxString::CString& name)
{
    assert(assertModCount());
    transact();
    mEffect = name;
}

void SculptMesh::setFrameIsPortrait(bool portrait)
{
    assert(assertModCount());
    transact();
    mFrameIsPortrait = portrait;
}

void SculptMesh::setFrameHasBorder(bool border)
{
    assert(assertModCount());
    transact();
    mFrameHasBorder = border;
}

// Order, nesting and chunk borders have to match readPF step by step, since the values carry no
// names in the file.
void SculptMesh::writePF(akPF::WriteInterface& wi) const
{
    ioWriteContext& context = wi.getContext();
    akSCP::WriteInterface* sculpt = sculptInterface(wi);
    if (!sculpt) {
        // Without the sculpt packets the mesh's reference would dangle.
        context.setError(ioContextError);
        return;
    }

    {
        // The braces end the base's sub-packet before the second one starts. Without them the mesh
        // data would be nested inside it and readPF would look for it in the wrong place.
        ioSubPacketScope sub(context);
        Attribute::writePF(wi);
    }

    ioSubPacketScope sub(context);
    // The mesh's packets go out before the reference to it, because readPF looks for the mesh
    // among those already read. Without a mesh a null reference is written, which readPF refuses,
    // so initialize() has to come before saving.
    if (mMesh)
        sculpt->writeMesh(mMesh.get());
    context.writeReference(mMesh.get(), false);
    context.startChunk();
    {
        ioSubPacketScope inner(context);
        vxString::writeCString(context, mLightRig);
        context.writeDouble(mLightRigRotation);
    }
    context.startChunk();
    {
        ioSubPacketScope inner(context);
        vxString::writeCString(context, mBackground);
        vxString::writeCString(context, mEffect);
        context.writeBool(mFrameIsPortrait);
        context.writeBool(mFrameHasBorder);
    }
    // Tilt has a chunk of its own instead of standing beside the rotation. Moving it into the
    // first chunk would change the layout that readPF expects of files already written.
    context.startChunk();
    {
        ioSubPacketScope inner(context);
        context.writeDouble(mLightRigTilt);
    }
}

// Takes the mesh from the list kept by the sculpt reader, then the settings chunk by chunk.
// Failures are reported through `dri`, which is why it is tested before `sculpt`.
void SculptMesh::readPF(akPF::ReadInterface& ri)
{
    ioReadContext& context = ri.getContext();
    ReadInterface* dri = ReadInterface::require(ri);
    const auto* sculpt = ri.findModuleInterface<SculptReadInterface>();
    if (!dri)
        return;
    if (!sculpt) {
        dri->fail("a sculpt mesh is read without the sculpt packets registered");
        return;
    }

    {
        ioSubPacketScope sub(context);
        Attribute::readPF(ri);
    }

    ioSubPacketScope sub(context);
    // The mesh's packets precede this one, so its reference resolves at once;
    // it must name a mesh, not any other thing of the file. A sculpt object
    // is drawn, boxed, sculpted and exported through its mesh: one without
    // is a broken file, not a document to open.
    const void* named = context.readReferenceUsage();
    // The reference arrives as an untyped pointer, so it is only compared by address and never
    // cast. Taking the list's own vx::Reference ensures that the object is a mesh and shares its
    // ownership with the reader.
    for (const vx::Reference<akSCP::Mesh>& mesh : sculpt->reader().meshes)
        if (named && mesh.get() == named)
            mMesh = mesh;
    // Reported only while the context is still sound, so an earlier read error is not covered by
    // this one. A non-null `named` means the file refers to something that is not in the mesh
    // list; null means it refers to nothing.
    if (!mMesh && context.getStatus() == ioContextOk)
        dri->fail(named ? "a sculpt mesh attribute names no sculpt mesh read before it"
                        : "a sculpt mesh attribute without its mesh");
    // Each chunk is tested before it is read. A file with only the first two chunks gives the rig,
    // rotation, background, effect and frame flags, while mLightRigTilt stays at 0.0.
    context.nextChunk();
    if (context.isValidChunk()) {
        ioSubPacketScope inner(context);
        vxString::readCString(context, mLightRig);
        mLightRigRotation = context.readDouble();
    }
    context.nextChunk();
    if (context.isValidChunk()) {
        ioSubPacketScope inner(context);
        vxString::readCString(context, mBackground);
        vxString::readCString(context, mEffect);
        mFrameIsPortrait = context.readBool();
        mFrameHasBorder = context.readBool();
    }
    context.nextChunk();
    if (context.isValidChunk()) {
        ioSubPacketScope inner(context);
        mLightRigTilt = context.readDouble();
    }
}

// A field has to be listed here to follow undo and redo, so a new setting needs its own line. For
// the mesh only the reference is recorded, not its contents.
void SculptMesh::onTransact(akTXN::Serializer& s)
{
    s.doStart(this, nullptr);
    Attribute::onTransact(s);
    s.member(mMesh);
    s.member(mLightRig);
    s.member(mLightRigTilt);
    s.member(mLightRigRotation);
    s.member(mBackground);
    s.member(mEffect);
    s.member(mFrameIsPortrait);
    s.member(mFrameHasBorder);
    s.doEnd(this);
}

Attribute* SculptMesh::onClone(Creator& creator, CloneInfo& info) const
{
    return new SculptMesh(creator, info);
}

// Brings the attribute into the transaction even when no setter ran, as when the modification only
// carries a change of the mesh.
void SculptMesh::onModified(const Modification&)
{
    transact();
}

// Connects to the mesh that the attribute holds at this moment, so the modification has to be
// opened before the mesh changes it should capture. With no mesh mConnection stays null and
// nothing is captured.
TypedMod<SculptMesh>::TypedMod(SculptMesh* attribute) : Modification(attribute)
{
    if (const vx::Reference<akSCP::Mesh>& mesh = attribute->mesh())
        mConnection = mesh->mSigModified.addCallback(
            new vxRTB::FunctionArgMember<const akSCP::Modification&, TypedMod>(this, &TypedMod::onMeshModified),
            mSignalClient);
}

bool TypedMod<SculptMesh>::empty() const
{
    return mCaptured.empty() && !mLightRigModified;
}

// Copies the modification first, then cuts the connection, so of three changes sent while this is
// open only the first is kept. Clearing the pointer avoids keeping one to a destroyed connection.
void TypedMod<SculptMesh>::onMeshModified(const akSCP::Modification& modification)
{
    mCaptured = modification;
    mConnection->destroy();
    mConnection = nullptr;
}

}  // namespace akDMD
