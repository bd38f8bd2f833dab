// Zuvoroda3DGestures, the 3D design screen's recognisers over touches: a
// one-finger drag, a two-finger twist, pinch and move, and a tap, handed to
// the viewer's handlers as its recognisers' state.
#pragma once

#include "Zuvoroda/Viewer/MView.h"

#include <QList>
#include <QPointF>

#include <array>

class Zuvoroda3DGestureHandler {
public:
    virtual ~Zuvoroda3DGestureHandler() = default;
    virtual void onOneFingerPanGesture(MViewGesture& gesture) = 0;
    virtual void onRotationGesture(MViewGesture& gesture) = 0;
    virtual void onPinchGesture(MViewGesture& gesture) = 0;
    virtual void onPanGesture(MViewGesture& gesture) = 0;
    virtual void onTapGesture(MViewGesture& gesture) = 0;
};

/// Each recogniser hands over the change since its last call: the handlers
/// set rotation, scale and translation back as they read them.
class Zuvoroda3DGestures {
public:
    enum Recogniser { OneFingerPan, Rotation, Pinch, Pan, Tap, RecogniserCount };
    /// How far touches go before a recogniser begins: view points, radians,
    /// and a change of the fingers' distance.
    static constexpr double moveThreshold = 10, twistThreshold = 0.1, pinchThreshold = 0.05;

    /// Whether `recogniser` may begin while others run: the twist only
    /// ever runs alone.
    static bool shouldRecognizeSimultaneously(Recogniser recogniser) { return recogniser != Rotation; }

    /// A recogniser's state at `location`, nothing turned, scaled or moved.
    static MViewGesture gesture(MViewGesture::State state, const QPointF& location)
    {
        MViewGesture made;
        made.state = state;
        made.location = location;
        return made;
    }

    /// `simultaneous`: every recogniser may run beside the others, the
    /// twist too.
    explicit Zuvoroda3DGestures(Zuvoroda3DGestureHandler& handler, bool simultaneous = false)
        : mHandler(handler), mSimultaneous(simultaneous)
    {
    }

    /// The touches down after a change, in view points, in a stable order;
    /// empty once the last one lifts. `cancelled` ends what runs as
    /// cancelled.
    void touchesChanged(const QList<QPointF>& touches, bool cancelled = false);
    bool running(Recogniser recogniser) const { return mRunning[recogniser]; }

private:
    void endAll(MViewGesture::State state);
    /// Begins `recogniser` when `crossed` and the rule lets it, or tells it
    /// of the change.
    void step(Recogniser recogniser, bool crossed, MViewGesture& gesture);
    void send(Recogniser recogniser, MViewGesture& gesture);

    Zuvoroda3DGestureHandler& mHandler;
    bool mSimultaneous;
    std::array<bool, RecogniserCount> mRunning{};
    QList<QPointF> mStart, mLast;
    /// The touch count went above one since the first touch: no tap.
    bool mTapSpoilt = false;
};
