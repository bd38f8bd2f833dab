/*
 * The setters call transact() before they touch the state or the relation set, the two members of
 * this class that onTransact() hands to the serializer.
 */
#include "Framework/History/akHSTParticipant.h"

namespace akHST {

void Participant::setState(std::int32_t state)
{
    transact();
    mState = state;
}

void Participant::addRelation(Relation* relation)
{
    transact();
    mRelations.insert(relation);
}

void Participant::removeRelation(Relation* relation)
{
    transact();
    mRelations.erase(relation);
}

void Participant::onTransact(akTXN::Serializer& s)
{
    s.doStart(this, nullptr);
    akTXN::RefCountedObject::onTransact(s);
    s.member(mState);
    s.member(mRelations);
    s.doEnd(this);
}

}  // namespace akHST
