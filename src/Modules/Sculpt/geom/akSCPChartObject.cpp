/*
 * Gives undo one chart's positions or normals as a single recorded array. onTransact brackets the
 * array between doStart and doEnd, after the base class's own state. The write and read overloads
 * form a matched pair, a count and then one raw block, so a change to either needs the same change
 * in the other.
 */
#include "Modules/Sculpt/geom/akSCPChartObject.h"

#include "Framework/Transaction/IO/akTXNSerializer.h"

#include <cstdint>

namespace akSCP {

// The raw copies take whole elements, so padding or a new member would end up in every record.
static_assert(sizeof(Vertex) == 12 && sizeof(Normal) == 12);

template <class T>
ChartObject<T>::ChartObject(akTXN::Manager& manager, int count) : akTXN::Object(&manager), mElements(count)
{
}

template <class T>
void ChartObject<T>::onTransact(akTXN::Serializer& s)
{
    s.doStart(this, nullptr);
    akTXN::Object::onTransact(s);
    s.member(mElements);
    s.doEnd(this);
}

template <class T>
void ChartObject<T>::onTxnGetSize(akTXN::ObjectSize& size) const
{
    size.raiseBase(sizeof(ChartObject));
    size.add(mElements.size() * sizeof(T));
}

// The member definitions are in this file, so other files link against these two instantiations.
template class ChartObject<Vertex>;
template class ChartObject<Normal>;

namespace {

template <class T>
void writeRecords(akTXN::Writer& w, const vx::vector<T>& elements)
{
    const std::int32_t count = elements.size();
    w.writeData(&count, sizeof count);
    w.writeData(elements.data(), count * sizeof(T));
}

template <class T>
void readRecords(akTXN::Reader& r, vx::vector<T>& elements)
{
    std::int32_t count = 0;
    r.readData(&count, sizeof count);
    // Resizing comes first, because it makes the room that data() points to.
    elements.resize(count);
    r.readData(elements.data(), count * sizeof(T));
}

}  // namespace

void write(akTXN::Writer& w, const vx::vector<Vertex>& elements)
{
    writeRecords(w, elements);
}

void read(akTXN::Reader& r, vx::vector<Vertex>& elements)
{
    readRecords(r, elements);
}

void write(akTXN::Writer& w, const vx::vector<Normal>& elements)
{
    writeRecords(w, elements);
}

void read(akTXN::Reader& r, vx::vector<Normal>& elements)
{
    readRecords(r, elements);
}

}  // namespace akSCP
