/*
 * Switches the current tool by destroying the old one and making the next through its ToolInfo;
 * destroyCurrent and start both call transact() before they change mCurrent, so that the
 * user-interface manager can roll the change back. The free invokeTool adds the undo manager's
 * hooks around a tool switch, but hands actions to invokeAction without them.
 */
#include "Framework/UI/akUITools.h"

#include "Framework/Support/akSupportCallInfo.h"
#include "Framework/Support/akSupportDebugPrint.h"
#include "Framework/Transaction/IO/akTXNSerializer.h"
#include "Framework/UI/akUIInterfaceTxnManager.h"
#include "Framework/UI/akUIToolInfo.h"
#include "Framework/UI/akUIToolSet.h"
#include "Framework/UI/akUIUndoManager.h"

#include <cassert>

namespace akUI {

using akSupport::DebugPrint;
using akSupport::kDebugTools;

Tools* Tools::create(const ToolSet& toolSet)
{
    return new Tools(toolSet);
}

Tools::Tools(const ToolSet& toolSet) : akTXN::Object(&interfaceTxnManager()), mToolSet(&toolSet) {}

bool Tools::isTool(const vxString::CString& name) const
{
    return mToolSet->tools().find(name) != mToolSet->tools().end();
}

bool Tools::isAction(const vxString::CString& name) const
{
    return mToolSet->actions().find(name) != mToolSet->actions().end();
}

void Tools::destroyCurrent()
{
    transact();
    Tool* old = mCurrent;
    // Emptied before txnDestroy, so that code run by the tool's destruction finds no current tool.
    mCurrent = nullptr;
    old->txnDestroy();
}

void Tools::start(const vxString::CString& name)
{
    auto info = mToolSet->tools().find(name);
    if (info == mToolSet->tools().end())
        return;
    // A name that is no tool has returned by now, so it records no change and sends no signal.
    transact();
    mCurrent = info->second->create();
    sigUpdate.send();
    sigToolChanged.send(*this);
}

void Tools::invokeTool(const vxString::CString& name)
{
    DebugPrint trace("Tools::invokeTool", kDebugTools);
    if (mCurrent)
        destroyCurrent();
    start(name);
    trace("invoke tool %s", getCurrent().asChar());
}

void Tools::invokeAction(const vxString::CString& name)
{
    DebugPrint trace("Tools::invokeAction", kDebugTools);
    trace("invoke action %s", name.asChar());
    auto found = mToolSet->actions().find(name);
    assert(found != mToolSet->actions().end() && "invokeAction of a name that is no action");
    ToolSet::Action action = found->second;
    vxString::CString previous;
    if (mCurrent) {
        // Copied, since getName() refers into the tool that destroyCurrent is about to destroy.
        previous = mCurrent->getName();
        destroyCurrent();
        sigUpdate.send();
    }
    vxString::CString next = action(name);
    sigUpdate.send();
    // With tool "a" current, an action that returns an empty name starts a new "a", and one that
    // returns "b" starts "b"; with no tool current, an empty name starts nothing.
    if (next.isEmpty())
        next = previous;
    if (!next.isEmpty())
        start(next);
}

void Tools::clearCurrent()
{
    if (mCurrent)
        destroyCurrent();
}

vxString::CString Tools::getCurrent() const
{
    return mCurrent ? mCurrent->getName() : vxString::CString();
}

FunctionTable* Tools::getCurrentFunctionTable()
{
    return mCurrent ? &mCurrent->functionTable() : nullptr;
}

const Tool::PropertyMap& Tools::getCurrentProperties() const
{
    // The result is a reference, so the empty map has to outlive the call.
    static const Tool::PropertyMap none;
    return mCurrent ? mCurrent->properties() : none;
}

void Tools::onTransact(akTXN::Serializer& s)
{
    DebugPrint trace("Tools::onTransact", kDebugTools);
    trace("tool transact %s", getCurrent().asChar());
    s.doStart(this, nullptr);
    akTXN::Object::onTransact(s);
    s.member(mCurrent);
    s.doEnd(this);
}

void Tools::onTxnModified()
{
    DebugPrint trace("Tools::onTxnModified", kDebugTools);
    akTXN::Object::onTxnModified();
    trace("reinvoke tool %s", getCurrent().asChar());
    sigToolChanged.send(*this);
}

void Tools::onTxnDestroyed()
{
    DebugPrint trace("Tools::onTxnDestroyed", kDebugTools);
    akTXN::Object::onTxnDestroyed();
    trace("tool destroy %s", getCurrent().asChar());
    clearCurrent();
}

void invokeTool(Tools& tools, const vxString::CString& name)
{
    if (tools.isAction(name)) {
        tools.invokeAction(name);
        return;
    }
    if (!tools.isTool(name))
        return;
    UndoManager* undo = akSupport::ci().get<UndoManager>();
    undo->preInvokeTool();
    // With user-interface undo on, onInvokeTool commits the open transactions and starts new ones.
    // Clearing first puts the old tool's end into the committed pair, and the new tool's start
    // falls into the next.
    tools.clearCurrent();
    undo->onInvokeTool();
    tools.invokeTool(name);
    undo->postInvokeTool();
}

}  // namespace akUI
