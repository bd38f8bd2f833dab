// The by-hand baseline of drawing a baked figure: a plain GLES2 loop over
// the very vertex and index buffers and chart textures that the sculpt draw
// made, with the same GLSL program, one glDrawElements per strip run, as a
// hand-written loop would.
#pragma once

#include "Components/Base/OS/vxOSAppOutput.h"
#include "Components/Base/OS/vxOSAppOutputStream.h"
#include "Components/Base/Utility/vxUtilProgress.h"
#include "Components/GL/vxGLExtensions.h"
#include "Components/Geometry/defn/spatial/vxGeomCamera.h"
#include "Components/Render/gl/vxRenVBO.h"
#include "Framework/DataModel/defn/akDMDDocument.h"
#include "Framework/DataModel/defn/akDMDObject.h"
#include "Framework/DataModel/gui/akDMGSculptMeshDraw.h"
#include "Framework/Graphics/Materials/GLSL/akGRSculptGLSL.h"
#include "Framework/Graphics/Materials/Shaders/base/akGRStateUniforms.h"
#include "Framework/Support/akSupportCallInfo.h"
#include "Framework/Support/akSupportDebug.h"
#include "Framework/UI/akUIApplication.h"
#include "Framework/UI/akUIDocument.h"
#include "Framework/UI/akUIUndoManager.h"
#include "Modules/Implicit/dataModel/alg/akDMAImpToSculptMesh.h"
#include "Modules/Implicit/dataModel/defn/akDMDImpClass.h"
#include "Modules/Sculpt/dataModel/defn/akDMDSculptMesh.h"
#include "Modules/Sculpt/dataModel/defn/akDMDSculptMeshClass.h"
#include "Modules/Sculpt/geom/akSCPMesh.h"
#include "Modules/Skeleton/dataModel/alg/edit/akDMASkelEdit.h"
#include "Modules/Skeleton/dataModel/defn/akDMDSkeletonMod.h"
#include "akGRBench.h"
#include "vxBenchGL.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

namespace akBench {

/// One chart as the hand loop draws it: the GL names of its buffers and
/// texture, and its strip runs.
struct HandChart {
    GLuint vertices, normals, uvs, indices, texture;
    std::vector<std::pair<GLsizei, std::uintptr_t>> runs;  // index count, byte offset
};

/// Made after the sculpt draw has drawn the mesh once, so that its buffers
/// and textures exist.
struct SculptHandLoop {
    GLuint program = akGRBench::linkProgram(akGR::glsl::kSculptVertex, akGR::glsl::kSculptFragment);
    std::vector<HandChart> charts;
    GLint mvp, normalMatrix, texture, vertices, normals, uvs;
    float mvpValues[16], normalValues[16];

    SculptHandLoop(akDMG::SculptMeshDraw& draw, const akSCP::Mesh& mesh, const vxGeom::Camera& camera)
    {
        for (const akSCP::Chart* chart : mesh.mCharts) {
            vx::Reference<akGR::Mesh> drawn = draw.geometry().getMesh(chart);
            auto name = [&](akGR::VertexAttribute::ID id) {
                return GLuint(drawn->getBufferByID(id)->getKey().access()->buffer()->glName());
            };
            HandChart hand{name(akGR::VertexAttribute::kPositions),
                           name(akGR::VertexAttribute::kNormals),
                           name(akGR::VertexAttribute::kUVs),
                           GLuint(drawn->getTriStrips().access()->buffer()->glName()),
                           0,
                           {}};
            const akGR::FBOKey fbo = draw.shading().getFBOKey(chart);
            fbo.lockResource();
            fbo.access()->getFBO()->enable(vxRen::FBOTexture2D::kColor);
            GLint bound = 0;
            glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
            hand.texture = GLuint(bound);
            const vxGeom::MeshSequenceShort& strips =
                *static_cast<const akGR::MeshSequenceKeyData*>(drawn->getTriStrips().shim()->keyData())->sequence();
            if (strips.getNumRuns() > 0 && strips.mStarts.empty())
                strips.computeStarts();
            for (int s = 0; s < strips.getNumRuns(); ++s)
                hand.runs.push_back(
                    {GLsizei(strips.mLengths[s]),
                     std::uintptr_t(strips.mStarts[s] - strips.mPoints.data()) * sizeof(unsigned short)});
            charts.push_back(hand);
        }
        mvp = glGetUniformLocation(program, "ModelViewProjMatrix");
        normalMatrix = glGetUniformLocation(program, "ModelViewNormalMatrix");
        texture = glGetUniformLocation(program, "texture");
        vertices = glGetAttribLocation(program, "vertices");
        normals = glGetAttribLocation(program, "normals");
        uvs = glGetAttribLocation(program, "uvs");
        vxLinear::ProjMatrix m;
        camera.getWorldToClip(m);
        const vxLinear::ProjMatrixFlt f(m);
        std::copy(&f.m[0][0], &f.m[0][0] + 16, mvpValues);
        vxLinear::AffineMatrix worldToEye;
        camera.getWorldToEye(worldToEye);
        const vxLinear::ProjMatrixFlt normal = akGR::normalMatrix(worldToEye);
        std::copy(&normal.m[0][0], &normal.m[0][0] + 16, normalValues);
    }

    /// Clears the bound framebuffer to `clear` and draws every chart.
    void draw(int width, int height, const float (&clear)[4]) const
    {
        glViewport(0, 0, width, height);
        glClearColor(clear[0], clear[1], clear[2], clear[3]);
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_CULL_FACE);
        glUseProgram(program);
        glUniformMatrix4fv(mvp, 1, GL_FALSE, mvpValues);
        glUniformMatrix4fv(normalMatrix, 1, GL_FALSE, normalValues);
        glUniform1i(texture, 0);
        glEnableVertexAttribArray(vertices);
        glEnableVertexAttribArray(normals);
        glEnableVertexAttribArray(uvs);
        for (const HandChart& chart : charts) {
            glBindTexture(GL_TEXTURE_2D, chart.texture);
            glBindBuffer(GL_ARRAY_BUFFER, chart.vertices);
            glVertexAttribPointer(vertices, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
            glBindBuffer(GL_ARRAY_BUFFER, chart.normals);
            glVertexAttribPointer(normals, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
            glBindBuffer(GL_ARRAY_BUFFER, chart.uvs);
            glVertexAttribPointer(uvs, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, chart.indices);
            for (const auto& [count, offset] : chart.runs)
                glDrawElements(GL_TRIANGLE_STRIP, count, GL_UNSIGNED_SHORT, reinterpret_cast<const void*>(offset));
        }
        glDisableVertexAttribArray(vertices);
        glDisableVertexAttribArray(normals);
        glDisableVertexAttribArray(uvs);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        glDisable(GL_CULL_FACE);
        glDisable(GL_DEPTH_TEST);
        glUseProgram(0);
    }
};

/// The GL context with its extensions resolved, and the bake's timing lines
/// on stream 0 sent to /dev/null. False, after saying so, without a context.
inline bool startBakedFigureBench()
{
    if (!vxBench::makeGLContext())
        return false;
    vxGL::initializeExtensions();
    akSupport::Debug::getInstance();
    (*vxOS::AppOutput::getInstance())[0].open(vxString::IString("/dev/null", vxString::UTF8), false);
    return true;
}

/// Bakes the starting figure into a new sculpt object of the application's
/// document, inside the caller's engine call that may change it; null when
/// the bake fails.
inline akDMD::SculptMesh* bakeStartingFigure(akUI::Application& app)
{
    akDMD::Skeleton* skeleton = akDMD::createImpSkeleton();
    akDMD::SkeletonMod mod(skeleton, true);
    akDMA::skelCreateBlank(skeleton);
    mod.send();
    akDMA::ImpToSculptMesh baking;
    vxUtil::Progress progress;
    if (!baking.run(*vxOS::AppOutput::getInstance(), *skeleton, progress))
        return nullptr;
    vx::Reference<akSCP::Mesh> mesh = baking.takeMesh(*app.getCurrentDocument()->undoManager()->getDataModelManager());
    skeleton->owner()->destroy();
    if (!mesh)
        return nullptr;
    akDMD::SculptMesh* sculpt = akDMD::createSculptMesh(mesh);
    akSupport::ci().get<akDMD::Document>()->addObject(sculpt->owner());
    return sculpt;
}

/// Of two RGBA pictures of `pixels` pixels: the share of pixels that differ
/// by more than `tolerance` in a channel, so that a side that stopped
/// drawing shows, and the share that `covered` (given a pixel of ours) says
/// the figure covers.
template <class Covered>
std::pair<double, double> comparePictures(const unsigned char* ours, const unsigned char* theirs, std::size_t pixels,
                                          int tolerance, Covered covered)
{
    std::size_t differing = 0, coveredPixels = 0;
    for (std::size_t p = 0; p < pixels * 4; p += 4) {
        coveredPixels += covered(ours + p);
        for (int c = 0; c < 4; ++c)
            if (std::abs(int(ours[p + c]) - int(theirs[p + c])) > tolerance) {
                ++differing;
                break;
            }
    }
    return {double(differing) / double(pixels), double(coveredPixels) / double(pixels)};
}

}  // namespace akBench
