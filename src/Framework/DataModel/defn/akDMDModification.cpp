#include "Framework/DataModel/defn/akDMDModification.h"

#include "Framework/DataModel/defn/akDMDAttribute.h"

#include <cassert>

namespace akDMD {

Modification::Modification(Attribute* attribute)
    : mAttribute(attribute), mNested(attribute->assertModCount()), mTransacted(attribute->isTransacted())
{
    mAttribute->modCreated(*this);
}

Modification::~Modification()
{
    for (ResponseBase* response : mResponses)
        delete response;
}

void Modification::send()
{
    assert(!mSent && "a modification is sent once");
    onPreSend();
    mAttribute->modified(*this);
    mSent = true;
    // A response may queue another on this modification: the count is read
    // again, and the vector may move, so each is taken out before it runs.
    for (int i = 0; i < mResponses.size(); ++i) {
        ResponseBase* response = mResponses[i];
        mResponses[i] = nullptr;
        response->send(*this);
        delete response;
    }
    mResponses.clear();
    onPostSend();
    mAttribute->modDestroyed(*this);
}

}  // namespace akDMD
