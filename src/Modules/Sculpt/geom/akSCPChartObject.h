// akSCP::ChartObject<T>, the transacted per-vertex positions or normals of one
// chart.
#pragma once

#include "Components/Base/Root/vxSTL/vxVector.h"
#include "Framework/Transaction/akTXNObject.h"
#include "Modules/Sculpt/geom/akSCPTypes.h"

namespace akSCP {

/// One element per chart vertex, for T = Vertex or Normal. A stroke records
/// the whole array once per transaction, so undo restores it in one piece;
/// the restored array may live elsewhere, hence the chart's cached pointers
/// are refreshed after every undo or redo.
template <class T>
class ChartObject : public akTXN::Object {
public:
    ChartObject(akTXN::Manager& manager, int count);

    T* data() { return mElements.data(); }
    const T* data() const { return mElements.data(); }
    int size() const { return mElements.size(); }

    void onTransact(akTXN::Serializer& s) override;
    void onTxnGetSize(akTXN::ObjectSize& size) const override;

private:
    vx::vector<T> mElements;
};

extern template class ChartObject<Vertex>;
extern template class ChartObject<Normal>;

// The snapshot form of the arrays: the element count, then the elements as
// raw 12-byte records in one block (the generic form would copy one by one).
void write(akTXN::Writer& w, const vx::vector<Vertex>& elements);
void read(akTXN::Reader& r, vx::vector<Vertex>& elements);
void write(akTXN::Writer& w, const vx::vector<Normal>& elements);
void read(akTXN::Reader& r, vx::vector<Normal>& elements);

}  // namespace akSCP
