// akDMD::HistoryClass, the class of the document's history object, and
// akDMD::createHistory.
#pragma once

#include "Framework/DataModel/defn/akDMDClass.h"

namespace akDMD {

class History;

/// "qolm.ak.dmd.historyClass": objects with one History attribute.
class HistoryClass : public Class {
public:
    HistoryClass();

    bool accepts(const vx::vector<Attribute*>& attributes) const override;

protected:
    Object* onCreate(Creator& creator) const override;
};

/// A new history object, in no document, made by the history class of the
/// service table's ClassRegistry; its History attribute.
History* createHistory();

}  // namespace akDMD
