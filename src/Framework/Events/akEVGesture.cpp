/*
 * Caches a recogniser's verdict between queries: while it is possible, getState asks onGetState
 * again, and once it is final the derived class is not consulted until resetState clears both the
 * verdict and the start index.
 */
#include "Framework/Events/akEVGesture.h"

namespace akEV {

Gesture::Gesture(InteractionType interaction, double recognitionInterval)
    : mInteraction(interaction), mRecognitionInterval(recognitionInterval)
{
}

Gesture::State Gesture::getState(const Events& events, double elapsed)
{
    if (mState != possible)
        return mState;
    mState = onGetState(events, elapsed);
    return mState;
}

void Gesture::resetState()
{
    mState = possible;
    mStartIndex = 0;
}

const char* asString(Gesture::State state)
{
    switch (state) {
    case Gesture::possible:
        return "possible";
    case Gesture::recognized:
        return "recognized";
    case Gesture::failed:
        return "failed";
    }
    return nullptr;
}

}  // namespace akEV
