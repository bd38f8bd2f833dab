/*
 * Resets the document's figure in one of two ways. One action empties the first skeleton, or adds
 * a new one, and builds the default figure from the two tables below; the other deletes the
 * skeleton's object, adds a new one with the blank figure and then sets the camera. Edits to a
 * skeleton or the camera are made between constructing a modification and calling its send(), and
 * one modification is sent before the next is opened.
 */
#include "Modules/Implicit/ui/tools/akUISkeletonActions.h"

#include "Components/Base/Linear/impl/vxLinear.h"
#include "Components/Base/Linear/vxLinearAffineMatrix.h"
#include "Framework/DataModel/defn/Attributes/akDMDCamera.h"
#include "Framework/DataModel/defn/akDMDDocument.h"
#include "Framework/DataModel/defn/akDMDTypedMod.h"
#include "Framework/Support/akSupportCallInfo.h"
#include "Modules/Implicit/dataModel/defn/akDMDImpClass.h"
#include "Modules/Skeleton/dataModel/alg/edit/akDMASkelEdit.h"
#include "Modules/Skeleton/dataModel/defn/akDMDSkeleton.h"
#include "Modules/Skeleton/dataModel/defn/akDMDSkeletonMod.h"

namespace akUI {

namespace {

// The default figure's joints, as stored before the figure is scaled by
// 1.4: the slot each fills and whether it is fixed on the symmetry plane.
struct DefaultJoint {
    int slot;
    double x, y, z;
    bool onPlane;
};
// Slot numbers only tie this table to the limb table; they may have gaps but must be unique and
// below kDefaultSlots. The nine joints fixed on the plane have x = 0 and no mirror twin, so 22
// joints and 13 twins make 35.
constexpr DefaultJoint kDefaultJoints[] = {
    {1, 6.83614, -17.1157, -57.4739, false},  {2, 13.0639, -18.2037, 6.61054, false},
    {3, 13.0639, -3.75706, 7.29288, false},   {4, 2.75042, -5.0767, 37.9791, false},
    {5, 15.9592, -22.9782, 10.9836, false},   {10, 0, 61.5715, 12.1073, true},
    {11, 6.83614, 0, -13.9682, false},        {12, 0, 59.1488, -11.2631, true},
    {13, 16.2529, -26.32, 4.04491, false},    {14, -0.172863, -11.1654, 31.7194, false},
    {16, 0, 49.0978, -20.7133, true},         {17, 0, 1.1, -7.26148, true},
    {18, 6.83614, 0.653585, -52.0524, false}, {19, 13.3194, 1.53868, 27.0681, false},
    {20, 11.7286, -22.452, 0.774375, false},  {26, 0, 1.58073, 25.4353, true},
    {28, 0, 37.7249, -22.2239, true},         {29, 0, 23.35, -18.7036, true},
    {30, 0, 64.8675, -1.77728, true},         {32, 0, 55.1539, 23.4296, true},
    {33, -3.16969, -5.0767, 41.3436, false},  {34, 6.83614, -14.7183, -33.2659, false},
};
// The highest slot in use is 34. Slots without a joint stay null in fillDefaultFigure, so no limb
// may name one.
constexpr int kDefaultSlots = 40;

// The default figure's limbs: the slots of the two ends and the strength at each.
struct DefaultLimb {
    int slotA, slotB;
    float strengthA, strengthB;
};
// The 21 limbs join the 22 joints into a single tree without loops. Strengths belong to the ends
// in order, so in the limb from 26 to 17 the strength 14.70224 is at joint 17; they are not scaled
// by 1.4.
constexpr DefaultLimb kDefaultLimbs[] = {
    {11, 34, 12.5915575f, 4.3679996f}, {10, 32, 2.8596678f, 2.8596678f}, {17, 29, 3.48593f, 2.8596678f},
    {26, 4, 4.3679996f, 4.3679996f},   {16, 12, 2.8596678f, 2.8596678f}, {2, 5, 4.0039997f, 4.0039997f},
    {26, 19, 4.3679996f, 4.0039997f},  {3, 2, 4.0039997f, 4.0039997f},   {29, 28, 2.8596678f, 2.8596678f},
    {28, 16, 2.8596678f, 2.8596678f},  {12, 30, 2.8596678f, 2.8596678f}, {17, 11, 5.824f, 4.3679996f},
    {26, 17, 6.5519996f, 14.70224f},   {34, 18, 4.3679996f, 4.3679996f}, {18, 1, 4.3679996f, 4.3679996f},
    {2, 20, 4.0039997f, 4.0039997f},   {30, 10, 2.8596678f, 2.8596678f}, {4, 33, 4.3679996f, 4.3679996f},
    {19, 3, 4.0039997f, 4.0039997f},   {2, 13, 4.0039997f, 4.0039997f},  {4, 14, 6.151138f, 4.3679996f},
};

// Valid only while the call info holds a document, since the pointer is dereferenced at once.
akDMD::Document& actionDocument()
{
    return *akSupport::ci().get<akDMD::Document>();
}

// A new skeleton object, added to the document; its skeleton.
akDMD::Skeleton* addNewSkeleton(akDMD::Document& document)
{
    akDMD::Skeleton* skeleton = akDMD::createImpSkeleton();
    document.addObject(skeleton->owner());
    return skeleton;
}

void fillDefaultFigure(akDMD::Skeleton* skeleton)
{
    const vxLinear::AffineMatrix scale(1.4);
    akDMD::Skeleton::Vertex* slots[kDefaultSlots] = {};
    // Joints come first because the limbs look up their ends in the filled slots. Scaling takes
    // joint 10 from (0, 61.5715, 12.1073) to about (0, 86.2, 16.95), so a joint on the plane stays
    // on it.
    for (const DefaultJoint& joint : kDefaultJoints) {
        akDMD::Skeleton::Vertex* vertex = skeleton->addVertex();
        slots[joint.slot] = vertex;
        skeleton->setPosition(vertex, vxLinear::Point(joint.x, joint.y, joint.z) * scale);
        if (joint.onPlane)
            skeleton->fixOnPlane(vertex);
    }
    for (const DefaultLimb& limb : kDefaultLimbs)
        skeleton->addSegment(slots[limb.slotA], slots[limb.slotB], limb.strengthA, limb.strengthB);
}

}  // namespace

vxString::CString createSkeletonAction(const vxString::CString&)
{
    akDMD::Skeleton* skeleton = akDMD::findSkeleton();
    if (skeleton) {
        // Clearing is a modification of its own, sent before the one that builds the new figure is
        // opened.
        akDMD::SkeletonMod clearing(skeleton, true);
        skeleton->clear();
        clearing.send();
    } else {
        skeleton = addNewSkeleton(actionDocument());
    }
    akDMD::SkeletonMod modification(skeleton, true);
    fillDefaultFigure(skeleton);
    modification.send();
    return {};
}

vxString::CString clearSkeletonAction(const vxString::CString&)
{
    akDMD::Document& document = actionDocument();
    // The old object goes before the new one is added, so the document does not hold both at once.
    if (akDMD::Skeleton* old = akDMD::findSkeleton())
        document.deleteObject(old->owner());
    akDMD::Skeleton* skeleton = addNewSkeleton(document);
    {
        akDMD::SkeletonMod modification(skeleton, true);
        akDMA::skelCreateBlank(skeleton);
        modification.send();
    }

    akDMD::Camera* camera = akSupport::ci().get<akDMD::Camera>();
    // Starts from the identity. Rotation and translation do not commute, so the order of these two
    // calls is part of the camera's pose.
    vxLinear::AffineMatrix worldToEye(1.0);
    worldToEye.rotateX(vxLinear::toRadians(-90));
    worldToEye.translate(1.0, 65.0, 1.0);
    akDMD::TypedMod<akDMD::Camera> modification(camera);
    camera->setWorldToEye(worldToEye);
    modification.send();
    return {};
}

}  // namespace akUI
