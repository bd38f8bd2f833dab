// akHST::StaticAnalysis, which decides before any call which relations to
// update, with which functions and in which order.
#pragma once

#include "Components/Base/Root/vxSTL/vxMap.h"
#include "Components/Base/Root/vxSTL/vxVector.h"
#include "Components/Base/Utility/vxUtilBitField.h"
#include "Framework/History/akHSTAnalysisCache.h"
#include "Framework/History/akHSTFunctionCall.h"
#include "Framework/History/akHSTKeyState.h"

#include <cstdint>

namespace akHST {

class Manager;

using CallLayer = vx::vector<vx::Reference<FunctionCall>>;
/// The first layer found at the front, the top of the stack at the back.
using CallLayers = vx::vector<CallLayer>;

/// The state of one analysis.
class AnalysisState {
public:
    explicit AnalysisState(Manager& manager) : manager(manager) {}

    /// Generates the functions of the relations still to update and peels the
    /// terminal layers off them.
    void init(CallLayers& layers);

    Manager& manager;
    KeyState start;
    vx::vector<int> activeKeys;
    /// Keys used by exactly one relation.
    vxUtil::BitField privateKeys;
    /// privateKeys, grown as terminal relations are peeled off.
    vxUtil::BitField terminalKeys;
    RelationSet available;
    std::uint32_t lowestPenalty = 2147483647u;
    /// The best complete branch, at most one.
    OptionVector solutions;
    /// Degrade options of the first dead end, for when no branch completes.
    OptionVector partials;

private:
    int findTerminals(CallLayers& layers);
    void makeUnavailable(const vx::vector<Relation*>& relations);

    vx::map<int, int> mRelationCounts;
};

/// Terminal layers are found by peeling relations whose written keys are
/// theirs alone; the rest is a depth-first search over the triggered
/// relations' best functions that keeps the cheapest complete branch.
class StaticAnalysis {
public:
    explicit StaticAnalysis(Manager& manager) : mManager(manager) {}

    /// best: the chosen branch's last call, or null when nothing is to be
    /// done or nothing can be; layers: the terminal calls, layer by layer.
    void operator()(vx::Reference<FunctionCall>& best, CallLayers& layers);

private:
    bool recurse(AnalysisContext& context);
    /// False when every triggered relation was excluded.
    bool getTriggeredRelations(AnalysisContext& context, RelationSet& triggered);
    void getBranches(AnalysisContext& context, const RelationSet& triggered, OptionVector& options,
                     OptionVector& degrades, RelationSet& noCall, std::uint32_t& summed);
    bool searchBranches(AnalysisContext& context, OptionVector& options, const RelationSet& noCall);
    bool terminateBranch(AnalysisContext& context, std::uint32_t extra);
    bool checkEquivalence(const KeyState& start, const Option& a, const Option& b);
    bool tryPartialSchedule(const KeyState& start, const Option& first, const Option& second, KeyState& result,
                            std::uint32_t& cost);

    Manager& mManager;
    AnalysisCache mCache;
};

}  // namespace akHST
