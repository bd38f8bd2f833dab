/*
 * Collects the intervals a manager creates between start and stop, and turns the manager's frame
 * signals into sigAnimate while they run and sigAnimEnd when they are over. Four connections do
 * the work: interval destruction is followed for the watcher's whole life, interval creation from
 * start to stop, and the two frame signals from start until the end is found. All of them share
 * one set of intervals, which the frame handlers test before they send anything.
 */
#include "Framework/Animation/akANMAttributeWatcher.h"

#include "Components/Base/Root/vxSTL/vxSet.h"
#include "Framework/Animation/akANMInterval.h"
#include "Framework/Animation/akANMManager.h"
#include "Framework/Support/akSupportDebugPrint.h"

namespace akANM {

using akSupport::DebugPrint;
using akSupport::kDebugAnimation;

struct AttributeWatcher::WatcherImpl {
    WatcherImpl(AttributeWatcher& watcher, Manager& mgr) : self(watcher), manager(mgr)
    {
        // Connected here and left alone by start and stop, so that an interval destroyed at any
        // time leaves the set and onMgrUpdated never calls dynamic() on a dead pointer.
        manager.sigIntervalDestroyed.addCallback(
            new vxRTB::FunctionArgMember<Interval*, WatcherImpl>(this, &WatcherImpl::onIntervalDestroyed),
            signalClient);
    }

    void onIntervalCreated(Interval* interval)
    {
        DebugPrint trace("onIntervalCreated", kDebugAnimation);
        trace("Anim watcher: ival created.");
        // The signal comes from inside the Interval constructor, so only the pointer is kept here.
        intervals.insert(interval);
    }

    void onIntervalDestroyed(Interval* interval)
    {
        // The manager reports every interval it loses, also those this watcher never watched;
        // erase finds nothing for them.
        if (!intervals.erase(interval))
            return;
        DebugPrint trace("onIntervalDestroyed", kDebugAnimation);
        trace("Anim watcher: ival destroyed.");
    }

    void onPreExecute()
    {
        if (!intervals.empty())
            self.sigAnimate.send(&self);
    }

    // The clock advanced: ends the watch once every interval has stopped.
    void onMgrUpdated()
    {
        // An empty set is not an end. Without this test a frame between start and the first
        // interval would send sigAnimEnd at once.
        if (intervals.empty())
            return;
        // One moving interval is enough to go on, so a looping one holds back the end for as long
        // as it lives.
        for (Interval* interval : intervals)
            if (interval->dynamic())
                return;
        DebugPrint trace("onMgrUpdated", kDebugAnimation);
        trace("Anim watcher: all %d ival's expired.", intervals.size());
        // Since preExecute is disconnected too, the frame that finds everything ended sends
        // sigAnimEnd and no further sigAnimate.
        manager.sigPreUpdate.disconnect(preUpdate);
        manager.sigPreExecute.disconnect(preExecute);
        // start connects only where these are null, so clearing them is what lets the watcher be
        // started again.
        preUpdate = preExecute = nullptr;
        // The frame in which the animation ends is still drawn.
        manager.needsUpdate();
        // A handler may release the watcher: nothing of it is touched after the send.
        const vx::Reference<AttributeWatcher> hold(&self);
        self.sigAnimEnd.send(&self);
    }

    AttributeWatcher& self;
    Manager& manager;
    vxRTB::SignalClient signalClient;
    vx::set<Interval*> intervals;  // not counted
    vxRTB::Connection* preUpdate = nullptr;
    vxRTB::Connection* preExecute = nullptr;
    vxRTB::Connection* intervalCreated = nullptr;
};

AttributeWatcher::AttributeWatcher(Manager& manager) : mImpl(std::make_unique<WatcherImpl>(*this, manager)) {}

AttributeWatcher::~AttributeWatcher() = default;

void AttributeWatcher::start(bool clear)
{
    WatcherImpl& impl = *mImpl;
    if (!impl.preUpdate)
        impl.preUpdate = impl.manager.sigPreUpdate.addCallback(
            new vxRTB::FunctionVoidMember<WatcherImpl>(&impl, &WatcherImpl::onMgrUpdated), impl.signalClient);
    if (!impl.preExecute)
        impl.preExecute = impl.manager.sigPreExecute.addCallback(
            new vxRTB::FunctionVoidMember<WatcherImpl>(&impl, &WatcherImpl::onPreExecute), impl.signalClient);
    // Without clear, intervals from an earlier run still count towards the end of this one.
    if (clear)
        impl.intervals.clear();
    // A second start without a stop keeps the one connection.
    if (!impl.intervalCreated)
        impl.intervalCreated = impl.manager.sigIntervalCreated.addCallback(
            new vxRTB::FunctionArgMember<Interval*, WatcherImpl>(&impl, &WatcherImpl::onIntervalCreated),
            impl.signalClient);
}

void AttributeWatcher::stop()
{
    // The two frame connections stay, so the intervals already collected are followed to their
    // end. A second stop finds null and does nothing.
    WatcherImpl& impl = *mImpl;
    if (!impl.intervalCreated)
        return;
    impl.manager.sigIntervalCreated.disconnect(impl.intervalCreated);
    impl.intervalCreated = nullptr;
}

}  // namespace akANM
