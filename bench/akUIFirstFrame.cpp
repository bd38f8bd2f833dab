// Start-up of the engine to its first drawn frame: the application object
// with every module's start-up, a new document, its viewport sized and one
// frame drawn and finished, on a GL ES 2 context without a window; beside
// the same context drawing one triangle with a program of its own (compile,
// link, draw, finish). Reported in milliseconds with their ratio.

#include "Framework/DataModel/defn/akDMDDocument.h"
#include "Framework/Events/akEVVirtualTimers.h"
#include "Framework/Platform/Image/akImageIO.h"
#include "Framework/UI/akUIApplication.h"
#include "Framework/UI/akUIDocument.h"
#include "Framework/UI/akUIFunctionTable.h"
#include "Framework/PList/akPLSTScalar.h"
#include "vxBenchGL.h"
#include "akUIBenchFactory.h"
#include "vxBenchRatio.h"

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

// main() makes the GL context first, since both benchmarks draw with it into a target of kSize by
// kSize pixels. The target is built before the timed loop, while the application or the GL program
// is made and destroyed within each iteration. Both end their drawing with glFinish(), so the
// times include the rendering and not just the queueing of commands.
constexpr int kSize = 256;

akDYD::ArgRef sizeArg()
{
    return akDYD::ArgRef(new akDYD::Arg(akPLST::ConstItemRef(new akPLST::Double(kSize))));
}

void engineToFirstFrame(benchmark::State& state)
{
    vxBench::ColourDepthTarget target(kSize, kSize);
    akImageIO imageIO;
    akBench::NoPlatformServices factory;
    for (auto _ : state) {
        // Local to the loop body, so every iteration pays for a full start-up, and for the
        // application's destruction as well.
        akUI::Application app(&imageIO, &factory, new akEV::VirtualTimers, akUI::PlatformQt);
        app.functionTable()->call(&app, "newDocument", {});
        app.functionTable()->call(&app, "resizeViewport", {sizeArg(), sizeArg()});
        app.getCurrentDocument()->draw();
        glFinish();
    }
}

// The caller owns the returned shader and deletes it.
GLuint compile(GLenum kind, const char* text)
{
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    return shader;
}

void oneTriangle(benchmark::State& state)
{
    vxBench::ColourDepthTarget target(kSize, kSize);
    // Three x, y pairs in clip space, where the axes run from -1 to 1, so the triangle spans half
    // the width. GL reads this array from client memory at the draw call, so it must still exist
    // then.
    static const GLfloat kCorners[] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.0f, 0.5f};
    for (auto _ : state) {
        GLuint program = glCreateProgram();
        GLuint vertex = compile(GL_VERTEX_SHADER, "attribute vec2 p; void main() { gl_Position = vec4(p, 0.0, 1.0); }");
        GLuint fragment =
            compile(GL_FRAGMENT_SHADER, "precision mediump float; void main() { gl_FragColor = vec4(1.0); }");
        glAttachShader(program, vertex);
        glAttachShader(program, fragment);
        // Attribute locations take effect at link time, so this precedes glLinkProgram(); the 0
        // matches the index given to the vertex array calls below.
        glBindAttribLocation(program, 0, "p");
        glLinkProgram(program);
        glUseProgram(program);
        glClearColor(0.7f, 0.7f, 0.7f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, kCorners);
        glEnableVertexAttribArray(0);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glFinish();
        // A program in use is only marked for deletion, so it is released first.
        glUseProgram(0);
        glDeleteProgram(program);
        glDeleteShader(vertex);
        glDeleteShader(fragment);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (!vxBench::makeGLContext())
        return 1;
    benchmark::RegisterBenchmark("engineToFirstFrame", engineToFirstFrame)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("oneTriangle", oneTriangle)->Unit(benchmark::kMillisecond);
    if (!vxBench::initialize(argc, argv))
        return 1;
    vxBench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The names must match those registered above. Times are in seconds: 0.25 prints as 250.00 ms.
    const double engine = reporter.time("engineToFirstFrame");
    const double triangle = reporter.time("oneTriangle");
    std::printf("\nstart-up to the first frame: %.2f ms; one triangle: %.2f ms\n", engine * 1e3, triangle * 1e3);
    vxBench::printRatio("engine start-up / one triangle", engine, triangle);
    benchmark::Shutdown();
    return 0;
}
