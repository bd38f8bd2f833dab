// akUI::Elements, a module's per-document services.
#pragma once

#include "Framework/History/akHSTManager.h"

namespace akSupport {
class CallInfo;
}

namespace akUI {

/// Made by the module that answers InitializeElementsMsg and owned by the
/// document: it publishes its services in the document's call information,
/// follows every history update of the document, and withdraws its services
/// before the document deletes it.
class Elements {
public:
    Elements() = default;
    virtual ~Elements();
    Elements(const Elements&) = delete;
    Elements& operator=(const Elements&) = delete;

    virtual void addInterfaces(akSupport::CallInfo& info) = 0;
    virtual void removeInterfaces(akSupport::CallInfo& info);
    virtual void update(akHST::UpdateStatus status) = 0;
};

}  // namespace akUI
