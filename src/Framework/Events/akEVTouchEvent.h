// akEV::TouchEvent, every finger down at one platform event.
#pragma once

#include "Framework/Events/akEVEvent.h"
#include "Framework/Events/akEVTouch.h"

namespace akEV {

/// The number of touch samples that the platform coalesced into one event.
/// Nothing in this system attaches it; the events carry, share and print it.
class HistoricalTouchData : public vx::ReferenceCount {
public:
    explicit HistoricalTouchData(int numEvents) : mNumEvents(numEvents) {}
    int getNumEvents() const { return mNumEvents; }

private:
    std::int32_t mNumEvents;
};

/// Of type ScreenTouch. Where an interaction starts and ends is told by the
/// phases of its touches (see the predicates).
class TouchEvent : public Event {
public:
    /// Shares the given touch objects.
    explicit TouchEvent(const TouchMap& touches);
    /// Makes a fresh touch for every entry; shares the samples.
    TouchEvent(const TouchEvent& other);

    const TouchMap& getTouches() const { return mTouches; }
    /// The touch with the lowest id; null when there is none.
    Touch* getAnyTouch() const;
    /// The touch of that id, or null.
    Touch* find(int id) const;

    /// Marked as a logical start, or every touch began (true for none).
    bool isInteractionStart() const;
    /// Every touch ended or was cancelled (true for none).
    bool isInteractionEnd() const;
    /// A finger joined or left while others stay down: some touch began,
    /// ended or was cancelled, and the event neither starts nor ends the
    /// interaction.
    bool isInteractionChange() const;

    /// The mean of the touch positions, truncated toward zero; (0,0) for none.
    Point getMidpoint() const;

    const vx::Reference<HistoricalTouchData>& getHistoricalData() const { return mHistoricalData; }
    void setHistoricalData(const vx::Reference<HistoricalTouchData>& data) { mHistoricalData = data; }

    /// Set by the gesture parser on the event with which a recognised
    /// interaction begins when it dropped buffered events before it.
    void setLogicalInteractionStart(bool value) { mLogicalInteractionStart = value; }
    bool isLogicalInteractionStart() const { return mLogicalInteractionStart; }

    /// Ends every touch still down, at its position, with tap count 0 and
    /// its time stamp; none when every touch is done already.
    vx::Reference<Event> onCreateInteractionEnd() const override;

protected:
    vx::Reference<Event> onClone() const override;

private:
    TouchMap mTouches;
    vx::Reference<HistoricalTouchData> mHistoricalData;
    bool mLogicalInteractionStart = false;
};

/// The same logical start mark and, id by id, touches that do not differ:
/// the platform drops an event that repeats the previous one.
bool identical(const TouchEvent& a, const TouchEvent& b);

}  // namespace akEV
