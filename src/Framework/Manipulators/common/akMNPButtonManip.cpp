/*
 * Draws an icon and turns a mouse button release into sigClicked. The anchor is chosen afresh at
 * each draw: the leader's position while there is one, the button's own otherwise. setLeader
 * subscribes to the leader's signals, whose handlers request a redraw or drop the raw pointer
 * before it can dangle. Leader, offsets and position are transacted; the image is not, and gets
 * its state, place and offset from onDraw.
 */
#include "Framework/Manipulators/common/akMNPButtonManip.h"

#include "Components/Base/RuntimeBinding/vxRTBFunction.h"
#include "Framework/Events/akEVMouseEvent.h"
#include "Framework/Graphics/akGRDraw.h"
#include "Framework/Manipulators/common/akMNPPointManip.h"
#include "Framework/Transaction/IO/akTXNIOTypes.h"
#include "Framework/Transaction/IO/akTXNSerializer.h"

namespace akMNP {

vx::Reference<ButtonManip> ButtonManip::create(const vxString::CString& imageName, const vxLinear::Point& position,
                                               akDMG::AffordanceAlignment alignment)
{
    return vx::Reference<ButtonManip>(new ButtonManip(imageName, position, alignment));
}

ButtonManip::ButtonManip(const vxString::CString& imageName, const vxLinear::Point& position,
                         akDMG::AffordanceAlignment alignment)
    : mImage(new akDMG::ImageAtPoint(imageName, alignment)), mPosition(position)
{
}

void ButtonManip::setOffset(int x, int y)
{
    transact();
    mOffsetX = x;
    mOffsetY = y;
}

void ButtonManip::setLeader(PointManip* leader)
{
    transact();
    // The old leader's callbacks go first, so a replaced leader no longer calls in here. Passing
    // null stops after this step, with nothing newly connected.
    if (mLeader) {
        mLeader->sigDestroyed.disconnectInstance(this);
        mLeader->sigModified.disconnectInstance(this);
    }
    mLeader = leader;
    if (!mLeader)
        return;
    mLeader->sigDestroyed.addCallback(
        new vxRTB::FunctionArgMember<Manipulator*, ButtonManip>(this, &ButtonManip::onLeaderDestroyed),
        txnConnections());
    mLeader->sigModified.addCallback(
        new vxRTB::Function2ArgsMember<const akEV::MouseEvent&, vx::Reference<PointManip>, ButtonManip>(
            this, &ButtonManip::onLeaderMoved),
        txnConnections());
}

void ButtonManip::onLeaderDestroyed(Manipulator* manipulator)
{
    transact();
    if (manipulator != mLeader)
        return;
    // mPosition was not updated while following, so the button returns to the place it was created
    // at.
    mLeader = nullptr;
    redraw();
}

void ButtonManip::onLeaderMoved(const akEV::MouseEvent&, vx::Reference<PointManip> point)
{
    if (point.get() == mLeader)
        redraw();
}

void ButtonManip::onTransact(akTXN::Serializer& s)
{
    s.doStart(this, nullptr);
    Manipulator::onTransact(s);
    s.member(mLeader);
    s.member(mOffsetX);
    s.member(mOffsetY);
    s.member(mPosition);
    s.doEnd(this);
}

void ButtonManip::onMouseEvent(akEV::InteractionType, const akEV::MouseEvent& event)
{
    if (event.getType() == akEV::EventType::MouseButtonRelease)
        sigClicked.send();
}

void ButtonManip::onDraw(akGR::DrawContext& context)
{
    akGR::Draw draw(context, static_cast<Manipulator*>(this), true);
    mImage->setState(affordanceState());
    // Nothing is cached from the leader, which is why its move handler only has to ask for a
    // redraw.
    mImage->setWorldPosition(mLeader ? mLeader->getPosition() : mPosition);
    mImage->setScreenOffset(mOffsetX, mOffsetY);
    mImage->draw(draw);
}

}  // namespace akMNP
