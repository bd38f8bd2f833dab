// A log of the notices that properties send, shared by the property tests.
#pragma once

#include "Framework/Support/Properties/akSupportProperty.h"

#include <memory>
#include <string>
#include <vector>

namespace proptest {

/// Records "<label> <kind>" for each sigModified notice and "<label> txn" for
/// each sigTxnModified notice of the properties it watches.
class NoticeLog {
public:
    void watch(const vx::Reference<akSupport::Property>& property, const std::string& label)
    {
        auto* w = new Watcher{this, label, {}};
        mWatchers.emplace_back(w);
        property->sigModified.addCallback(
            new vxRTB::Function2ArgsMember<vx::Reference<const akSupport::Property>, akSupport::PropertyModType,
                                           Watcher>(w, &Watcher::onModified),
            w->client);
        if (auto* sig = property->getSigTxnModified())
            sig->addCallback(
                new vxRTB::FunctionArgMember<vx::Reference<const akSupport::Property>, Watcher>(w, &Watcher::onTxn),
                w->client);
    }

    std::vector<std::string> take()
    {
        std::vector<std::string> taken;
        taken.swap(mEntries);
        return taken;
    }

private:
    struct Watcher {
        NoticeLog* log;
        std::string label;
        vxRTB::SignalClient client;

        void onModified(vx::Reference<const akSupport::Property>, akSupport::PropertyModType kind)
        {
            static const char* const names[] = {"start", "perform", "end", "complete"};
            log->mEntries.push_back(label + " " + names[kind]);
        }
        void onTxn(vx::Reference<const akSupport::Property>) { log->mEntries.push_back(label + " txn"); }
    };

    std::vector<std::unique_ptr<Watcher>> mWatchers;
    std::vector<std::string> mEntries;
};

}  // namespace proptest
