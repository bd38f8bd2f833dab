// akTXN::DeleteBulletins, discarding a bulletin set with the objects that
// only it kept; and deleting a transaction.
#pragma once

#include <cstdint>

namespace akTXN {

class BulletinSet;
class MgrData;
class Transaction;

/// Clears the set, then deletes the objects of its Created bulletins
/// (DeleteCreated) or of its Destroyed bulletins (DeleteDestroyed), in
/// ascending address order. They are locked meanwhile, so one whose last
/// reference goes while another is deleted waits for its own turn; one that
/// refuses deletion is unlocked again.
class DeleteBulletins {
public:
    enum DeleteOption : std::int32_t { DeleteCreated = 0, DeleteDestroyed = 1 };

    DeleteBulletins(MgrData& data, DeleteOption option) : mData(data), mOption(option) {}
    void operator()(BulletinSet& set);

private:
    MgrData& mData;
    DeleteOption mOption;
};

/// Deletes a transaction that leaves the history: a done one takes the
/// objects destroyed in it along, an undone one the objects created in it.
void delTransaction(MgrData& data, Transaction* transaction);

}  // namespace akTXN
