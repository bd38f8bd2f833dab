/*
 * Turns successive lists of touches into drag, twist, pinch, move and tap calls on the handler.
 * touchesChanged measures each list against mStart, where the present set of fingers began, to see
 * whether a threshold is crossed, and against mLast, the previous list, for the change to report.
 * step begins or continues a recogniser, send picks the handler's method, and endAll closes
 * whatever runs when the finger count changes or the touches are cancelled.
 */
#include "Zuvoroda/Screens/Zuvoroda3DGestures.h"

#include <QLineF>

#include <cmath>
#include <numbers>

namespace {

// The list must hold at least two touches; further ones are ignored.
QPointF centroid(const QList<QPointF>& touches)
{
    return (touches[0] + touches[1]) / 2;
}

/// Radians from `from` to `to`, in (-pi, pi].
double turn(const QLineF& from, const QLineF& to)
{
    // The difference of two atan2 results can be off by a full turn: from 170 to -170 degrees it
    // is -340, which the loops below bring to 20. As y grows downwards, a positive turn is
    // clockwise on the view.
    double angle = std::atan2(to.dy(), to.dx()) - std::atan2(from.dy(), from.dx());
    while (angle > std::numbers::pi)
        angle -= 2 * std::numbers::pi;
    while (angle <= -std::numbers::pi)
        angle += 2 * std::numbers::pi;
    return angle;
}

}  // namespace

void Zuvoroda3DGestures::touchesChanged(const QList<QPointF>& touches, bool cancelled)
{
    if (cancelled) {
        // Comes before the lists are cleared, because endAll takes its location from mLast.
        endAll(MViewGesture::Cancelled);
        mStart.clear();
        mLast.clear();
        return;
    }
    if (touches.size() != mLast.size()) {
        // Read before endAll clears mRunning, or a finger that had dragged would also count as a
        // tap.
        const bool wasTap = mLast.size() == 1 && touches.isEmpty() && !mTapSpoilt && !mRunning[OneFingerPan];
        const QPointF lifted = mLast.isEmpty() ? QPointF() : mLast[0];
        endAll(MViewGesture::Ended);
        if (wasTap) {
            MViewGesture tap = gesture(MViewGesture::Ended, lifted);
            mHandler.onTapGesture(tap);
        }
        // Two fingers set this, one remaining finger keeps it and none clears it, so lifting two
        // fingers one after the other makes no tap.
        mTapSpoilt = touches.size() > 1 || (mTapSpoilt && !touches.isEmpty());
        mStart = mLast = touches;
        return;
    }
    if (touches.size() == 1) {
        const QLineF path(mStart[0], touches[0]);
        if (!mRunning[OneFingerPan] && path.length() > moveThreshold) {
            // The drag begins where the finger crossed the threshold, and the
            // rest of the move follows: a busy window hands a whole drag over
            // as one move, which began the drag where it ended and turned
            // nothing.
            MViewGesture begin = gesture(MViewGesture::Began, path.pointAt(moveThreshold / path.length()));
            step(OneFingerPan, true, begin);
        }
        // For a start at (0, 0) and a first move to (40, 0), the drag begins at (10, 0) and this
        // sends (40, 0) within the same call.
        if (mRunning[OneFingerPan]) {
            MViewGesture drag = gesture(MViewGesture::Changed, touches[0]);
            send(OneFingerPan, drag);
        }
    } else if (touches.size() == 2) {
        const QLineF start(mStart[0], mStart[1]), last(mLast[0], mLast[1]), now(touches[0], touches[1]);
        const QPointF middle = centroid(touches);

        MViewGesture twist = gesture(MViewGesture::Began, middle);
        // Until the twist runs it is measured from the start, so Began carries the whole turn so
        // far: turns of 0.12 and then 0.15 radians are reported as 0.12 and 0.03.
        twist.rotation = turn(mRunning[Rotation] ? last : start, now);
        step(Rotation, std::abs(turn(start, now)) > twistThreshold, twist);

        MViewGesture pinch = gesture(MViewGesture::Began, middle);
        const double base = (mRunning[Pinch] ? last : start).length();
        // Fingers 100, then 110, then 121 points apart give a scale of 1.1 twice. With no distance
        // to divide by, the scale stays 1.
        pinch.scale = base > 0 ? now.length() / base : 1;
        step(Pinch, start.length() > 0 && std::abs(now.length() / start.length() - 1) > pinchThreshold, pinch);

        MViewGesture move = gesture(MViewGesture::Began, middle);
        move.translation = middle - centroid(mRunning[Pan] ? mLast : mStart);
        step(Pan, QLineF(centroid(mStart), middle).length() > moveThreshold, move);
    }
    // Set after the steps, which still need the previous positions.
    mLast = touches;
}

void Zuvoroda3DGestures::step(Recogniser recogniser, bool crossed, MViewGesture& gesture)
{
    if (!mRunning[recogniser]) {
        if (!crossed)
            return;
        // Only the recogniser about to begin is checked. Rotation waits while another runs, yet
        // Pinch and Pan may begin beside a running Rotation.
        if (!mSimultaneous && !shouldRecognizeSimultaneously(recogniser))
            for (int other = 0; other < RecogniserCount; ++other)
                if (other != recogniser && mRunning[other])
                    return;
        mRunning[recogniser] = true;
        gesture.state = MViewGesture::Began;
    } else {
        gesture.state = MViewGesture::Changed;
    }
    send(recogniser, gesture);
}

void Zuvoroda3DGestures::endAll(MViewGesture::State state)
{
    const QPointF location = mLast.isEmpty() ? QPointF() : mLast.size() == 2 ? centroid(mLast) : mLast[0];
    for (int recogniser = 0; recogniser < RecogniserCount; ++recogniser)
        if (mRunning[recogniser]) {
            // Cleared before the call, so running() is already false when the handler hears of the
            // end.
            mRunning[recogniser] = false;
            MViewGesture ended = gesture(state, location);
            send(Recogniser(recogniser), ended);
        }
}

void Zuvoroda3DGestures::send(Recogniser recogniser, MViewGesture& gesture)
{
    switch (recogniser) {
    case OneFingerPan:
        mHandler.onOneFingerPanGesture(gesture);
        break;
    case Rotation:
        mHandler.onRotationGesture(gesture);
        break;
    case Pinch:
        mHandler.onPinchGesture(gesture);
        break;
    case Pan:
        mHandler.onPanGesture(gesture);
        break;
    case Tap:
        mHandler.onTapGesture(gesture);
        break;
    case RecogniserCount:
        break;
    }
}
