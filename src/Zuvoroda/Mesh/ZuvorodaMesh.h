// ZuvorodaMesh, the triangle mesh of a print-service design: decoded from
// SVM content, or filled by a customisation script.
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Zuvoroda/Mesh/ZuvorodaBinaryInputStream.h"
#include "Zuvoroda/Mesh/ZuvorodaTexture.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class ZuvorodaMesh;
class EdgeBreaker;

struct _color_ {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
};

/// One material: `type` -1 none, 0 colour, 1 texture, 2 a kind with no data.
/// Only the texture kind has pixels (`width` × `height`, rows as decoded).
struct _material_ {
    std::int32_t type = -1;
    std::string name;
    _color_ color;
    struct {
        std::vector<_color_> pixel;
        std::uint32_t width = 0, height = 0;
    } tex;
};

/// Receiver of a mesh's events: ready and error are required.
class ZuvorodaMeshDelegate {
public:
    virtual ~ZuvorodaMeshDelegate() = default;
    virtual void zuvorodaMeshReady(ZuvorodaMesh& mesh) = 0;
    virtual void zuvorodaMeshError(ZuvorodaMesh& mesh, const std::string& message) = 0;
    /// `error` is empty when the script succeeded.
    virtual void zuvorodaMeshDidExecScript(ZuvorodaMesh&, const std::string& /*error*/) {}
    virtual void zuvorodaMeshProgress(ZuvorodaMesh&, float /*progress*/) {}
    virtual void zuvorodaMeshMessage(ZuvorodaMesh&, const std::string& /*message*/) {}
};

/// The geometry a script's JSON answer gives a mesh, read apart from the mesh
/// (away from its thread) and then taken by it at once.
struct ZuvorodaScriptGeometry {
    std::vector<float> vertex;
    std::vector<std::uint32_t> indices;
    std::vector<std::int32_t> matIndex;
    std::vector<std::uint8_t> flag;
    std::vector<float> ftex;
    float center[3] = {0, 0, 0};
    float scale = 1;
};

/// The four files of the script exchange, as a mesh's toTempFiles writes
/// them: made at once, written later on any thread.
struct ZuvorodaMeshFiles {
    /// The triangles and vertices they hold.
    struct Counts {
        std::size_t faces = 0;
        std::size_t vertices = 0;
    };
    /// Room for the files of a mesh of `counts`, every page of it touched:
    /// made on any thread, filled by that mesh's tempFileContents with no
    /// new memory.
    static ZuvorodaMeshFiles room(Counts counts);
    /// x, y, z per vertex in model units.
    std::vector<float> vertices;
    /// Three vertex numbers per triangle.
    std::vector<std::uint32_t> faces;
    std::vector<std::int32_t> materials;
    std::vector<std::uint8_t> flags;
    /// Writes them under ZuvorodaMesh::tempFilePaths of `folder`; false when
    /// one cannot be written.
    bool write(const std::string& folder) const;
};

/// A running asynchronous script of a mesh (the client's library makes it);
/// dropping it stops its poll and ends its worker.
class ZuvorodaScriptPoll {
public:
    virtual ~ZuvorodaScriptPoll() = default;
};

class ZuvorodaMesh : public vx::ReferenceCount, public ZuvorodaBinaryInputStreamDelegate {
public:
    /// Empty and ready: for meshes that scripts fill.
    ZuvorodaMesh();
    /// Runs `decode` away from the calling thread, then `done` back on it.
    using DecodeRunner = std::function<void(std::function<void()> decode, std::function<void()> done)>;
    /// Loads from `stream` (whose request the client's library has started):
    /// not ready until the stream ends. The stream's delegate becomes the mesh.
    /// With a `runner`, the content is decoded where it puts the decode, and
    /// the mesh takes the result and tells its delegate in `done`.
    ZuvorodaMesh(std::unique_ptr<ZuvorodaBinaryInputStream> stream, ZuvorodaMeshDelegate* delegate,
                 DecodeRunner runner = {});
    /// Decodes the file and tells `delegate` before returning; smooth.
    static vx::Reference<ZuvorodaMesh> initFromFile(const std::string& path, ZuvorodaMeshDelegate* delegate);
    /// The application's resource of that name with the type "svm".
    static vx::Reference<ZuvorodaMesh> fromSVMResource(const std::string& name);
    ~ZuvorodaMesh() override;

    /// A pending stream no longer reaches the mesh; not ready.
    void invalidate();
    /// Decodes SVM content; false with `error` set on any fault, and then the
    /// mesh holds no triangles, vertices or materials.
    bool decodeSVM(ZuvorodaBinaryInputStream& stream, std::string& error);

    /// Size along x, y, z in model units.
    std::array<double, 3> getBBox() const;
    static std::uint32_t ilog2(std::uint32_t value);

    // The script exchange forms.
    /// The dictionary form as JSON text: "v", "f", "__flag", "__matIndex".
    std::string toDictJSON() const;
    /// Writes the four files into `folder`; answers key to full path, empty
    /// when a file cannot be written.
    std::map<std::string, std::string> toTempFiles(const std::string& folder) const;
    /// What toTempFiles writes.
    ZuvorodaMeshFiles tempFileContents() const;
    /// The same into `files`, which grows only when it is less than room for
    /// this mesh's counts.
    void tempFileContents(ZuvorodaMeshFiles& files) const;
    ZuvorodaMeshFiles::Counts tempFileCounts() const;
    /// The paths toTempFiles writes, by key.
    static std::map<std::string, std::string> tempFilePaths(const std::string& folder);
    /// Takes the geometry of a script's JSON answer; refuses (false, mesh
    /// unchanged, the reason in `reason` when given) arrays that disagree or
    /// point past the vertices, numbers a float cannot hold, and more than
    /// MaxScriptTriangles triangles or MaxScriptVertices vertices.
    bool fromJSON(std::string_view text, std::string* reason = nullptr);
    /// fromJSON in two steps: the reading, on any thread, then the taking.
    static bool readJSON(std::string_view text, ZuvorodaScriptGeometry& geometry, std::string* reason = nullptr);
    void takeGeometry(ZuvorodaScriptGeometry&& geometry);
    /// A closed tube from a grid of nv rows of nu points.
    void initParametricSurface(const std::function<void(int u, int v, float xyz[3])>& point, int nu, int nv);

    ZuvorodaMeshDelegate* delegate() const { return mDelegate; }
    void setDelegate(ZuvorodaMeshDelegate* delegate) { mDelegate = delegate; }
    bool ready() const { return mReady; }

    // The record, as the viewer and the scripts read and write it.
    std::uint32_t content = 0;
    std::uint32_t face_count = 0;
    std::uint32_t vertex_count = 0;
    std::uint32_t vertex_ibits = 0;
    std::vector<std::uint32_t> indices;
    std::vector<float> vertex;
    float center_x = 0, center_y = 0, center_z = 0;
    float scale = 1;
    bool smooth = false;
    std::vector<_material_> m;
    std::uint32_t mi = 0;
    /// One per triangle; -1 for none. Every triangle has one (-1 without a
    /// material section).
    std::vector<std::int32_t> matIndex;
    /// u, v per corner, 6 floats per triangle.
    std::vector<float> ftex;
    std::uint32_t texture_count = 0;
    /// One per triangle; 0x02: has texture coordinates.
    std::vector<std::uint8_t> flag;
    std::unique_ptr<ZuvorodaScriptPoll> exec_js_async_timer;
    std::uint32_t version = 0;
    std::uint32_t handle_count = 0;

    // The stream's events.
    void zuvorodaBinaryInputStreamReady(ZuvorodaBinaryInputStream& stream) override;
    void zuvorodaBinaryInputStreamError(ZuvorodaBinaryInputStream& stream, const std::string& message) override;
    void zuvorodaBinaryInputStreamProgress(ZuvorodaBinaryInputStream& stream, float progress) override;
    void zuvorodaBinaryInputStreamMessage(ZuvorodaBinaryInputStream& stream, const std::string& message) override;

    /// The widest and tallest texture a material may hold, refused before
    /// its pixels are allocated where the image format allows (64 MiB at
    /// most); viewers draw nothing larger.
    static constexpr std::uint32_t MaxTextureSide = 4096;
    /// What a mesh from the service may hold, so that its decode and its
    /// drawing stay within a known memory: a design needs a fraction of it.
    /// The textures count together.
    static constexpr std::uint32_t MaxTriangles = 1u << 20;
    static constexpr std::uint32_t MaxVertices = 1u << 20;
    static constexpr std::uint32_t MaxMaterials = 1u << 16;
    static constexpr std::uint64_t MaxTexturePixels = std::uint64_t(MaxTextureSide) * MaxTextureSide;
    /// What the textures may hold at once while one is decoded: those kept,
    /// 4 bytes a pixel, and the decode, weighed from its file's header (the
    /// decoder's picture and buffers, then that picture and the material's
    /// copy). A texture that would pass what is left is refused undecoded.
    /// It is what a picture of the most pixels takes decoded and copied,
    /// which any PNG or single-scan JPEG holds to, and a progressive colour
    /// JPEG of halved colour; so that a mesh at every limit stays within
    /// 256 MiB with its content.
    static constexpr std::uint64_t MaxTextureBytes = MaxTexturePixels * 8;
    /// The largest SVM content taken from the service.
    static constexpr std::size_t MaxContentBytes = std::size_t(32) << 20;
    /// What a mesh made by a script may hold, and a mesh a script may be
    /// given: at these counts the mesh's JSON, every number written at its
    /// longest, stays within a script's answer (32 MiB).
    static constexpr std::uint32_t MaxScriptTriangles = 1u << 18;
    static constexpr std::uint32_t MaxScriptVertices = 1u << 18;

private:
    // The sections of decodeSVM, each false with `error` set.
    bool decodeFaceContent(ZuvorodaBinaryInputStream& stream, std::string& error);
    bool decodeMaterials(ZuvorodaBinaryInputStream& stream, std::string& error);
    /// `texturePixels` counts the pixels of the textures decoded so far.
    bool decodeMaterial(ZuvorodaBinaryInputStream& stream, std::int32_t index, std::uint64_t& texturePixels,
                        std::string& error);
    bool decodeFaceInfo(ZuvorodaBinaryInputStream& stream, std::string& error);
    bool decodeVertexContent(ZuvorodaBinaryInputStream& stream, std::string& error);
    bool decodeNurbs(ZuvorodaBinaryInputStream& stream, std::string& error);
    void clearGeometry();
    /// Every face gets a material number, a flag and texture coordinates:
    /// -1, 0 and zeros for those the content left without.
    void completeFaceArrays();
    /// Tells the delegate, which is cleared first: it may drop the mesh.
    void finishLoading(bool decoded, const std::string& error);
    void dropStream();
    struct Decoding;
    /// Takes what a decode away from this thread made, and tells.
    void takeDecoded(Decoding& decoding);
    /// A running decode no longer reaches the mesh.
    void abandonDecoding();

    std::unique_ptr<ZuvorodaBinaryInputStream> mStream;
    DecodeRunner mDecodeRunner;
    std::shared_ptr<Decoding> mDecoding;
    std::unique_ptr<EdgeBreaker> mEb;
    /// Set while a decode runs for a mesh that may abandon it: true once
    /// nobody waits for the decode any more.
    const std::atomic<bool>* mAbandoned = nullptr;
    ZuvorodaMeshDelegate* mDelegate = nullptr;
    bool mReady = true;
};
