/*
 * Draws small meshes with the core shaders into small framebuffers and compares the pixels read
 * back with values worked out on the CPU. Helper functions repeat the lighting, the ramp lookup
 * and the box blur in plain C++, so a shader is checked against a second route to the same result.
 * The CoreShaders fixture builds Blinn materials with a chosen set of maps; Blurs extends it with
 * a 16 × 16 pattern that serves both as the texture and as the input of the CPU blur. Where a blur
 * takes two passes, the first target becomes the source of the second.
 */
#include "Components/Geometry/defn/mesh/vxGeomPointMesh.h"
#include "Components/Render/gl/vxRenDeviceContext.h"
#include "Framework/Graphics/Materials/Shaders/akGRBackgroundShader.h"
#include "Framework/Graphics/Materials/Shaders/akGRBlinnShader.h"
#include "Framework/Graphics/Materials/Shaders/akGRBlurFrame.h"
#include "Framework/Graphics/Materials/Shaders/akGRBlurShader.h"
#include "Framework/Graphics/Materials/Shaders/akGRLambertShader.h"
#include "Framework/Graphics/Materials/Shaders/akGRSolidColorShader.h"
#include "Framework/Graphics/Materials/Shaders/akGRUVTextureShader.h"
#include "Framework/Graphics/Materials/Shaders/akGRVarianceMapShader.h"
#include "Framework/Graphics/Materials/Shaders/akGRVertexColorShader.h"
#include "Components/Geometry/alg/mesh/vxGeomMeshPrimitives.h"
#include "Framework/Graphics/Resources/akGRTextureKeyData.h"
#include "Framework/Graphics/akGRFBOPool.h"
#include "Framework/Resources/akRESImageKeyAccessor.h"
#include "Framework/Resources/akRESImageResource.h"
#include "akGRTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace akGR;
using grtest::byteOf;
using grtest::near;

class CoreShaders : public grtest::GraphicsTest {
protected:
    /// A Blinn material with the maps asked for, over a small texture.
    vx::Reference<akMAT::Blinn> blinn(bool color, bool bump, bool reflection)
    {
        vx::Reference<akMAT::Blinn> material(new akMAT::Blinn(false));
        const akRES::ImageKey image = grtest::imageKey(
            grtest::rgbaImage(4, 4, [](int x, int y) { return vxImage::Byte4{uint8_t(60 * x), uint8_t(60 * y), 9, 255}; }));
        if (color || bump)
            material->setTexture(image, vxOS::Uuid());
        // The first coordinate is the bump multiplier and the second the colour mix. A zero leaves
        // that map out even though the texture is set, so one image can serve for colour alone (0,
        // 0.5), bump alone (1, 0) or both (1, 0.5).
        material->setTextureUV(vxLinear::Point2(bump ? 1 : 0, color ? 0.5 : 0));
        if (reflection)
            material->setReflection(image, vxOS::Uuid());
        return material;
    }
};

TEST_F(CoreShaders, EveryShaderBuilds)
{
    // Seven shaders stand before the Blinn ones, and the comparison of programs below starts at
    // index 7 for that reason. A shader added to this list moves that start.
    vx::vector<vx::Reference<Shader>> shaders = {
        new BackgroundShader(defaultBackgroundRamp()), new LambertShader, new SolidColorShader,
        new UVTextureShader, new VertexColorShader, new VarianceMapShader, new BlurShader};
    // The bits of `maps` stand for colour (1), bump (2) and reflection (4), so 0 to 7 runs through
    // every combination; 5, for example, is colour with reflection.
    for (int maps = 0; maps < 8; ++maps)
        shaders.push_back(new BlinnShader(blinn(maps & 1, maps & 2, maps & 4)));
    for (const vx::Reference<Shader>& shader : shaders) {
        EXPECT_TRUE(shader->enable(device())) << typeid(*shader).name();
        EXPECT_FALSE(shader->getAttributes(device()).empty());
        shader->disable(device());
    }
    // The eight Blinn programs are eight.
    for (int a = 7; a < int(shaders.size()); ++a)
        for (int b = a + 1; b < int(shaders.size()); ++b)
            EXPECT_FALSE(shaders[a]->shareProgram(*shaders[b]));

    // BlurFrame is driven by its own enable and disable, so its effect is read from GL itself: a
    // program is current in between and none is afterwards.
    BlurFrame frame;
    frame.enable(device(), 1, 0, 8, 8);
    EXPECT_NE(vxTest::glInteger(GL_CURRENT_PROGRAM), 0);
    frame.disable();
    EXPECT_EQ(vxTest::glInteger(GL_CURRENT_PROGRAM), 0);
}

TEST_F(CoreShaders, BlinnSelectsItsSourcesFromTheMaterial)
{
    // The first five fields set up the material and the last three are the maps expected. Colour
    // needs the texture, the flag and a mix above zero; bump needs the texture, the flag and a
    // multiplier above zero. Reflection follows its own image and stays on when the flag is off.
    struct Case {
        bool texture, flag;
        double colorMix, bumpMult;
        bool reflection;
        bool color, bump, reflects;
    } const cases[] = {
        {true, true, 0.5, 1, false, true, true, false},  {true, true, 0, 1, false, false, true, false},
        {true, true, 0.5, 0, false, true, false, false}, {true, false, 0.5, 1, false, false, false, false},
        {false, true, 0.5, 1, true, false, false, true}, {true, false, 0.5, 1, true, false, false, true},
    };
    const akRES::ImageKey image =
        grtest::imageKey(grtest::rgbaImage(2, 2, [](int, int) { return vxImage::Byte4{1, 2, 3, 255}; }));
    for (const Case& c : cases) {
        akMAT::Blinn material(false);
        if (c.texture)
            material.setTexture(image, vxOS::Uuid());
        if (c.reflection)
            material.setReflection(image, vxOS::Uuid());
        material.setTextureFlag(c.flag);
        material.setTextureUV(vxLinear::Point2(c.bumpMult, c.colorMix));
        const glsl::BlinnMaps maps = BlinnShader::selectMaps(material);
        EXPECT_EQ(maps.color, c.color);
        EXPECT_EQ(maps.bump, c.bump);
        EXPECT_EQ(maps.reflection, c.reflects);
    }
}

/// A perspective camera at the origin looking at `target`, over a 15 × 15
/// viewport (pixel 7 is the centre), seeing `half` to each side at distance 1.
vxGeom::Camera lookingAt(const vxLinear::Point& target, const vxLinear::Normal& up, double half)
{
    vxGeom::Camera camera;
    vxGeom::Viewport viewport;
    viewport.setOrigin(0, 0);
    viewport.setSize(15, 15);
    camera.setViewport(viewport);
    vxGeom::EyeSpaceFrustum frustum;
    frustum.setOrthographic(false);
    frustum.setFrame(vxLinear::Tuple2(-half, -half), vxLinear::Tuple2(half, half));
    frustum.setDepthRange(1, 3, false);
    camera.setFrustum(frustum);
    // The target comes first and the eye second. The up direction must not run along the line of
    // sight, or it would not settle how the view is turned.
    camera.setWorldToEye(target, vxLinear::Point(0, 0, 0), up);
    return camera;
}

/// The rectangle filling the view halfway between the near and far planes.
vx::Reference<vxGeom::CompactMesh> backgroundQuad(const vxGeom::Camera& camera)
{
    vxLinear::ParamPlane plane;
    // Depth 2 is halfway only for the range that lookingAt sets, (1 + 3) / 2; a camera with other
    // planes would need another depth.
    camera.getScreenAlignedPlaneAtDepth(2, plane);
    vx::Reference<vxGeom::CompactMesh> mesh(new vxGeom::CompactMesh);
    vxGeom::constructRectangle(plane, *mesh);
    return mesh;
}

TEST_F(CoreShaders, TheBackgroundRampRunsFromDownThroughTheHorizonToUp)
{
    vx::Reference<akMAT::Ramp> ramp = defaultBackgroundRamp();
    vx::Reference<BackgroundShader> shader(new BackgroundShader(ramp));
    grtest::Framebuffer target(15, 15);
    // The ramp's own rows, as the texture holds them.
    const vx::Reference<vxImage::Image> rows = ramp->generateImage(1024).access()->getImage();
    // Repeats GL's linear filtering on the ramp. The centre of row r lies at (r + 0.5) / 1024, so
    // t * 1024 - 0.5 is the position counted in rows: t = 0.5 gives 511.5, an even mix of rows 511
    // and 512. The clamp holds both ends to the first and last row, and r1 is limited so that it
    // cannot run past the data.
    auto rampAt = [&](double t) {
        const auto* row = static_cast<const vxImage::Byte4*>(rows->rawData());
        const double y = std::clamp(t * 1024 - 0.5, 0.0, 1023.0);
        const int r0 = int(y), r1 = std::min(r0 + 1, 1023);
        const double f = y - r0;
        auto mix = [&](unsigned char a, unsigned char b) { return int(std::lround(a + (b - a) * f)); };
        return std::vector<int>{mix(row[r0].r, row[r1].r), mix(row[r0].g, row[r1].g), mix(row[r0].b, row[r1].b), 255};
    };

    // Looking along z, the up vector changes to y, since z would then be parallel to the view.
    struct Case {
        const char* name;
        vxLinear::Point target;
        vxLinear::Normal up;
        std::vector<int> expected;
    } const cases[] = {
        {"horizon", {1, 0, 0}, {0, 0, 1}, {20, 21, 21, 255}},
        {"up", {0, 0, 1}, {0, 1, 0}, {61, 62, 66, 255}},
        {"down", {0, 0, -1}, {0, 1, 0}, {58, 58, 60, 255}},
    };
    for (const Case& c : cases) {
        // A half width of 0.001 at distance 1 makes the view so narrow that the centre pixel shows
        // practically a single direction, and so a single place on the ramp.
        const vxGeom::Camera camera = lookingAt(c.target, c.up, 0.001);
        glClear(GL_COLOR_BUFFER_BIT);
        grtest::drawWith(*shader, *backgroundQuad(camera), camera, device());
        EXPECT_TRUE(near(target.pixel(7, 7), c.expected)) << c.name;
    }

    // A wide view along x: the ramp coordinate, made at the corners, runs
    // linearly up the rows.
    const vxGeom::Camera wide = lookingAt({1, 0, 0}, {0, 0, 1}, 0.5);
    grtest::drawWith(*shader, *backgroundQuad(wide), wide, device());
    // A corner ray is (1, ±0.5, ±0.5) with length sqrt(1.5), so its unit z is ±0.408. Mapped from
    // -1..1 to 0..1, the ramp coordinate runs from 0.296 at the bottom edge to 0.704 at the top,
    // and row 7, the middle one, lands on 0.5, the horizon.
    const double corner = 0.5 / std::sqrt(1.5);
    for (int y : {0, 3, 7, 11, 14}) {
        const double t = (1 - corner) / 2 + corner * (y + 0.5) / 15;
        EXPECT_TRUE(near(target.pixel(4, y), rampAt(t))) << "row " << y;
    }
}

/// The two fixed lights on an eye-space normal, times a colour.
std::vector<int> lambert(const vxLinear::Normal& n, const vxUtil::Color& diffuse)
{
    const vxLinear::Normal l0 = vxLinear::Vector(0.823363, 0.212563, 0.526204).normalized();
    const vxLinear::Normal l1 = vxLinear::Vector(-0.602833, 0.619742, 0.502506).normalized();
    // Each light is cut off at zero by itself; a light behind the surface would otherwise subtract
    // from the other one.
    const double d0 = std::max(dot(n, l0), 0.0), d1 = std::max(dot(n, l1), 0.0);
    // The first light is a little weaker in blue and the second a little weaker in red. For a
    // normal facing the viewer, d0 is about 0.526 and d1 about 0.503, so red comes to 0.526 +
    // 0.503 * 0.9095, about 0.983, before the diffuse colour is applied.
    const double light[3] = {d0 * 1.0 + d1 * 0.909548, d0 * 0.986432 + d1 * 0.951758, d0 * 0.909548 + d1 * 1.0};
    return {byteOf(light[0] * diffuse.red), byteOf(light[1] * diffuse.green), byteOf(light[2] * diffuse.blue),
            byteOf(diffuse.alpha)};
}

TEST_F(CoreShaders, LambertLightsBothSidesFromTheViewer)
{
    vx::Reference<LambertShader> shader(new LambertShader);
    shader->mDiffuse.mValue = vxUtil::Color{0.8f, 0.4f, 0.2f, 1};
    grtest::Framebuffer target(8, 8);
    const vxGeom::Camera camera = grtest::orthoCamera(8, 8);
    grtest::drawWith(*shader, *grtest::square(-1, -1, 1, 1), camera, device());
    const std::vector<int> front = lambert(vxLinear::Normal::z, shader->mDiffuse.mValue);
    EXPECT_TRUE(near(target.pixel(3, 3), front));

    // Facing away, its normal pointing away: lit as the front.
    vx::Reference<vxGeom::CompactMesh> back = grtest::square(-1, -1, 1, 1);
    for (int v = 0; v < 4; ++v)
        back->getNormals()[v] = {0, 0, -1};
    // The vertex order is reversed along with the normals, so the triangles really show their
    // back. Turning only one of the two would leave a mesh whose normals disagree with its facing.
    const int reversed[] = {0, 2, 1, 3, 1, 2};
    back->copyTriangles(2, reversed);
    glClear(GL_COLOR_BUFFER_BIT);
    grtest::drawWith(*shader, *back, camera, device());
    EXPECT_TRUE(near(target.pixel(3, 3), front));
}

TEST_F(CoreShaders, TheTextureShaderSamplesTheMeshsOwnCoordinates)
{
    // Eight texels over eight pixels put each pixel on a texel centre, so filtering mixes nothing
    // in and column x reads 32 * x, up to 224 at x = 7.
    const akRES::ImageKey image = grtest::imageKey(grtest::rgbaImage(8, 8, [](int x, int y) {
        return vxImage::Byte4{uint8_t(32 * x), uint8_t(32 * y), 128, 255};
    }));
    vx::Reference<UVTextureShader> shader(new UVTextureShader);
    shader->mTexture.setImageKey(image, false);
    // Green alone is halved, which shows that the colour multiplies the texture: at y = 5, 160
    // becomes 80, while red and blue are unchanged.
    shader->mColor.mValue = vxUtil::Color{1, 0.5f, 1, 1};
    grtest::Framebuffer target(8, 8);
    grtest::drawWith(*shader, *grtest::square(-1, -1, 1, 1), grtest::orthoCamera(8, 8), device());
    for (int x : {0, 3, 7})
        for (int y : {0, 5})
            EXPECT_TRUE(near(target.pixel(x, y), {32 * x, byteOf(32 * y / 255.0 * 0.5), 128, 255})) << x << "," << y;
}

TEST_F(CoreShaders, VertexColoursAreInterpolated)
{
    vx::Reference<vxGeom::CompactMesh> mesh = grtest::square(-1, -1, 1, 1);
    mesh->allocColourArray();
    const float dark[4] = {0, 0.2f, 0, 1}, light[4] = {1, 0.2f, 0, 1};
    // The odd vertices are on the right-hand side, so red climbs with x. Pixel centres lie at (x +
    // 0.5) / 8, giving about 16 in the first column and 239 in the last; green is the same at all
    // four corners and must stay constant.
    for (int v = 0; v < 4; ++v)
        mesh->getColours()[v].set(v & 1 ? light : dark);
    vx::Reference<VertexColorShader> shader(new VertexColorShader);
    grtest::Framebuffer target(8, 8);
    grtest::drawWith(*shader, *mesh, grtest::orthoCamera(8, 8), device());
    for (int x = 0; x < 8; ++x)
        EXPECT_TRUE(near(target.pixel(x, 4), {byteOf((x + 0.5) / 8), byteOf(0.2), 0, 255})) << x;
}

TEST_F(CoreShaders, TheColourMultiplierScalesAlphaOnly)
{
    const akRES::ImageKey image =
        grtest::imageKey(grtest::rgbaImage(2, 2, [](int, int) { return vxImage::Byte4{200, 100, 50, 255}; }));
    vx::Reference<vxGeom::CompactMesh> mesh = grtest::square(-1, -1, 1, 1);
    // The vertex colour shader needs this array; the same mesh then goes to the other shaders as
    // well.
    mesh->allocColourArray();
    const float colour[4] = {0.2f, 0.4f, 0.6f, 1};
    for (int v = 0; v < 4; ++v)
        mesh->getColours()[v].set(colour);
    // Each entry builds a new shader on every call, because the test needs two of a kind whose
    // colour multipliers differ.
    std::function<vx::Reference<Shader>()> makers[] = {
        [] { return vx::Reference<Shader>(new LambertShader); },
        [] { return vx::Reference<Shader>(new SolidColorShader); },
        [&] {
            vx::Reference<UVTextureShader> shader(new UVTextureShader);
            shader->mTexture.setImageKey(image, false);
            return vx::Reference<Shader>(shader);
        },
        [] { return vx::Reference<Shader>(new VertexColorShader); },
        [this] { return vx::Reference<Shader>(new BlinnShader(blinn(false, false, false))); },
    };
    grtest::Framebuffer target(4, 4);
    const vxGeom::Camera camera = grtest::orthoCamera(4, 4);
    for (const auto& make : makers) {
        vx::Reference<Shader> plain = make(), halved = make();
        halved->mColorMult.mValue = vxUtil::Color{1, 1, 1, 0.5f};
        grtest::drawWith(*plain, *mesh, camera, device());
        // The plain shader's own output is the reference, so no colour has to be worked out per
        // shader: only alpha is replaced, with 255 becoming half.
        std::vector<int> expected = target.pixel(2, 2);
        expected[3] = byteOf(expected[3] / 255.0 * 0.5);
        grtest::drawWith(*halved, *mesh, camera, device());
        EXPECT_TRUE(near(target.pixel(2, 2), expected)) << typeid(*plain).name();
    }
}

TEST_F(CoreShaders, TheVarianceMapWritesDepthAndItsSquare)
{
    vx::Reference<VarianceMapShader> shader(new VarianceMapShader);
    grtest::Framebuffer target(4, 4);
    // The camera at z = 10 looking down, near 1, far 101.
    vxGeom::Camera camera = grtest::orthoCamera(4, 4);
    vxGeom::EyeSpaceFrustum frustum;
    camera.getFrustum(frustum);
    frustum.setDepthRange(1, 101, false);
    camera.setFrustum(frustum);
    for (double depth : {0.0, 0.25, 0.5, 0.75}) {
        vx::Reference<vxGeom::CompactMesh> mesh = grtest::square(-1, -1, 1, 1);
        // Places the square at the wanted fraction of the way from near to far. For 0.25 the
        // distance is 1 + 25 = 26, so z is -16, and (26 - 1) / 100 gives 0.25 back. The extra
        // 0.0001 keeps the square at depth 0 from lying exactly on the near plane, where it could
        // be clipped.
        const float z = float(10 - (1 + depth * 100 + 1e-4));
        for (int v = 0; v < 4; ++v)
            mesh->getVertices()[v].mZ = z;
        // Blue and alpha are expected to be 0, so a white background makes a square that was not
        // drawn, or a channel that was not written, show up as 255.
        glClearColor(1, 1, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        grtest::drawWith(*shader, *mesh, camera, device());
        EXPECT_TRUE(near(target.pixel(1, 2), {byteOf(depth), byteOf(depth * depth), 0, 0})) << depth;
    }
    // The clear colour is GL state that lasts beyond this test, and other tests here call glClear
    // without setting one.
    glClearColor(0, 0, 0, 0);
}

/// The texture as GL filters it linearly, clamped to its edges, at a texel
/// coordinate (texel centres at whole numbers) along x or y.
double sampleLinear(const std::vector<double>& values, int width, int height, int channels, int channel, double x,
                    double y)
{
    // Coordinates outside the image take the nearest edge texel, which is how the tests expect the
    // blurred textures to behave at their borders.
    auto at = [&](int i, int j) {
        i = std::clamp(i, 0, width - 1);
        j = std::clamp(j, 0, height - 1);
        return values[(j * width + i) * channels + channel];
    };
    // floor matters left of the first texel: -0.5 gives x0 = -1 and fx = 0.5, whereas a bare cast
    // would give 0 and a negative weight.
    const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    const double fx = x - x0, fy = y - y0;
    return (1 - fy) * ((1 - fx) * at(x0, y0) + fx * at(x0 + 1, y0)) + fy * ((1 - fx) * at(x0, y0 + 1) + fx * at(x0 + 1, y0 + 1));
}

/// One box-blur pass on the CPU: `taps` linear samples one texel apart along
/// (dx, dy), centred on each pixel, rounded to bytes.
std::vector<double> boxBlur(const std::vector<double>& values, int width, int height, int channels, int dx, int dy,
                            double taps)
{
    std::vector<double> out(values.size());
    for (int j = 0; j < height; ++j)
        for (int i = 0; i < width; ++i)
            for (int c = 0; c < channels; ++c) {
                double sum = 0;
                for (int k = 0; k < int(taps); ++k) {
                    // Centres the samples on the pixel. Five taps step from -2 to 2 and land on
                    // texels; eight step from -3.5 to 3.5 and land halfway between them, where
                    // each sample is already the mean of two texels.
                    const double step = k - (taps - 1) / 2;
                    sum += sampleLinear(values, width, height, channels, c, i + step * dx, j + step * dy);
                }
                // Rounded at the end of each pass, because the first pass is stored in a byte
                // target before the second one reads it.
                out[(j * width + i) * channels + c] = std::lround(sum / taps);
            }
    return out;
}

class Blurs : public CoreShaders {
protected:
    static constexpr int kSide = 16;

    Blurs()
    {
        // Rows are the outer loop, so pixel (x, y) sits at y * kSide + x in `source`, and its four
        // channels start at four times that in `values`. The channels follow different patterns,
        // so a swapped channel or direction changes the result.
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                const vxImage::Byte4 p{uint8_t((x * 37 + y * 11) % 256), uint8_t((x * 5 + y * 53) % 256),
                                       uint8_t(x * 16), uint8_t(255 - y * 8)};
                source.push_back(p);
                for (unsigned char v : {p.r, p.g, p.b, p.a})
                    values.push_back(v);
            }
    }

    // A test may hold two of these at once and read from one while drawing into the other, so the
    // pool must not hand out the same buffer again while its key is held.
    FBOKey target()
    {
        vxRen::FBOInfo info;
        info.width = info.height = kSide;
        return drawSystem->getFBOPool().getKey(info);
    }

    std::vector<int> read(const FBOKey& key, int x, int y)
    {
        key->bind();
        std::vector<int> pixel = vxTest::glPixel(x, y);
        key->unbind();
        return pixel;
    }

    /// Held while the test runs: a texture keyed on it lives only as long.
    const akRES::ImageKey& image()
    {
        if (!mImage)
            mImage = grtest::imageKey(
                grtest::rgbaImage(kSide, kSide, [this](int x, int y) { return source[y * kSide + x]; }));
        return mImage;
    }

    // The same pixels twice: bytes to fill the texture, and doubles for boxBlur to average.
    std::vector<vxImage::Byte4> source;
    std::vector<double> values;
    akRES::ImageKey mImage;
};

TEST_F(Blurs, TheBlurShaderAveragesTheMomentsSeparably)
{
    // Taps 1 copies; 8 samples between texels; 5 and 3 on texels.
    for (double taps : {1.0, 8.0, 5.0, 3.0}) {
        vx::Reference<BlurShader> blur(new BlurShader);
        const vxGeom::Camera camera = grtest::orthoCamera(kSide, kSide);
        FBOKey across = target(), down = target();
        // The first pass leaves the direction at the shader's initial value, which the expected
        // result takes to be along x; only the second pass sets it.
        blur->mSource.setImageKey(image(), false);
        blur->mFrameSize.mValue = kSide;
        blur->mBlurSize.mValue = float(taps);
        across->bind();
        grtest::drawWith(*blur, *grtest::square(-1, -1, 1, 1), camera, device());

        // Has to come before the second pass samples this target: GL leaves the result undefined
        // when a texture is read while it is being drawn into.
        across->unbind();
        blur->mSource.setSampler2DKey(across);
        blur->mDirX.mValue = 0;
        blur->mDirY.mValue = 1;
        down->bind();
        grtest::drawWith(*blur, *grtest::square(-1, -1, 1, 1), camera, device());
        down->unbind();

        // The inner call is the pass along x and the outer one the pass along y, in the order
        // drawn. As each pass rounds, swapping them could shift a value slightly.
        const std::vector<double> expected = boxBlur(boxBlur(values, kSide, kSide, 4, 1, 0, taps), kSide, kSide, 4, 0, 1, taps);
        for (auto [x, y] : {std::pair{0, 0}, {3, 9}, {8, 8}, {15, 2}, {11, 15}}) {
            // Four values to a pixel, so (3, 9) starts at (9 * 16 + 3) * 4 = 588. Only the first
            // two are compared with averages, as this shader writes two moments and leaves blue
            // and alpha at 0.
            const double* e = &expected[(y * kSide + x) * 4];
            EXPECT_TRUE(near(read(down, x, y), {int(e[0]), int(e[1]), 0, 0})) << taps << " taps at " << x << "," << y;
        }
    }
}

TEST_F(Blurs, TheBlurFrameAveragesAllFourChannels)
{
    for (int taps : {1, 8, 3}) {
        vxKRCache::Key<Sampler2DKeyData> texture = vxKRCache::Key<TextureKeyData>::create(image(), false);
        // Without this the samples beyond an edge would wrap round to the far side: at (0, 0) with
        // 8 taps they would bring in the last rows, where boxBlur repeats the first.
        texture.access()->getSampler2D()->setRepeat(false, false);
        FBOKey out = target();
        BlurFrame frame;
        out->bind();
        // The quad is drawn without a camera, so the viewport has to be set to the target's size
        // by hand.
        machine().setViewport(0, 0, kSide, kSide);
        texture->enable();
        // The pair 0, 1 is the direction, matching the dx and dy given to boxBlur below. The frame
        // is enabled after the texture and disabled before it.
        frame.enable(device(), 0, 1, kSide, taps);
        drawScreenAlignedQuad();
        frame.disable();
        texture->disable();
        out->unbind();
        const std::vector<double> expected = boxBlur(values, kSide, kSide, 4, 0, 1, taps);
        for (auto [x, y] : {std::pair{0, 0}, {5, 7}, {15, 15}}) {
            // Unlike the blur shader's test, all four channels must hold their averages, including
            // blue and alpha.
            const double* e = &expected[(y * kSide + x) * 4];
            EXPECT_TRUE(near(read(out, x, y), {int(e[0]), int(e[1]), int(e[2]), int(e[3])}))
                << taps << " taps at " << x << "," << y;
        }
    }
}

}  // namespace
