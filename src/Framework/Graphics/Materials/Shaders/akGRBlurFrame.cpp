/*
 * Runs a blur pass over a full-screen quad without going through the Shader classes. The enable
 * call registers the two code fragments on first use, fetches their program, sets its uniforms and
 * points the attributes at arrays in Impl. The caller then draws, and disable undoes the attribute
 * and program state. Impl carries the current program from one call to the other.
 */
#include "Framework/Graphics/Materials/Shaders/akGRBlurFrame.h"

#include "Components/Render/gl/vxRenDeviceContext.h"
#include "Components/Render/gl/vxRenShaderProgramCache.h"
#include "Framework/Graphics/Materials/GLSL/akGRCoreGLSL.h"
#include "Framework/Graphics/Materials/Shaders/base/akGRShaderSource.h"

namespace akGR {

namespace {

const vxString::CString kVertexName("vp_blur_frame");
const vxString::CString kFragmentName("fp_blur_frame");

}  // namespace

struct BlurFrame::Impl {
    bool registered = false;
    // GL keeps only the pointers to client arrays until a draw call reads them, so the data lives
    // here and not on the stack of enable.
    float positions[12];
    float uvs[8];
    vxGL::ShaderProgram* program = nullptr;
};

BlurFrame::BlurFrame() : mImpl(std::make_unique<Impl>()) {}

// Defined here because unique_ptr needs the complete Impl to delete it.
BlurFrame::~BlurFrame() = default;

void BlurFrame::enable(vxRen::DeviceContext& context, float dirx, float diry, float frameSize, int taps)
{
    Impl& d = *mImpl;
    vxRen::ShaderProgramCache& cache = *context.shaderProgramCache();
    if (!d.registered) {
        cache.usingCodeFragment(vxGL::ShaderObject::kVertex, kVertexName, shaderSource(glsl::kBlurFrameVertex));
        cache.usingCodeFragment(vxGL::ShaderObject::kFragment, kFragmentName, shaderSource(glsl::kBlurFrameFragment));
        const float positions[12] = {-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0};
        const float uvs[8] = {0, 0, 1, 0, 1, 1, 0, 1};
        std::copy(positions, positions + 12, d.positions);
        std::copy(uvs, uvs + 8, d.uvs);
        d.registered = true;
    }
    d.program = cache.getProgram({kVertexName, kFragmentName});
    // With no program nothing gets enabled, and disable returns early on the null pointer.
    if (!d.program)
        return;
    d.program->enable();
    d.program->setUniform("texture", 0);
    d.program->setUniform("direction", dirx, diry);
    d.program->setUniform("frameSize", frameSize);
    d.program->setUniform("blurSize", float(taps));
    const int position = d.program->getAttributeLocation("position");
    const int uv = d.program->getAttributeLocation("uv");
    // A location is -1 when the linked program has no such active attribute.
    if (position >= 0) {
        vx_glVertexAttribPointer(position, 3, GL_FLOAT, GL_FALSE, 0, d.positions);
        vx_glEnableVertexAttribArray(position);
    }
    if (uv >= 0) {
        vx_glVertexAttribPointer(uv, 2, GL_FLOAT, GL_FALSE, 0, d.uvs);
        vx_glEnableVertexAttribArray(uv);
    }
}

void BlurFrame::disable()
{
    Impl& d = *mImpl;
    if (!d.program)
        return;
    for (const char* name : {"position", "uv"}) {
        const int location = d.program->getAttributeLocation(name);
        if (location >= 0)
            vx_glDisableVertexAttribArray(location);
    }
    d.program->disable();
    // Clearing the pointer makes a second disable do nothing.
    d.program = nullptr;
}

}  // namespace akGR
