// akUI::Tools, a document's current tool, and akUI::invokeTool, the
// document's tool switch.
#pragma once

#include "Components/Base/RuntimeBinding/vxRTBSignal.h"
#include "Framework/Transaction/akTXNObject.h"
#include "Framework/UI/akUITool.h"

namespace akUI {

class FunctionTable;
class ToolSet;

/// One per document, made in the user-interface transaction manager
/// (interfaceTxnManager) over the application's tool set. It holds at most
/// one tool; switching destroys the old tool before the new one is made, so
/// two tools never exist at once. The current tool is its one transacted
/// member. Main thread only.
class Tools : public akTXN::Object {
public:
    /// A new object with no current tool; the tool set outlives it.
    static Tools* create(const ToolSet& toolSet);

    bool isTool(const vxString::CString& name) const;
    bool isAction(const vxString::CString& name) const;

    /// Destroys the current tool, then makes the named tool current; a name
    /// that is no tool leaves no tool current.
    void invokeTool(const vxString::CString& name);
    /// Runs an action (the caller checked the name): the current tool goes,
    /// the action runs, and the tool it names, or else a new instance of the
    /// one that was current, is started.
    void invokeAction(const vxString::CString& name);
    /// Destroys the current tool, if any; sends nothing.
    void clearCurrent();

    /// Empty when no tool is current.
    vxString::CString getCurrent() const;
    /// Null when no tool is current.
    FunctionTable* getCurrentFunctionTable();
    /// Empty when no tool is current.
    const Tool::PropertyMap& getCurrentProperties() const;

    void onTransact(akTXN::Serializer& s) override;
    /// An undo brought an earlier tool back.
    void onTxnModified() override;
    void onTxnDestroyed() override;

    /// The current tool was replaced or restored.
    vxRTB::SignalArg<Tools&> sigToolChanged;
    /// A tool was started; also around actions.
    vxRTB::SignalVoid sigUpdate;

private:
    explicit Tools(const ToolSet& toolSet);
    void start(const vxString::CString& name);
    void destroyCurrent();

    const ToolSet* mToolSet;
    Tool* mCurrent = nullptr;
};

/// The document's tool switch: runs the action of that name, or else makes
/// the named tool current between the undo manager's tool hooks (the old
/// tool is gone before the hooks close its session). A name that is neither
/// changes nothing.
void invokeTool(Tools& tools, const vxString::CString& name);

}  // namespace akUI
