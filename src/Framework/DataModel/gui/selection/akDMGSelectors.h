// akDMG::SelectorBase and akDMG::RawSelector, the scoped editors of a
// selection set.
#pragma once

#include "Framework/DataModel/gui/akDMGDocumentHitTester.h"
#include "Framework/DataModel/gui/selection/akDMGSelectionItem.h"

namespace akDMG {

class SelectionSet;

/// Locks the set for its lifetime, so the set signals once, when the
/// outermost selector ends. The set must have a document draw: it is
/// brought up to date first, so every object has its object draw.
class SelectorBase {
public:
    explicit SelectorBase(SelectionSet& set);
    ~SelectorBase();
    SelectorBase(const SelectorBase&) = delete;
    SelectorBase& operator=(const SelectorBase&) = delete;

    void insert(const SelectionItem& item);

protected:
    SelectionSet& mSet;
};

/// Turns hit records into selection items.
class RawSelector : public SelectorBase {
public:
    using SelectorBase::SelectorBase;

    /// For each record of the document draw, in order, the item its object
    /// draw names (getSubObjectItem for a sub-item record, else getItem);
    /// records of other draws and empty items are skipped.
    void add(const DocumentHitTester::Records& records);
};

}  // namespace akDMG
