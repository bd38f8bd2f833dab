// akEV::PenEvent, a pen contact, and the samples a platform coalesced into it.
#pragma once

#include "Framework/Events/akEVEvent.h"
#include "Framework/Events/akEVMouseEvent.h"

namespace akEV {

/// The samples that the platform coalesced into one pen event. Nothing in
/// this system attaches them; the events carry, share and print them.
class HistoricalPenData : public vx::ReferenceCount {
public:
    struct Sample {
        Point position;
        double timestamp = 0;  // seconds
        float pressure = 0;
    };

    explicit HistoricalPenData(const vx::vector<Sample>& samples) : mSamples(samples) {}

    int getNumEvents() const { return mSamples.size(); }
    const Sample* getEvents() const { return mSamples.data(); }

private:
    vx::vector<Sample> mSamples;
};

class PenEvent : public Event {
public:
    /// type is PenDown, PenMove, PenUp or PenHover; timestamp in seconds.
    PenEvent(EventType type, Point position, double timestamp, float pressure, bool erase);

    Point getPosition() const { return mPosition; }
    double getTimestamp() const { return mTimestamp; }
    float getPressure() const { return mPressure; }
    bool isErase() const { return mErase; }
    const vx::Reference<HistoricalPenData>& getHistoricalData() const { return mHistoricalData; }
    void setHistoricalData(const vx::Reference<HistoricalPenData>& data) { mHistoricalData = data; }

    /// PenDown, PenMove and PenUp as a press, move and release of button 1,
    /// PenHover as motion; click count 0, no modifiers.
    vx::Reference<MouseEvent> asMouseEvent() const;

    /// For PenDown and PenMove a PenUp at the same place, time, pressure and
    /// erase flag (no samples); none for PenUp and PenHover.
    vx::Reference<Event> onCreateInteractionEnd() const override;

protected:
    /// Shares the samples.
    vx::Reference<Event> onClone() const override;

private:
    Point mPosition;
    double mTimestamp;
    float mPressure;
    bool mErase;
    vx::Reference<HistoricalPenData> mHistoricalData;
};

}  // namespace akEV
