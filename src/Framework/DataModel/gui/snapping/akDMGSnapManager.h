// akDMG::SnapManager, which answers where a moved point snaps, and
// akDMG::SnapClient, the party that moves the point.
#pragma once

#include "Components/Base/Linear/vxLinearPoint.h"
#include "Components/Base/Root/vxReference.h"
#include "Components/Base/Root/vxSTL/vxMap.h"
#include "Components/Base/Root/vxSTL/vxUnorderedMap.h"
#include "Components/Base/Root/vxSTL/vxVector.h"
#include "Framework/DataModel/gui/snapping/akDMGSnapItem.h"
#include "Framework/Graphics/akGRHitRecord.h"
#include "Framework/Graphics/akGRHitTestConfig.h"

namespace akDMG {

class SnapClient;

/// One per open document, registered in its call information under this
/// type. For each request it picks under the pointer with the client's
/// configuration, collects the snap items that the hit objects' draws, the
/// client's own factories and the currently snapped items offer, tries them
/// by priority (highest first; equal priorities in the order they were
/// collected) and keeps an item snapped until the pointer tears away from
/// it. While an item stays snapped, lower priorities cannot snap for that
/// client.
///
/// Needs the draw system, the document camera and the document draw in the
/// current call information; a hit that is not a document item (one the
/// client's configuration should have left out) offers nothing, and
/// "Snapping" says so. Main thread only.
class SnapManager {
public:
    SnapManager() = default;
    /// Gives its draw identifier back to the draw system.
    virtual ~SnapManager();
    SnapManager(const SnapManager&) = delete;
    SnapManager& operator=(const SnapManager&) = delete;

    /// Replaces any earlier configuration of the client.
    void addClient(const SnapClient* client, const akGR::HitTestConfig& config);
    /// Forgets the client's configuration, items and snapped item.
    void removeClient(const SnapClient* client);
    void beginSnap(const SnapClient*) {}
    /// The item that snaps for the client at the screen point (viewport
    /// pixels), or null.
    vx::Reference<SnapItem> snap(const SnapClient* client, const vxLinear::Point2& point);
    /// Drops the client's snapped item.
    void endSnap(const SnapClient* client);
    /// Lets the items of the last request draw their feedback.
    void draw();

    void createSnapItems(const SnapClient* client, const vxLinear::Point2& point);
    void hitTest(const vxLinear::Point2& point, const akGR::HitTestConfig& config,
                 vx::vector<akGR::HitRecord>& records);
    void addSnapItems(SnapItemFactory& factory, vx::vector<vx::Reference<SnapItem>>& items);
    void addStaticSnapItems(const SnapClient* client, vx::vector<vx::Reference<SnapItem>>& items);
    void addActiveSnapItems(vx::vector<vx::Reference<SnapItem>>& items);

private:
    vx::unordered_map<const SnapClient*, akGR::HitTestConfig> mClients;
    vx::map<const SnapClient*, vx::vector<vx::Reference<SnapItem>>> mSnapItems;
    vx::unordered_map<const SnapClient*, vx::Reference<SnapItem>> mActiveItems;
    vxLinear::Point2 mLastPoint;
    int mDrawID = -1;
};

/// Registered with the snap manager of the current call information from
/// its construction to its destruction; the manager must be there then.
/// Owned by the party that snaps, which calls beginSnap on a press, snap at
/// every move of the drag and endSnap on the release.
class SnapClient {
public:
    explicit SnapClient(const akGR::HitTestConfig& config);
    ~SnapClient();
    SnapClient(const SnapClient&) = delete;
    SnapClient& operator=(const SnapClient&) = delete;

    void beginSnap();
    /// The snapped item's result at the point, or null when nothing snaps.
    vx::Reference<SnapResult> snap(const vxLinear::Point2& point) const;
    void endSnap();

    /// An item any filter does not accept never snaps for this client.
    const vx::vector<vx::Reference<SnapFilter>>& filters() const { return mFilters; }
    vx::vector<vx::Reference<SnapFilter>>& filters() { return mFilters; }
    /// Factories whose items the client may always snap to.
    const vx::vector<vx::Reference<SnapItemFactory>>& factories() const { return mFactories; }
    vx::vector<vx::Reference<SnapItemFactory>>& factories() { return mFactories; }

private:
    vx::vector<vx::Reference<SnapFilter>> mFilters;
    akGR::HitTestConfig mConfig;
    vx::vector<vx::Reference<SnapItemFactory>> mFactories;
};

}  // namespace akDMG
