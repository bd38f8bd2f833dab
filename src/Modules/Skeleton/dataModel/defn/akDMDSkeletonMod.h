// akDMD::SkeletonMod, the modification of every skeleton edit.
#pragma once

#include "Framework/DataModel/defn/akDMDTypedMod.h"
#include "Modules/Skeleton/dataModel/defn/akDMDSkeleton.h"

namespace akDMD {

/// `finish` marks the last step of an interaction or a one-shot edit. Sending
/// such a modification first pre-empts a pending asynchronous task of the
/// document and waits for its thread, so that the body's tessellation can
/// take over the task's result synchronously; isPreempted() tells whether
/// that happened. Traced on the "AsyncTask" debug channel.
class SkeletonMod : public TypedMod<Skeleton> {
public:
    SkeletonMod(Skeleton* skeleton, bool finish);

    bool isFinish() const { return mFinish; }
    bool isPreempted() const { return mPreempted; }

protected:
    void onPreSend() override;
    void onPostSend() override;

private:
    bool mFinish;
    bool mPreempted = false;
};

}  // namespace akDMD
