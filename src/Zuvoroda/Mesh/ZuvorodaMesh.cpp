// ZuvorodaMesh: the record's life cycle with its stream, and its measures.
#include "Zuvoroda/Mesh/ZuvorodaMesh.h"

#include "Components/Base/OS/vxOSAppMain.h"
#include "Zuvoroda/Mesh/EdgeBreaker.h"

#include <algorithm>
#include <limits>
#include <utility>

// A decode away from the mesh's thread owns its content and the record it
// fills, so that the mesh may be dropped meanwhile; `mesh` is only touched
// on the mesh's thread. An abandoned decode does not start, or ends at its
// next texture or scan.
struct ZuvorodaMesh::Decoding {
    Decoding(ZuvorodaMesh* owner, std::vector<std::uint8_t> bytes) : mesh(owner), content(std::move(bytes))
    {
        result.mAbandoned = &abandoned;
    }
    ZuvorodaMesh* mesh;
    ZuvorodaBinaryInputStream content;
    ZuvorodaMesh result;
    bool decoded = false;
    std::string error;
    std::atomic<bool> abandoned = false;
};

ZuvorodaMesh::ZuvorodaMesh() = default;

ZuvorodaMesh::ZuvorodaMesh(std::unique_ptr<ZuvorodaBinaryInputStream> stream, ZuvorodaMeshDelegate* delegate,
                           DecodeRunner runner)
    : mStream(std::move(stream)), mDecodeRunner(std::move(runner)), mDelegate(delegate), mReady(false)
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
    abandonDecoding();
    if (mStream)
        mStream->setDelegate(nullptr);
}

void ZuvorodaMesh::invalidate()
{
    dropStream();
    abandonDecoding();
    mReady = false;
}

void ZuvorodaMesh::dropStream()
{
    if (mStream) {
        mStream->setDelegate(nullptr);
        mStream.reset();
    }
}

void ZuvorodaMesh::abandonDecoding()
{
    if (!mDecoding)
        return;
    mDecoding->abandoned = true;
    std::exchange(mDecoding, nullptr)->mesh = nullptr;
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
    if (mDecodeRunner) {
        // Downloaded content may take long to decode: the mesh's thread
        // stays free meanwhile.
        auto decoding = std::make_shared<Decoding>(this, stream.takeReceivedData());
        dropStream();
        mDecoding = decoding;
        mDecodeRunner(
            [decoding] {
                if (!decoding->abandoned)
                    decoding->decoded = decoding->result.decodeSVM(decoding->content, decoding->error);
                // Here rather than with the decoding, on the mesh's thread:
                // handing tens of megabytes back to the system takes a while.
                decoding->content.takeReceivedData();
            },
            [decoding] {
                if (decoding->mesh)
                    decoding->mesh->takeDecoded(*decoding);
            });
        return;
    }
    std::string error;
    const bool decoded = decodeSVM(stream, error);
    dropStream();
    finishLoading(decoded, error);
}

void ZuvorodaMesh::takeDecoded(Decoding& decoding)
{
    mDecoding.reset();
    ZuvorodaMesh& from = decoding.result;
    content = from.content;
    version = from.version;
    center_x = from.center_x;
    center_y = from.center_y;
    center_z = from.center_z;
    scale = from.scale;
    face_count = from.face_count;
    vertex_count = from.vertex_count;
    vertex_ibits = from.vertex_ibits;
    handle_count = from.handle_count;
    mi = from.mi;
    texture_count = from.texture_count;
    indices = std::move(from.indices);
    vertex = std::move(from.vertex);
    m = std::move(from.m);
    matIndex = std::move(from.matIndex);
    ftex = std::move(from.ftex);
    flag = std::move(from.flag);
    finishLoading(decoding.decoded, decoding.error);
}

void ZuvorodaMesh::zuvorodaBinaryInputStreamError(ZuvorodaBinaryInputStream&, const std::string& message)
{
    if (mDelegate)
        mDelegate->zuvorodaMeshProgress(*this, 1.0f);
    dropStream();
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
