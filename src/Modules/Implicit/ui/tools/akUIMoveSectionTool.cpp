/*
 * Puts a draggable handle on the joints of the document's first skeleton and moves either one
 * joint or a rigid section of joints with it. The constructor makes the handles and connects their
 * signals; the start of a drag then selects the joint and takes its section as offsets, and the
 * drag and the two arrows both place joints from those offsets. Dragging leaves the offsets alone,
 * while turning rewrites them, so successive turns and drags build on one another.
 */
#include "Modules/Implicit/ui/tools/akUIMoveSectionTool.h"

#include "Components/Base/Linear/vxLinearAffineMatrix.h"
#include "Components/Base/Linear/vxLinearLine.h"
#include "Components/Base/Linear/vxLinearPlane.h"
#include "Components/Base/RuntimeBinding/vxRTBFunction.h"
#include "Framework/DataModel/gui/Projectors/akDMGPlaneProjector.h"
#include "Framework/DataModel/gui/akDMGModelingPlanes.h"
#include "Framework/DataModel/gui/selection/akDMGSelectionSet.h"
#include "Framework/Manipulators/common/akMNPButtonManip.h"
#include "Framework/Manipulators/common/akMNPPointManip.h"
#include "Framework/Manipulators/common/akMNPSelectionManip.h"
#include "Framework/Support/akSupportCallInfo.h"
#include "Framework/Transaction/IO/akTXNSerializer.h"
#include "Framework/UI/akUIHostFunctions.h"
#include "Modules/Skeleton/dataModel/defn/akDMDSkeletonMod.h"

namespace akUI {

namespace {

constexpr const char* kSectionHandleImage = "MNP/PointManip_large";
constexpr const char* kSectionSelectedImage = "MNP/PointManip_large_selected";

}  // namespace

MoveSectionTool::MoveSectionTool() : Tool("ImpMoveSection")
{
    mSelection = createSelectionManip();
    // It never claims an interaction: the handles take the touches.
    mSelection->setInteractionPolicy(akMNP::SelectionManip::Never);
    akSupport::ci().get<akDMG::SelectionSet>()->clear();
    transact();

    // Without a skeleton no handle is made and no signal connected, so the handlers below, which
    // use mSkeleton untested, are not reached through one.
    mSkeleton = akDMD::findSkeleton();
    if (!mSkeleton)
        return;
    using Handler =
        vxRTB::Function2ArgsMember<const akEV::MouseEvent&, vx::Reference<akMNP::PointManip>, MoveSectionTool>;
    vx::vector<Vertex*> vertices;
    mSkeleton->vertices(vertices);
    for (Vertex* vertex : vertices) {
        vx::Reference<akMNP::PointManip> handle = akMNP::PointManip::create(
            mSkeleton->position(vertex), akDMG::SupportingPlaneProjector::create(), kSectionHandleImage, false);
        if (!handle)
            continue;
        // Numbering starts at 1, so the 0 that operator[] yields for an unknown handle names no
        // joint. A joint without a handle uses up no number: if the second joint gets none, the
        // third takes index 2.
        const int index = int(mHandleIndices.size()) + 1;
        mHandleVertices[index] = vertex;
        mHandleIndices[handle] = index;
        // The last handle made stays current, but without a section or the selected image.
        // Dragging it first therefore moves its joint alone.
        mCurrent = handle;
        handle->sigBeforeModificationStart.addCallback(new Handler(this, &MoveSectionTool::onBeforeModificationStart),
                                                       mSignalClient);
        handle->sigModified.addCallback(new Handler(this, &MoveSectionTool::onPointModified), mSignalClient);
    }
}

MoveSectionTool::~MoveSectionTool() = default;

// Looks up joint to index, then index to handle, by scanning both maps, because each is keyed the
// other way round.
akMNP::PointManip* MoveSectionTool::handleOf(const Vertex* vertex) const
{
    for (const auto& [index, joint] : mHandleVertices) {
        if (joint != vertex)
            continue;
        for (const auto& [handle, handleIndex] : mHandleIndices)
            if (handleIndex == index)
                return handle.get();
    }
    return nullptr;
}

void MoveSectionTool::onBeforeModificationStart(const akEV::MouseEvent&, vx::Reference<akMNP::PointManip> handle)
{
    // Dragging the current handle again keeps its section, including offsets the arrows have
    // turned.
    if (handle == mCurrent)
        return;
    mPrevious = mCurrent;
    mCurrent = handle;
    Vertex* joint = mHandleVertices[mHandleIndices[handle]];
    takeSection(joint);

    if (mPrevious)
        mPrevious->changeImage(kSectionHandleImage);
    mCurrent->changeImage(kSectionSelectedImage);

    // A joint at a free end has nothing to turn about it. Dropping both references also means the
    // next joint with two or more limbs gets new arrows; between two such joints the existing ones
    // only change their leader.
    if (mSkeleton->numAdjacentSegments(joint) < 2) {
        mIncrement = nullptr;
        mDecrement = nullptr;
        return;
    }
    if (!mIncrement && !mDecrement) {
        mIncrement =
            akMNP::ButtonManip::create("MNP/IncrementArrow", vxLinear::Point::origin, akDMG::kAffordanceCorner);
        mIncrement->setOffset(35, 0);
        mIncrement->sigClicked.addCallback(
            new vxRTB::FunctionVoidMember<MoveSectionTool>(this, &MoveSectionTool::rotateCCW), mSignalClient);
        mDecrement =
            akMNP::ButtonManip::create("MNP/DecrementArrow", vxLinear::Point::origin, akDMG::kAffordanceCorner);
        mDecrement->setOffset(35, -40);
        mDecrement->sigClicked.addCallback(
            new vxRTB::FunctionVoidMember<MoveSectionTool>(this, &MoveSectionTool::rotateCW), mSignalClient);
    }
    mIncrement->setLeader(mCurrent.get());
    mDecrement->setLeader(mCurrent.get());
}

// Walks from the joint along each of its limbs while the joints passed have
// two limbs; a run that ends at a free end (or closes a loop) joins the
// section, one that meets a branching joint does not.
void MoveSectionTool::takeSection(Vertex* joint)
{
    mSection.clear();
    mSkeleton->adjacentSegments(joint, mJointSegments);
    const vxLinear::Point origin = mSkeleton->position(joint);
    for (Segment* first : mJointSegments) {
        // Each limb collects its own run, copied to the section only if the walk ends well. From J
        // through K to a free end L, the run holds J, K and L and all three join; if L has three
        // limbs, nothing of this run is copied. When every run meets a branching joint the section
        // stays empty.
        vx::map<Vertex*, vxLinear::Vector> run;
        run[joint] = vxLinear::Vector(0, 0, 0);
        Vertex* at = joint;
        Segment* along = first;
        for (;;) {
            Vertex* next = mSkeleton->vertexOther(along, at);
            // Without this test the walk would circle a closed loop forever, since every joint
            // passed on it has two limbs.
            const bool closedLoop = run.count(next) != 0;
            if (!closedLoop)
                run[next] = mSkeleton->position(next) - origin;
            const int limbs = mSkeleton->numAdjacentSegments(next);
            if (closedLoop || limbs == 1) {
                for (const auto& [vertex, offset] : run)
                    mSection[vertex] = offset;
                break;
            }
            if (limbs != 2)
                break;
            vx::vector<Segment*> pair;
            mSkeleton->adjacentSegments(next, pair);
            // Of the two limbs at this joint, the walk goes on along the one it did not arrive by.
            along = pair[0] != along ? pair[0] : pair[1];
            at = next;
        }
    }
}

void MoveSectionTool::moveJoint(Vertex* joint, const vxLinear::Point& to)
{
    akDMD::SkeletonMod modification(mSkeleton, true);
    mSkeleton->setPosition(joint, to);
    // A joint the skeleton gained under the tool has no handle to follow.
    if (akMNP::PointManip* handle = handleOf(joint))
        handle->setPosition(to);
    modification.send();
}

void MoveSectionTool::onPointModified(const akEV::MouseEvent&, vx::Reference<akMNP::PointManip>)
{
    transact();
    const vxLinear::Point p = mCurrent->getPosition();
    // A free-end joint moves alone although its section may hold the whole limb, and so does a
    // joint whose section is empty. The dragged handle is already at p, so only the skeleton needs
    // the new position.
    if (mJointSegments.size() < 2 || mSection.empty()) {
        akDMD::SkeletonMod modification(mSkeleton, true);
        mSkeleton->setPosition(mHandleVertices[mHandleIndices[mCurrent]], p);
        modification.send();
        return;
    }
    for (const auto& [joint, offset] : mSection)
        moveJoint(joint, p + offset);
}

void MoveSectionTool::rotate(double angle)
{
    transact();
    if (mSection.empty())
        return;
    const vxLinear::Point p = mCurrent->getPosition();
    const vxLinear::Plane plane = akSupport::ci().get<akDMG::ModelingPlanes>()->getPlane();
    vxLinear::AffineMatrix rotation(1.0);
    // The axis passes through p, so the selected joint, whose offset is zero, stays where it is.
    rotation.rotate(angle, vxLinear::Line(p, plane.mNormal));
    for (auto& [joint, offset] : mSection) {
        moveJoint(joint, (p + offset) * rotation);
        // The offset is read back from the moved joint so that the next turn starts from this one:
        // ten clicks of 0.1 add up to 1 radian. The selected joint keeps its zero offset, which
        // rounding would otherwise disturb.
        if (handleOf(joint) != mCurrent.get())
            offset = mSkeleton->position(joint) - p;
    }
}

void MoveSectionTool::onTransact(akTXN::Serializer& s)
{
    // State that undo must restore has to be listed between doStart and doEnd, after the base
    // class's own.
    s.doStart(this, nullptr);
    Tool::onTransact(s);
    s.member(mSelection);
    s.member(mSkeleton);
    s.member(mPrevious);
    s.member(mCurrent);
    s.member(mHandleIndices);
    s.member(mIncrement);
    s.member(mDecrement);
    s.doEnd(this);
}

}  // namespace akUI
