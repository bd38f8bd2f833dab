// akDMD::ShadingData, the attribute that says which material each part of a
// shaded object wears.
#pragma once

#include "Framework/DataModel/defn/akDMDAttribute.h"

namespace akDMD {

class MaterialData;

/// Owns an object-wide material record and the per-part records of its
/// subclass; parts are named by sub-objects.
class ShadingData : public Attribute {
public:
    /// The object-wide record; null only for a damaged file's attribute.
    MaterialData* getDefaultData() const { return mDefaultData; }

    bool canAssign(SubObject part) const { return onCanAssign(part); }
    bool isAssigned(SubObject part) const { return onIsAssigned(part); }
    /// The part's record, made when missing.
    MaterialData* createData(SubObject part) { return onCreateData(part); }
    /// The part's record, or null.
    MaterialData* getData(SubObject part) const { return onGetData(part); }
    /// Inside an open modification.
    void removeData(SubObject part) { onRemoveData(part); }
    void removeAllData() { onRemoveAllData(); }

    /// Undo or redo restored one of the records: told as the attribute's own
    /// restoration is, through the owner object's sigTxnModified.
    void dataTxnModified(MaterialData* data);

    /// Sub-packet 1 the attribute's output; sub-packet 2 the default
    /// record's own packet and its reference.
    void writePF(akPF::WriteInterface& wi) const;
    void readPF(akPF::ReadInterface& ri);

    void onMerge(const MergeMap& map) override;
    void onTransact(akTXN::Serializer& s) override;
    /// The default record goes with the attribute.
    void onTxnDestroyed() override;

protected:
    /// With a new default record.
    ShadingData(Creator& creator, akDMD::Object* owner);
    /// With a clone of the source's default record.
    ShadingData(Creator& creator, CloneInfo& info);
    explicit ShadingData(akPF::ReadInterface& ri) : Attribute(ri) {}

    virtual bool onCanAssign(SubObject part) const = 0;
    virtual bool onIsAssigned(SubObject part) const = 0;
    virtual MaterialData* onCreateData(SubObject part) = 0;
    virtual MaterialData* onGetData(SubObject part) const = 0;
    virtual void onRemoveData(SubObject part) = 0;
    virtual void onRemoveAllData() = 0;

private:
    MaterialData* mDefaultData = nullptr;  // owned
};

}  // namespace akDMD
