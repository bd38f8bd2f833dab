// akHST::AnalysisCache, the pool of one analysis's temporary objects, and
// akHST::AnalysisWrapper, which borrows one of them for a scope.
#pragma once

#include "Components/Base/Root/vxSTL/vxUnorderedSet.h"
#include "Components/Base/Root/vxSTL/vxVector.h"
#include "Components/Base/Utility/vxUtilBitField.h"
#include "Framework/History/akHSTFunctionCall.h"
#include "Framework/History/akHSTKeyState.h"

#include <cstdint>

namespace akHST {

class AnalysisState;
class Relation;

using RelationSet = vx::unordered_set<Relation*>;
using OptionVector = vx::vector<Option>;

/// One node of the search in progress.
struct AnalysisContext {
    AnalysisState* state = nullptr;
    /// The key state after the branch's calls.
    KeyState* keys = nullptr;
    vx::Reference<FunctionCall> call;
    /// Relations not to trigger again (only with the new prune algorithm).
    RelationSet* excluded = nullptr;
    std::uint32_t penalty = 0;

    void clear() { *this = AnalysisContext(); }
};

/// The recursion borrows and returns many small objects; they are reused
/// instead of allocated anew. Objects come back cleared.
class AnalysisCache {
public:
    AnalysisCache() = default;
    AnalysisCache(const AnalysisCache&) = delete;
    AnalysisCache& operator=(const AnalysisCache&) = delete;
    ~AnalysisCache();

    template <class T>
    T* acquire()
    {
        vx::vector<T*>& list = pool<T>();
        if (list.empty())
            return new T;
        T* object = list.back();
        list.pop_back();
        return object;
    }

    template <class T>
    void release(T* object)
    {
        clear(*object);
        pool<T>().push_back(object);
    }

private:
    template <class T>
    vx::vector<T*>& pool();

    static void clear(AnalysisContext& c) { c.clear(); }
    static void clear(RelationSet& s) { s.clear(); }
    static void clear(KeyState& k) { k.clear(); }
    static void clear(OptionVector& v) { v.clear(); }
    static void clear(vxUtil::BitField& b) { b.resizeAndReset(0); }

    vx::vector<AnalysisContext*> mContexts;
    vx::vector<RelationSet*> mRelationSets;
    vx::vector<KeyState*> mKeyStates;
    vx::vector<OptionVector*> mOptionVectors;
    vx::vector<vxUtil::BitField*> mBitFields;
};

template <>
inline vx::vector<AnalysisContext*>& AnalysisCache::pool<AnalysisContext>()
{
    return mContexts;
}
template <>
inline vx::vector<RelationSet*>& AnalysisCache::pool<RelationSet>()
{
    return mRelationSets;
}
template <>
inline vx::vector<KeyState*>& AnalysisCache::pool<KeyState>()
{
    return mKeyStates;
}
template <>
inline vx::vector<OptionVector*>& AnalysisCache::pool<OptionVector>()
{
    return mOptionVectors;
}
template <>
inline vx::vector<vxUtil::BitField*>& AnalysisCache::pool<vxUtil::BitField>()
{
    return mBitFields;
}

/// Borrows a T from the cache for the enclosing scope.
template <class T>
class AnalysisWrapper {
public:
    explicit AnalysisWrapper(AnalysisCache& cache) : mCache(cache), mObject(cache.acquire<T>()) {}
    ~AnalysisWrapper() { mCache.release(mObject); }
    AnalysisWrapper(const AnalysisWrapper&) = delete;
    AnalysisWrapper& operator=(const AnalysisWrapper&) = delete;

    T& operator*() const { return *mObject; }
    T* operator->() const { return mObject; }
    T* get() const { return mObject; }

private:
    AnalysisCache& mCache;
    T* mObject;
};

}  // namespace akHST
