// akDMD::History, the attribute of the document's history object: the
// relation manager and the tables that tie its keys to parts of the
// document and to stored values.
#pragma once

#include "Components/Base/Root/vxSTL/vxMap.h"
#include "Framework/DataModel/defn/Attributes/akDMDHistoryItem.h"
#include "Framework/DataModel/defn/akDMDAttribute.h"

namespace akHST {
class Manager;
}

namespace akDMD {

/// Owns the manager: it is saved with the project, merged on import and
/// destroyed with the attribute, which first releases every key its tables
/// hold. The tables are transacted, written, read and merged; keys read from
/// a file must be live keys of the file's manager.
class History : public Attribute {
public:
    using KeyToSubObject = vx::map<int, SubObject>;
    using SubObjectToKey = vx::map<SubObject, int>;
    using KeyToValue = vx::map<int, HistoryItem>;

    /// A new manager (on the service table's akHST::TxnManager), empty tables.
    static History* create(Creator& creator, akDMD::Object* owner) { return new History(creator, owner); }
    /// No manager until readPF.
    explicit History(akPF::ReadInterface& ri) : Attribute(ri) {}

    akHST::Manager* getManager() const { return mManager; }
    const KeyToSubObject& keyToSubObject() const { return mKeyToSubObject; }
    const SubObjectToKey& subObjectToKey() const { return mSubObjectToKey; }
    const KeyToValue& keyToValue() const { return mKeyToValue; }

    /// Sub-packet 1 the attribute's output; sub-packet 2 the manager's own
    /// packet and reference, then each table as a count and its rows.
    void writePF(akPF::WriteInterface& wi) const;
    void readPF(akPF::ReadInterface& ri);

    /// Merges the source document's history in: its manager's keys are
    /// renumbered into this manager, and its rows are entered under the new
    /// keys (0 for a key the renumbering lacks). The source keeps its rows.
    void onMerge(const MergeMap& map) override;

    void onTransact(akTXN::Serializer& s) override;
    void onTxnDestroyed() override;

private:
    History(Creator& creator, akDMD::Object* owner);
    /// Reads a key; false, and the read failed, unless the manager holds it.
    bool readKey(ReadInterface& dri, int& key) const;

    akHST::Manager* mManager = nullptr;  // owned
    KeyToSubObject mKeyToSubObject;
    SubObjectToKey mSubObjectToKey;
    KeyToValue mKeyToValue;
};

}  // namespace akDMD
