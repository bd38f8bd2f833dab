// akUI::Tool, the base of every interactive mode of the editor.
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Components/Base/Root/vxSTL/vxMap.h"
#include "Components/Base/String/vxStringCString.h"
#include "Framework/Support/Properties/akSupportProperty.h"
#include "Framework/Transaction/akTXNObject.h"

#include <memory>

namespace akSupport {
class PropertyTBase;
}

namespace akUI {

class FunctionTable;

/// Exists only while it is its document's current tool: made by its
/// ToolInfo when its name is invoked, destroyed transactionally when another
/// tool is invoked. Made in the user-interface transaction manager
/// (interfaceTxnManager). Its session properties are the application's
/// properties "ak.tools.<name>.<property>"; those it publishes (clone,
/// cloneUnTxd) are the document's current properties. When it goes it
/// removes the document's property bar. Main thread only.
class Tool : public akTXN::Object {
public:
    /// By full dotted name.
    using PropertyMap = vx::map<vxString::CString, vx::Reference<akSupport::Property>>;

    explicit Tool(const vxString::CString& name);
    ~Tool() override;

    const vxString::CString& getName() const;
    /// The session property "ak.tools." + name + "." + prop, or null.
    vx::Reference<akSupport::Property> findSessionProperty(const vxString::CString& prop) const;
    const PropertyMap& properties() const;
    /// Made empty on the first request.
    FunctionTable& functionTable();

    /// Publishes a transacted handle on the source's value under the
    /// source's name and points `holder` at it; a change through the handle
    /// is a change of the user-interface manager.
    void clone(akSupport::PropertyTBase& holder, vx::Reference<const akSupport::Property> source);
    /// The same with an untransacted handle sharing the source's value.
    void cloneUnTxd(akSupport::PropertyTBase& holder, vx::Reference<const akSupport::Property> source);

    /// Lets the published properties go.
    void onTxnDestroyed() override;

private:
    void publish(akSupport::PropertyTBase& holder, vx::Reference<akSupport::Property> handle);

    struct ToolImpl;
    std::unique_ptr<ToolImpl> mImpl;
};

}  // namespace akUI
