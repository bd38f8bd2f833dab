/*
 * Keeps a tool's name, its function table and the properties it publishes behind one private
 * struct. clone and cloneUnTxd differ only in the kind of handle they ask the source for; both end
 * in publish, which points the holder at the handle and files it for properties().
 */
#include "Framework/UI/akUITool.h"

#include "Framework/Support/Properties/akSupportPropertySet.h"
#include "Framework/Support/Properties/akSupportPropertyT.h"
#include "Framework/Support/akSupportCallInfo.h"
#include "Framework/UI/akUIFunctionTable.h"
#include "Framework/UI/akUIInterfaceTxnManager.h"
#include "Framework/UI/akUIPropertyBar.h"

namespace akUI {

struct Tool::ToolImpl {
    explicit ToolImpl(const vxString::CString& name) : name(name) {}

    vxString::CString name;
    std::unique_ptr<FunctionTable> functionTable;
    PropertyMap properties;
};

Tool::Tool(const vxString::CString& name) : akTXN::Object(&interfaceTxnManager()), mImpl(new ToolImpl(name)) {}

Tool::~Tool()
{
    // The bar is looked up in the call info in force when the tool is deleted; with none there,
    // nothing is removed.
    if (PropertyBar* bar = akSupport::ci().get<PropertyBar>())
        bar->remove();
}

const vxString::CString& Tool::getName() const
{
    return mImpl->name;
}

vx::Reference<akSupport::Property> Tool::findSessionProperty(const vxString::CString& prop) const
{
    akSupport::PropertySet* session = akSupport::ci().get<akSupport::PropertySet>();
    if (!session)
        return {};
    // For a tool named "brush" and the property "size" this looks up "ak.tools.brush.size".
    return session->find(vxString::CString("ak.tools.") + mImpl->name + "." + prop);
}

const Tool::PropertyMap& Tool::properties() const
{
    return mImpl->properties;
}

FunctionTable& Tool::functionTable()
{
    if (!mImpl->functionTable)
        mImpl->functionTable = std::make_unique<FunctionTable>();
    return *mImpl->functionTable;
}

void Tool::clone(akSupport::PropertyTBase& holder, vx::Reference<const akSupport::Property> source)
{
    publish(holder, source->cloneTxd(*txnManager()));
}

void Tool::cloneUnTxd(akSupport::PropertyTBase& holder, vx::Reference<const akSupport::Property> source)
{
    publish(holder, source->cloneUnTxd());
}

void Tool::publish(akSupport::PropertyTBase& holder, vx::Reference<akSupport::Property> handle)
{
    holder.reset(handle);
    // Publishing a second handle of the same name replaces the first in the map; a holder set
    // earlier is not touched.
    mImpl->properties[handle->name()] = handle;
}

void Tool::onTxnDestroyed()
{
    mImpl->properties.clear();
    akTXN::Object::onTxnDestroyed();
}

}  // namespace akUI
