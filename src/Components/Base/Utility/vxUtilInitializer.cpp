#include "Components/Base/Utility/vxUtilInitializer.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace vxUtil {

namespace {

struct Registry {
    std::vector<Initializer*> registered;
    std::vector<std::pair<Initializer*, Initializer*>> needs;  // (initializer, one it needs)
    std::vector<Initializer*> initialized;                     // most recent first
};

// Hooks register during static initialisation, in any order across files: the
// registry is built on first use, and from the standard library's containers,
// which need nothing of ours to be initialised first.
Registry& registry()
{
    static Registry theRegistry;
    return theRegistry;
}

template <class T>
void eraseValue(std::vector<T>& values, const T& value)
{
    values.erase(std::remove(values.begin(), values.end(), value), values.end());
}

// Gives every registered hook the order count 1 plus the longest chain of
// registered hooks that need it, so a needed hook counts higher than every
// hook that needs it. Returns false on a cycle, where the counts never settle.
bool computeOrder(const std::vector<Initializer*>& hooks,
                  const std::vector<std::pair<Initializer*, Initializer*>>& needs, std::vector<int>& order)
{
    const auto indexOf = [&hooks](Initializer* hook) {
        return std::find(hooks.begin(), hooks.end(), hook) - hooks.begin();
    };
    const long n = static_cast<long>(hooks.size());
    order.assign(hooks.size(), 1);
    // A chain without a cycle is at most n long, so n rounds settle it.
    for (long round = 0; round <= n; ++round) {
        bool changed = false;
        for (const auto& [needer, needed] : needs) {
            const long a = indexOf(needer);
            const long b = indexOf(needed);
            if (a == n || b == n)
                continue;
            if (order[b] < order[a] + 1) {
                order[b] = order[a] + 1;
                changed = true;
            }
        }
        if (!changed)
            return true;
        if (round == n)
            break;
    }
    order.assign(hooks.size(), 1);
    return false;
}

}  // namespace

Initializer::Initializer(const char* name) : mName(name)
{
    registry().registered.push_back(this);
}

Initializer::~Initializer()
{
    Registry& r = registry();
    eraseValue(r.registered, this);
    eraseValue(r.initialized, this);
    std::erase_if(r.needs, [this](const auto& pair) { return pair.first == this || pair.second == this; });
}

void Initializer::addDependency(Initializer* initializer, Initializer* needed)
{
    registry().needs.emplace_back(initializer, needed);
}

Error Initializer::initializeAll()
{
    Registry& r = registry();
    if (r.registered.empty())
        return Error();

    std::vector<Initializer*> hooks;
    hooks.swap(r.registered);
    std::vector<int> order;
    const bool acyclic = computeOrder(hooks, r.needs, order);
    r.needs.clear();
    for (size_t i = 0; i < hooks.size(); ++i)
        hooks[i]->mOrder = order[i];
    std::stable_sort(hooks.begin(), hooks.end(),
                     [](const Initializer* a, const Initializer* b) { return a->mOrder > b->mOrder; });

    Error result;
    if (!acyclic)
        result = Error(1, "The initializers' dependencies form a cycle");
    for (Initializer* hook : hooks) {
        Error error = hook->initialize();
        r.initialized.insert(r.initialized.begin(), hook);
        if (error.code() != 0)
            result = error;
    }
    return result;
}

void Initializer::finalizeAll()
{
    Registry& r = registry();
    std::vector<Initializer*> hooks;
    hooks.swap(r.initialized);
    for (Initializer* hook : hooks)
        hook->finalize();
}

}  // namespace vxUtil
