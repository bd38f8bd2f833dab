// akEV::Gesture, the base of the gesture recognisers.
#pragma once

#include "Framework/Events/akEVEvent.h"

namespace akEV {

/// Decides, over the events buffered since an interaction began and the
/// time since the first of them, whether they make one kind of interaction.
/// A verdict, once recognized or failed, holds until resetState. The gesture
/// parser owns one recogniser of each kind. Main thread only.
class Gesture : public vx::ReferenceCount {
public:
    enum State { possible = 0, recognized = 1, failed = 2 };

    ~Gesture() override = default;

    InteractionType getInteraction() const { return mInteraction; }
    /// The recogniser's time window, in seconds.
    double getRecognitionInterval() const { return mRecognitionInterval; }

    /// The cached verdict when final; otherwise a new verdict over `events`
    /// (oldest first) and `elapsed` seconds, which becomes the cached one.
    State getState(const Events& events, double elapsed);
    /// The index in the event list of the event at which the recognised
    /// interaction starts.
    int startIndex() const { return mStartIndex; }
    /// Possible again, start index 0.
    void resetState();

protected:
    Gesture(InteractionType interaction, double recognitionInterval);

    /// Works the verdict out from scratch; changes nothing but the start index.
    virtual State onGetState(const Events& events, double elapsed) = 0;

    int mStartIndex = 0;

private:
    InteractionType mInteraction;
    double mRecognitionInterval;
    State mState = possible;
};

/// "possible", "recognized" or "failed"; null for any other value.
const char* asString(Gesture::State state);

}  // namespace akEV
