// ZuvorodaMesh: the record's life cycle with its stream, and its measures.
#include "Zuvoroda/Mesh/ZuvorodaMesh.h"

#include "Components/Base/OS/vxOSAppMain.h"
#include "Zuvoroda/Mesh/EdgeBreaker.h"

#include <algorithm>
#include <limits>

ZuvorodaMesh::ZuvorodaMesh() = default;

ZuvorodaMesh::ZuvorodaMesh(std::unique_ptr<ZuvorodaBinaryInputStream> stream, ZuvorodaMeshDelegate* delegate)
    : mStream(std::move(stream)), mDelegate(delegate), mReady(false)
{
    if (mStream)
        mStream->setDelegate(this);
}

vx::Reference<ZuvorodaMesh> ZuvorodaMesh::initFromFile(const std::string& path, ZuvorodaMeshDelegate* delegate)
{
    // Referenced before the delegate hears of it, so that a delegate taking
    // and dropping a reference does not end the mesh.
    vx::Reference<ZuvorodaMesh> mesh(new ZuvorodaMesh());
    mesh->mDelegate = delegate;
    mesh->mReady = false;
    mesh->smooth = true;
    ZuvorodaBinaryInputStream::fromFile(path, mesh.get());
    return mesh;
}

vx::Reference<ZuvorodaMesh> ZuvorodaMesh::fromSVMResource(const std::string& name)
{
    const std::string root = vxOS::AppMain::getInstance()->getRuntimeDirectory().asUTF8();
    return initFromFile(root + "/Data/Resources/Zuvoroda/" + name + ".svm", nullptr);
}

ZuvorodaMesh::~ZuvorodaMesh()
{
    // The script's poll ends first: its worker may still report to the mesh.
    exec_js_async_timer.reset();
    if (mStream)
        mStream->setDelegate(nullptr);
}

void ZuvorodaMesh::invalidate()
{
    if (mStream) {
        mStream->setDelegate(nullptr);
        mStream.reset();
    }
    mReady = false;
}

std::array<double, 3> ZuvorodaMesh::getBBox() const
{
    std::array<double, 3> size{0, 0, 0};
    const std::size_t count = std::min<std::size_t>(vertex_count, vertex.size() / 3);
    if (count == 0)
        return size;
    for (int axis = 0; axis < 3; ++axis) {
        float low = std::numeric_limits<float>::infinity();
        float high = -low;
        for (std::size_t i = 0; i < count; ++i) {
            low = std::min(low, vertex[3 * i + axis]);
            high = std::max(high, vertex[3 * i + axis]);
        }
        size[axis] = (double(high) - double(low)) * scale * 0.5;
    }
    return size;
}

std::uint32_t ZuvorodaMesh::ilog2(std::uint32_t value)
{
    std::uint32_t bits = 0;
    for (; value != 0; value >>= 1)
        ++bits;
    return bits;
}

void ZuvorodaMesh::zuvorodaBinaryInputStreamReady(ZuvorodaBinaryInputStream& stream)
{
    if (mDelegate)
        mDelegate->zuvorodaMeshProgress(*this, 1.0f);
    std::string error;
    const bool decoded = decodeSVM(stream, error);
    if (mStream) {
        mStream->setDelegate(nullptr);
        mStream.reset();
    }
    finishLoading(decoded, error);
}

void ZuvorodaMesh::zuvorodaBinaryInputStreamError(ZuvorodaBinaryInputStream&, const std::string& message)
{
    if (mDelegate)
        mDelegate->zuvorodaMeshProgress(*this, 1.0f);
    if (mStream) {
        mStream->setDelegate(nullptr);
        mStream.reset();
    }
    finishLoading(false, message);
}

void ZuvorodaMesh::zuvorodaBinaryInputStreamProgress(ZuvorodaBinaryInputStream&, float progress)
{
    if (mDelegate)
        mDelegate->zuvorodaMeshProgress(*this, progress);
}

void ZuvorodaMesh::zuvorodaBinaryInputStreamMessage(ZuvorodaBinaryInputStream&, const std::string& message)
{
    if (mDelegate)
        mDelegate->zuvorodaMeshMessage(*this, message);
}

void ZuvorodaMesh::finishLoading(bool decoded, const std::string& error)
{
    mReady = decoded;
    ZuvorodaMeshDelegate* delegate = mDelegate;
    mDelegate = nullptr;
    if (!delegate)
        return;
    if (decoded)
        delegate->zuvorodaMeshReady(*this);
    else
        delegate->zuvorodaMeshError(*this, error);
}
