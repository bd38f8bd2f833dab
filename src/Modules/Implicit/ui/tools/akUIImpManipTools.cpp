/*
 * Gives four tools one implementation that differs only in the manipulator's kind, the function
 * that makes it and the hint shown. The template's constructor stores the new manipulator and then
 * connects its signals to the base class, which handles them from there on.
 */
#include "Modules/Implicit/ui/tools/akUIImpManipTools.h"

#include "Framework/Manipulators/implicit/akMNPImpFieldManip.h"
#include "Framework/Manipulators/implicit/akMNPImpScaleManip.h"
#include "Framework/Manipulators/skeleton/akMNPSkelRotateManip.h"
#include "Framework/Manipulators/skeleton/akMNPSkelTranslateManip.h"
#include "Framework/Transaction/IO/akTXNSerializer.h"

namespace akUI {

namespace {

// The template expects a plain function that returns a reference; this wraps the constructor to
// fit, where the other three kinds pass their own create.
vx::Reference<akMNP::SkelTranslateManip> makeTranslateManip()
{
    return vx::Reference<akMNP::SkelTranslateManip>(new akMNP::SkelTranslateManip);
}

}  // namespace

template <class M>
ImpManipTool<M>::ImpManipTool(const vxString::CString& name, vx::Reference<M> (*make)(), const char* hint)
    : ImpToolBase(name)
{
    mSkeleton = akDMD::findSkeleton();
    mManip = make();
    connectToManip(mManip.get());
    showMessage(hint);
}

template <class M>
ImpManipTool<M>::~ImpManipTool() = default;

template <class M>
void ImpManipTool<M>::onTransact(akTXN::Serializer& s)
{
    s.doStart(this, nullptr);
    ImpToolBase::onTransact(s);
    s.member(mSkeleton);
    s.member(mManip);
    s.doEnd(this);
}

// The template's bodies are visible only here, so these lines emit them for the other sources that
// include the header. A further kind of manipulator belongs in this list too.
template class ImpManipTool<akMNP::SkelTranslateManip>;
template class ImpManipTool<akMNP::SkelRotateManip>;
template class ImpManipTool<akMNP::ImpScaleManip>;
template class ImpManipTool<akMNP::ImpFieldManip>;

ImpMoveTool::ImpMoveTool(const vxString::CString& name)
    : ImpManipTool(name, &makeTranslateManip,
                   "Touch and drag any joint to adjust its position or any connecting line to move entire limbs.")
{
}

ImpRotateTool::ImpRotateTool(const vxString::CString& name)
    : ImpManipTool(name, &akMNP::SkelRotateManip::create,
                   "Tap a joint to select it, then adjust the manipulator to pose limbs.")
{
}

ImpScaleTool::ImpScaleTool(const vxString::CString& name)
    : ImpManipTool(name, &akMNP::ImpScaleManip::create, "Touch and drag any joint to scale limbs up and down.")
{
}

ImpShapeTool::ImpShapeTool(const vxString::CString& name)
    : ImpManipTool(name, &akMNP::ImpFieldManip::create, "Touch and drag shaping rings to adjust thickness.")
{
}

}  // namespace akUI
