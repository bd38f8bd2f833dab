/*
 * Routes formatted text to one debug channel per code and switches those channels. mChannels holds
 * the pointer that is tested and printed through, at first to the matching entry of mOwnChannels
 * and later to a provided channel, while mLinkedChannels holds an optional second channel that is
 * only switched. Printing runs through vprint, which adds the calling thread's indent. Switching
 * runs through setEnabled, which opens the trace stream before it turns a code on and sends
 * sigCodeChanged last.
 */
#include "Framework/Support/akSupportDebug.h"

#include <cassert>

#include "Components/Base/OS/vxOSAppOutput.h"
#include "Components/Base/String/vxStringIString.h"

namespace akSupport {

namespace {

struct CodeName {
    int code;
    const char* name;
};

// Rows are found by their code, not by position, so their order does not matter.
const CodeName kCodeNames[] = {
    {kDebugFabrication, "Fabrication"},
    {kDebugSymmetricBrushing, "SymmetricBrushing"},
    {kDebugAltDiagonalAlg, "Alt Diagonal Alg"},
    {kDebugDrawSculptMeshEdges, "Draw Sculpt Mesh Edges"},
    {kDebugDrawMeshVertexNormals, "Draw Mesh Vertex Normals"},
    {kDebugDrawXSectionBoxCenter, "Draw X section Box center"},
    {kDebugDrawYSectionBoxCenter, "Draw Y section Box center"},
    {kDebugDrawZSectionBoxCenter, "Draw Z section Box center"},
    {kDebugDrawSculptChartColoring, "Draw Sculpt Chart Coloring"},
    {kDebugDrawSkeletonAffinity, "Draw Skeleton Affinity"},
    {kDebugDrawFabSliceContours, "Draw Fab Slice Contours"},
    {kDebugDrawSubdiv, "Draw subdiv"},
    {kDebugDrawTopoMeshEdges, "Draw TopoMesh edges"},
    {kDebugDrawDebugCnetInfo, "Draw debug cnet info"},
    {kDebugSkeleton, "Skeleton"},
    {kDebugTools, "Tools"},
    {kDebugUndo, "Undo"},
    {kDebugResources, "Resources"},
    {kDebugManips, "Manips"},
    {kDebugHUD, "HUD"},
    {kDebugHUDDraw, "HUD Draw"},
    {kDebugHUDHitTest, "HUD HitTest"},
    {kDebugSelection, "Selection"},
    {kDebugSnapping, "Snapping"},
    {kDebugHistoryUpdate, "HistoryUpdate"},
    {kDebugHistory, "History"},
    {kDebugHistoryNewPruneAlgorithm, "History New Prune Algorithm"},
    {kDebugHistoryDebugFile, "History Debug File"},
    {kDebugDataModelAlg, "DataModelAlg"},
    {kDebugTessellation, "Tessellation"},
    {kDebugSymmetry, "Symmetry"},
    {kDebugDataModelDefn, "DataModelDefn"},
    {kDebugHitTest, "HitTest"},
    {kDebugDrawSelection, "DrawSelection"},
    {kDebugMaterials, "Materials"},
    {kDebugAnimation, "Animation"},
    {kDebugAsyncTask, "AsyncTask"},
    {kDebugCallStack1, "CallStack1"},
    {kDebugCallStack2, "CallStack2"},
    {kDebugEvents, "Events"},
    {kDebugCursors, "Cursors"},
    {kDebugGraphicsDraw, "Graphics Draw"},
    {kDebugRenCache, "RenCache"},
    {kDebugRenDraw, "RenDraw"},
    {kDebugRenVBO, "RenVBO"},
    {kDebugGeometry, "Geometry"},
    {kDebugGLWidget, "GLWidget"},
    {kDebugGL, "GL"},
    {kDebugQTouch, "QTouch"},
};

const CodeName kActionNames[] = {
    {kDebugActionCopyTo, "Copy To iTunes"},
    {kDebugActionCopyFrom, "Copy From iTunes"},
};

template <size_t N>
const char* nameOf(const CodeName (&table)[N], int code)
{
    for (const CodeName& row : table)
        if (row.code == code)
            return row.name;
    return "~ unknown ~";
}

[[maybe_unused]] bool isCode(DebugCode code)
{
    return code >= 0 && code < kNumDebugCodes;
}

}  // namespace

thread_local int Debug::s_indent = 0;

Debug& Debug::getInstance()
{
    // C++ makes the initialisation of a local static thread-safe, so the first use may come from
    // any thread.
    static Debug debug;
    return debug;
}

Debug::Debug() : mChannels(kNumDebugCodes), mOwnChannels(kNumDebugCodes), mLinkedChannels(kNumDebugCodes, nullptr)
{
    // These pointers lead into mOwnChannels, which must therefore keep its size: growing it would
    // move the channels and leave the pointers dangling.
    for (int i = 0; i < kNumDebugCodes; ++i)
        mChannels[i] = &mOwnChannels[i];
}

void Debug::setTracing(bool on)
{
    vxOS::AppOutputStream& output = (*vxOS::AppOutput::getInstance())[0];
    // A stream that is already open is left alone when tracing goes on, so it keeps its present
    // target.
    if (!on)
        output.close();
    else if (!output.isOpen())
        output.open(vxString::IString("-", vxString::UTF8), false);
}

bool Debug::tracing() const
{
    return (*vxOS::AppOutput::getInstance())[0].isOpen();
}

void Debug::setEnabled(DebugCode code, bool on)
{
    assert(isCode(code));
    // Only switching on touches the stream; switching the last code off leaves tracing on.
    if (on)
        setTracing(true);
    mChannels[code]->enable(on);
    if (mLinkedChannels[code])
        mLinkedChannels[code]->enable(on);
    sigCodeChanged.send(code);
}

void Debug::enable(DebugCode code)
{
    setEnabled(code, true);
}

void Debug::disable(DebugCode code)
{
    setEnabled(code, false);
}

bool Debug::isEnabled(DebugCode code) const
{
    assert(isCode(code));
    return mChannels[code]->enabled();
}

void Debug::provideChannel(DebugCode code, vxOS::DebugChannel& channel)
{
    assert(isCode(code));
    // The old channel's state is not carried over: from here on isEnabled() reports the new
    // channel's own state, and no sigCodeChanged is sent.
    mChannels[code] = &channel;
}

void Debug::linkChannel(DebugCode code, vxOS::DebugChannel& channel)
{
    assert(isCode(code));
    // A code has one link, so a second call replaces the first. The channel keeps its present
    // state until the code is next switched.
    mLinkedChannels[code] = &channel;
}

vxString::CString Debug::describe(DebugCode code)
{
    return nameOf(kCodeNames, code);
}

vxString::CString Debug::getActionDescription(DebugAction action)
{
    return nameOf(kActionNames, action);
}

void Debug::print_(DebugCode code, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    vprint(code, false, format, args);
    va_end(args);
}

void Debug::vprint(DebugCode code, bool lineEnd, const char* format, va_list args)
{
    assert(isCode(code));
    vxOS::DebugChannel& channel = *mChannels[code];
    if (!channel.enabled())
        return;
    vxString::CString text;
    text.vformat(format, args);
    // The indent goes only before the start of the text, not after line ends inside it. With
    // s_indent at 4 the text gets four leading spaces; a negative indent counts as 0.
    vxString::CString line(s_indent > 0 ? s_indent : 0, ' ');
    line.append(text);
    if (lineEnd)
        line.append('\n');
    // The finished line is passed as an argument, not as the format, so a percent sign in it is
    // not interpreted a second time.
    channel.print("%s", line.asChar());
}

}  // namespace akSupport
