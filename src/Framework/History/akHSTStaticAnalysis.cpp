/*
 * Searches for a cheap chain of editor function calls that settles the modified keys. Relations
 * that can wait are first peeled into terminal layers; recurse() then walks the rest depth first,
 * turning triggered relations into options and descending into them. The frames share one
 * AnalysisState: its available set shrinks on the way down and is restored on the way back, and
 * its lowestPenalty cuts dearer branches. A finished branch becomes the solution; without one, the
 * degrading calls of a dead end serve instead. No editor function is run here.
 */
#include "Framework/History/akHSTStaticAnalysis.h"

#include "Framework/History/akHSTBits.h"
#include "Framework/History/akHSTEditor.h"
#include "Framework/History/akHSTManager.h"
#include "Framework/Support/akSupportDebug.h"
#include "Framework/Support/akSupportDebugPrint.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace akHST {

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

bool pruneEnabled()
{
    return akSupport::Debug::getInstance().isEnabled(akSupport::kDebugHistoryNewPruneAlgorithm);
}

/// Equal penalties: an option writing a key that both relations share and
/// that is still unlocked goes before one that writes none of them.
struct BranchLess {
    AnalysisCache& cache;
    const vxUtil::BitField& locked;

    bool operator()(const Option& a, const Option& b) const
    {
        if (a.penalty != b.penalty)
            return a.penalty < b.penalty;
        AnalysisWrapper<vxUtil::BitField> shared(cache);
        *shared = a.call->editor->objectBits() & b.call->editor->objectBits() & ~locked;
        return meets(a.call->function()->outputBits(), *shared) && !meets(b.call->function()->outputBits(), *shared);
    }
};

}  // namespace

// Bit i of the key fields stands for activeKeys[i], so activeKeys must be filled, in ascending
// order, before this call.
void AnalysisState::init(CallLayers& layers)
{
    const int n = activeKeys.size();
    privateKeys.resizeAndReset(n);
    for (int i = 0; i < n; ++i) {
        const int count = manager.numRelations(activeKeys[i]);
        mRelationCounts[activeKeys[i]] = count;
        privateKeys.setBit(i, count == 1);
    }
    // privateKeys stays as it is from here on, while terminalKeys grows as relations are peeled
    // off.
    terminalKeys = privateKeys;

    vx::map<int, Bits> childBits;
    manager.computeKeyChildBitsMap(activeKeys, childBits);
    for (RelationIterator it(manager); it.valid(); it.next()) {
        // A relation whose type has no editor cannot take part.
        EditorBase* editor = manager.getEditor(it.relation());
        if (!editor || editor->updated())
            continue;
        editor->generateFunctions(*it.relation(), activeKeys, childBits);
        available.insert(it.relation());
    }
    findTerminals(layers);
}

// Example: A uses keys 1 and 2, B uses 2 and 3, and key 1 is modified. Keys 1 and 3 start as
// terminal. A is held back by its modified key 1, while B is peeled if its editor agrees. Key 2
// then has one user left and becomes terminal, but A is still held back, so the next layer is
// empty and ends the loop. A is left to the search.
int AnalysisState::findTerminals(CallLayers& layers)
{
    int found = 0;
    do {
        layers.push_back(CallLayer());
        CallLayer& layer = layers.back();
        vx::vector<Relation*> peeled;
        for (Relation* relation : available) {
            EditorBase* editor = manager.getEditor(relation);
            const vxUtil::BitField own = editor->objectBits() & terminalKeys;
            if (own.numBitsSet() == 0 || meets(own, start.modified))
                continue;
            const int index = editor->isRelationTerminal(start.unlocked, terminalKeys);
            if (index < 0)
                continue;
            layer.push_back(new FunctionCall(nullptr, relation, editor, index, 0, 0));
            peeled.push_back(relation);
        }
        found += layer.size();
        // Done after the loop because it erases from the set being walked; it also keeps
        // terminalKeys fixed while one layer is gathered.
        makeUnavailable(peeled);
    } while (!layers.back().empty());

    akSupport::DebugPrint trace("AnalysisState::findTerminals", akSupport::kDebugHistoryUpdate);
    trace("%d terminals, %d discarded found in %d layers", found, 0, layers.size());
    return found;
}

void AnalysisState::makeUnavailable(const vx::vector<Relation*>& relations)
{
    vx::vector<int> keys;
    for (Relation* relation : relations) {
        available.erase(relation);
        relation->uniqueKeys(keys);
        for (int key : keys) {
            // A key turns terminal when its count reaches exactly 1: from 3, the first removal
            // gives 2 and changes nothing, the second gives 1. uniqueKeys() matters here, as a key
            // listed twice would be counted down twice.
            if (--mRelationCounts[key] != 1)
                continue;
            auto at = std::lower_bound(activeKeys.begin(), activeKeys.end(), key);
            if (at != activeKeys.end() && *at == key)
                terminalKeys.setBit(at - activeKeys.begin(), true);
        }
    }
}

void StaticAnalysis::operator()(vx::Reference<FunctionCall>& best, CallLayers& layers)
{
    const Clock::time_point started = Clock::now();
    best.reset();
    AnalysisState state(mManager);
    mManager.computeActiveKeys(state.activeKeys);
    state.start.init(mManager, state.activeKeys);
    // Leaves best null, which ends the caller's loop.
    if (state.start.modified.numBitsSet() == 0)
        return;

    akSupport::DebugPrint trace("StaticAnalysis", akSupport::kDebugHistoryUpdate);
    trace("History static analysis started - - - - - - - - - - - - - - - - - - - - -");
    trace("T +%2.5gs: object stack done", secondsSince(started));
    const int before = layers.size();
    state.init(layers);
    int terminals = 0;
    for (int i = before; i < layers.size(); ++i)
        terminals += layers[i].size();
    trace("T +%2.5gs: funcGen + relDist done, found %d terminal relations", secondsSince(started), terminals);

    RelationSet excluded;
    AnalysisContext root;
    root.state = &state;
    root.keys = &state.start;
    root.call = FunctionCall::root();
    root.excluded = &excluded;
    trace(" start-lockState:  %s", state.start.debugString("", state.activeKeys).asChar());
    recurse(root);

    trace("T +%2.5gs: recursion done", secondsSince(started));
    trace("lowest penalty = %d, %d solutions", int(state.lowestPenalty), state.solutions.size());
    trace("Static analysis took %gs", secondsSince(started));

    std::sort(state.solutions.begin(), state.solutions.end());
    // If nothing was triggered, the solution is the root call itself. Its schedule is empty, but
    // best is not null, so the caller still runs the terminal layers.
    if (!state.solutions.empty())
        best = state.solutions.front().call;
    else if (!state.partials.empty())
        best = state.partials.front().call;
    std::printf("Static analysis: %f seconds\n", secondsSince(started));
}

bool StaticAnalysis::recurse(AnalysisContext& context)
{
    AnalysisWrapper<RelationSet> triggered(mCache);
    if (!getTriggeredRelations(context, *triggered))
        return false;

    AnalysisWrapper<OptionVector> options(mCache);
    AnalysisWrapper<OptionVector> degrades(mCache);
    AnalysisWrapper<RelationSet> noCall(mCache);
    std::uint32_t summed = 0;
    getBranches(context, *triggered, *options, *degrades, *noCall, summed);

    // No available relation touches a modified key any more, so the chain is complete.
    if (triggered->empty())
        return terminateBranch(context, summed);
    if (options->empty()) {
        // All triggered relations are content without a call. The branch ends here and pays only
        // their summed penalties.
        if (noCall->size() == triggered->size())
            return terminateBranch(context, summed);
        AnalysisState& state = *context.state;
        // Only the first dead end is kept, and only while no branch has been completed.
        if (state.solutions.empty() && state.partials.empty())
            state.partials = *degrades;
        return false;
    }
    return searchBranches(context, *options, *noCall);
}

bool StaticAnalysis::getTriggeredRelations(AnalysisContext& context, RelationSet& triggered)
{
    const bool prune = pruneEnabled();
    int counted = 0, left = 0;
    for (Relation* relation : context.state->available) {
        if (!meets(mManager.getEditor(relation)->objectBits(), context.keys->modified))
            continue;
        ++counted;
        if (prune && context.excluded->count(relation)) {
            ++left;
            continue;
        }
        triggered.insert(relation);
    }
    // Fails only when relations were triggered and all of them are excluded: 2 of 2 cuts the
    // branch, 1 of 2 goes on with the other, and 0 of 0 is a completed branch.
    return counted == 0 || left < counted;
}

void StaticAnalysis::getBranches(AnalysisContext& context, const RelationSet& triggered, OptionVector& options,
                                 OptionVector& degrades, RelationSet& noCall, std::uint32_t& summed)
{
    AnalysisState& state = *context.state;
    const KeyState& keys = *context.keys;
    for (Relation* relation : triggered) {
        EditorBase* editor = mManager.getEditor(relation);
        unsigned penalty = 0, mismatch = 0;
        int index = -1;
        const int result = editor->findBestFunction(keys.locked, keys.modified, penalty, mismatch, index);
        // Result 1 means no call is needed, at a price; 0 means no function fits, leaving a
        // degrade; otherwise index names the function to call.
        if (result == 1) {
            noCall.insert(relation);
            summed += penalty;
        } else if (result == 0) {
            if (state.solutions.empty())
                degrades.push_back(
                    {new FunctionCall(context.call.get(), relation, editor, -1, 10000, 0), context.penalty});
        } else {
            const std::uint32_t total = context.penalty + penalty;
            if (total > state.lowestPenalty)
                continue;
            Option option{new FunctionCall(context.call.get(), relation, editor, index, penalty, mismatch), total};
            const Function& f = *editor->function(index);
            // Decisive: the call changes nothing locked, or only keys no one else uses.
            const bool allOutputsLocked = within(f.outputBits(), keys.locked);
            // Example: with key 1 locked and key 2 used by this relation alone, no bit remains, so
            // the call cannot disturb another relation. It becomes the only option, and the
            // relations not yet looked at stay available to the level below.
            const bool freeKeysPrivate = (editor->objectBits() & ~keys.locked & ~state.privateKeys).numBitsSet() == 0;
            if (allOutputsLocked || freeKeysPrivate) {
                options.clear();
                options.push_back(option);
                break;
            }
            options.push_back(option);
        }
    }

    OptionVector kept;
    for (Option& option : options) {
        // The content relations' penalties are known only now, so the limit is tested again: 5 so
        // far, 3 for the call and 2 summed make 10, which a limit of 9 drops although 8 had
        // passed.
        option.penalty += summed;
        if (option.penalty <= state.lowestPenalty)
            kept.push_back(option);
    }
    options = kept;
}

bool StaticAnalysis::searchBranches(AnalysisContext& context, OptionVector& options, const RelationSet& noCall)
{
    AnalysisState& state = *context.state;
    std::stable_sort(options.begin(), options.end(), BranchLess{mCache, context.keys->locked});
    // Their penalties are already in the option totals; left available, they could be charged
    // again further down.
    for (Relation* relation : noCall)
        state.available.erase(relation);

    const bool prune = pruneEnabled();
    vx::vector<bool> succeeded;
    bool any = false;
    for (int i = 0; i < options.size(); ++i) {
        const Option& option = options[i];
        succeeded.push_back(false);
        // An earlier sibling may have lowered the limit since the options were gathered. Equal
        // totals are still searched.
        if (state.lowestPenalty < option.penalty)
            continue;

        AnalysisWrapper<RelationSet> equivalent(mCache);
        // Only siblings that led to a solution count. Without pruning, one equivalent sibling is
        // enough to skip this option; with pruning, the option is searched, but those siblings may
        // not directly follow it.
        for (int j = 0; j < i; ++j)
            if (succeeded[j] && checkEquivalence(*context.keys, options[j], option))
                equivalent->insert(options[j].call->relation);
        if (!equivalent->empty() && !prune)
            continue;  // an equivalent order was explored already

        Relation* relation = option.call->relation;
        state.available.erase(relation);
        AnalysisWrapper<KeyState> keys(mCache);
        keys->init(*context.keys, *option.call->editor, *option.call->function());
        AnalysisWrapper<AnalysisContext> child(mCache);
        child->state = &state;
        child->keys = keys.get();
        child->call = option.call;
        child->excluded = equivalent.get();
        child->penalty = option.penalty;
        succeeded[i] = recurse(*child);
        any = any || succeeded[i];
        // Puts back what was erased above, so the next sibling starts from the same set.
        state.available.insert(relation);
    }

    for (Relation* relation : noCall)
        state.available.insert(relation);
    return any;
}

bool StaticAnalysis::terminateBranch(AnalysisContext& context, std::uint32_t extra)
{
    AnalysisState& state = *context.state;
    const std::uint32_t total = context.penalty + extra;
    if (total > state.lowestPenalty)
        return false;
    // At most one solution is kept. With 7 stored, another 7 returns true but leaves the first in
    // place, while a 6 replaces it and lowers the limit to 6.
    if (state.solutions.empty()) {
        state.partials.clear();
        state.solutions.push_back({context.call, total});
    } else if (total < state.solutions.front().penalty) {
        state.solutions.front() = Option{context.call, total};
    }
    state.lowestPenalty = std::min(state.lowestPenalty, total);
    return true;
}

bool StaticAnalysis::checkEquivalence(const KeyState& start, const Option& a, const Option& b)
{
    // Relations without a common key cannot affect each other, so their order does not matter and
    // nothing need be simulated.
    if (!meets(a.call->editor->objectBits(), b.call->editor->objectBits()))
        return true;
    AnalysisWrapper<KeyState> afterAB(mCache);
    AnalysisWrapper<KeyState> afterBA(mCache);
    std::uint32_t costAB = 0, costBA = 0;
    if (!tryPartialSchedule(start, a, b, *afterAB, costAB) || !tryPartialSchedule(start, b, a, *afterBA, costBA))
        return false;
    return costBA + a.call->penalty == costAB + b.call->penalty && *afterAB == *afterBA;
}

bool StaticAnalysis::tryPartialSchedule(const KeyState& start, const Option& first, const Option& second,
                                        KeyState& result, std::uint32_t& cost)
{
    AnalysisWrapper<KeyState> afterFirst(mCache);
    afterFirst->init(start, *first.call->editor, *first.call->function());
    EditorBase& editor = *second.call->editor;
    unsigned penalty = 0, mismatch = 0;
    int index = -1;
    // After the first call the second relation must still need a function; if it is content or has
    // none, the two orders are not treated as equivalent.
    if (editor.findBestFunction(afterFirst->locked, afterFirst->modified, penalty, mismatch, index) != 2)
        return false;
    // The second step's penalty alone; the first step's stays in its own call.
    cost = penalty;
    // Both steps' effects, so that the two orders are compared by where they end.
    result.init(*afterFirst, editor, *editor.function(index));
    return true;
}

}  // namespace akHST
