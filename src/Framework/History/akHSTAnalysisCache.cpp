/*
 * Frees the objects idle in the pools when the cache dies; an object still borrowed then is in no
 * pool and is not deleted.
 */
#include "Framework/History/akHSTAnalysisCache.h"

namespace akHST {

namespace {

template <class T>
void deleteAll(vx::vector<T*>& list)
{
    for (T* object : list)
        delete object;
    list.clear();
}

}  // namespace

AnalysisCache::~AnalysisCache()
{
    deleteAll(mContexts);
    deleteAll(mRelationSets);
    deleteAll(mKeyStates);
    deleteAll(mOptionVectors);
    deleteAll(mBitFields);
}

}  // namespace akHST
