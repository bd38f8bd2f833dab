// DesignDelegate, the receiver of a design's events: its screen.
#pragma once

#include <QString>

class Design;
class ZuvorodaMesh;

/// Every event is optional. The design does not own its delegate; a delegate
/// that goes first clears the design's pointer to it.
class DesignDelegate {
public:
    virtual ~DesignDelegate() = default;
    virtual void didFetchExtendedDesignInformation(Design&) {}
    virtual void failFetchExtendedDesignInformation(Design&) {}
    virtual void didFetchPriceInformation(Design&, const QString& /*price*/) {}
    virtual void didUpdateMesh(Design&, ZuvorodaMesh&) {}
    virtual void failUpdateMesh(Design&, ZuvorodaMesh&, const QString& /*message*/) {}
    virtual void didSyncOperationsWithServer(Design&) {}
    virtual void failSyncOperationsWithServer(Design&) {}
    virtual void didCommitDesign(Design&, Design& /*newCopy*/) {}
    virtual void failCommitDesign(Design&) {}
    virtual void didFinishDesign(Design&) {}
    virtual void failFinishDesign(Design&) {}
    virtual void didTweet(Design&) {}
    virtual void cancelledTweet(Design&) {}
    virtual void updateMeshProgress(Design&, ZuvorodaMesh&, float /*progress*/) {}
    virtual void meshMessage(Design&, ZuvorodaMesh&, const QString& /*message*/) {}
};
