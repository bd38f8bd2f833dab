// vxRen::DrawSlices, one pass drawn a slice at a time over several calls.
#pragma once

#include "Components/GL/vxGL.h"

#include <chrono>
#include <functional>

namespace vxRen {

/// Draws a pass over several calls, so that no call holds its thread for
/// long: each call runs the whole pass again, but of its clears and draws it
/// issues only those that follow the ones issued before, for as long as the
/// call's time lasts (at least one). Where the driver does a draw's vertex
/// work in the call, as a software rasteriser does, a pass of a large mesh
/// holds the thread for several frames otherwise. A call's time is its
/// budget, or as long as the thread went since the previous call ended, up
/// to kCatchUp budgets: the pass progresses by time, so that turns made long
/// by other work or a busy machine slow it in proportion, not by as many
/// fixed slices as there are turns.
///
/// The pass must issue the same clears and draws in the same order each
/// time, and what it draws into must keep its contents between calls; its
/// bindings, states and uniforms are set each time. The engine clears and
/// draws through the functions below, which ask. Main thread only; a pass
/// may draw another sliced pass inside it.
class DrawSlices {
public:
    using Clock = std::chrono::steady_clock;
    /// What one call may spend: a share of a frame that leaves room for the
    /// rest of the turn.
    static constexpr Clock::duration kFrameShare = std::chrono::milliseconds(4);
    /// The most budgets a call that comes late may spend.
    static constexpr int kCatchUp = 6;

    explicit DrawSlices(Clock::duration budget = kFrameShare) : mBudget(budget) {}
    DrawSlices(const DrawSlices&) = delete;
    DrawSlices& operator=(const DrawSlices&) = delete;

    /// Runs `pass` for its next slice; true once all of it has been issued
    /// (and for every call after). An exception from the pass passes on,
    /// and the clears and draws issued after it are no longer this slicer's
    /// to hold back.
    bool drawSlice(const std::function<void()>& pass);
    bool done() const { return mDone; }
    /// Whether the clear or draw about to be issued is: always, outside a
    /// sliced pass.
    static bool admit();

private:
    bool admitNext();

    Clock::duration mBudget;
    // Clears and draws issued by earlier slices.
    long mIssued = 0;
    bool mDone = false;
    // When the previous slice ended.
    Clock::time_point mEnd;
    // Within a slice: its start and time, the calls counted, those it
    // issued, and whether it has stopped issuing.
    Clock::time_point mStart;
    Clock::duration mSliceBudget{};
    long mCounted = 0;
    long mIssuedNow = 0;
    bool mStopped = false;
};

// The engine's clears and draws, issued unless a sliced pass holds them back.
void clear(GLbitfield mask);
void drawArrays(GLenum mode, GLint first, GLsizei count);
void drawElements(GLenum mode, GLsizei count, GLenum type, const void* indices);

}  // namespace vxRen
