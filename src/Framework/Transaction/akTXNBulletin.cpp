/*
 * Manages the one snapshot a bulletin owns, which is deleted with it unless handed out first.
 */
#include "Framework/Transaction/akTXNBulletin.h"

#include "Framework/Transaction/IO/akTXNSerialization.h"

namespace akTXN {

Bulletin::~Bulletin()
{
    delete mSnapshot;
}

void Bulletin::replaceSerialization(Serialization* s)
{
    // Passing the held snapshot again must not delete it.
    if (s == mSnapshot)
        return;
    delete mSnapshot;
    mSnapshot = s;
}

Serialization* Bulletin::stealSerialization()
{
    Serialization* s = mSnapshot;
    mSnapshot = nullptr;
    return s;
}

}  // namespace akTXN
