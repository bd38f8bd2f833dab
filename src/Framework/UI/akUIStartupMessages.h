// The application's start-up broadcasts in which modules register their
// tools and named functions.
#pragma once

#include "Framework/Support/akSupportBroadcaster.h"

namespace akUI {

class FunctionTable;
class ToolSet;

/// Broadcast once at start-up: modules add their tool infos and actions.
class InitializeToolsMsg : public akSupport::Broadcaster::Message {
public:
    explicit InitializeToolsMsg(ToolSet& toolSet) : mToolSet(toolSet) {}
    ToolSet& toolSet() const { return mToolSet; }

private:
    ToolSet& mToolSet;
};

/// Broadcast once at start-up, after the tools: modules add their named
/// functions.
class InitializeFunctionsMsg : public akSupport::Broadcaster::Message {
public:
    explicit InitializeFunctionsMsg(FunctionTable& table) : mTable(table) {}
    FunctionTable& table() const { return mTable; }

private:
    FunctionTable& mTable;
};

}  // namespace akUI
