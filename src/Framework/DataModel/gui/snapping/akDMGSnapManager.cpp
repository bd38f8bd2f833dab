/*
 * Turns a pointer position into the item it snaps to and remembers that item per client between
 * requests. SnapClient::snap asks the manager, which rebuilds the candidate list from the hits
 * under the pointer, the client's factories and the items already held, then tests the held item
 * for tearing, and last walks the list from high to low priority. The client then asks the chosen
 * item for a result at the same point. The lists, the held items and the last point outlive the
 * request, because draw reads them later.
 */
#include "Framework/DataModel/gui/snapping/akDMGSnapManager.h"

#include "Framework/DataModel/defn/Attributes/akDMDCamera.h"
#include "Framework/DataModel/gui/akDMGDocumentDraw.h"
#include "Framework/DataModel/gui/akDMGObjectDraw.h"
#include "Framework/DataModel/gui/snapping/results/akDMGSnapResult.h"
#include "Framework/Graphics/akGRDrawContext.h"
#include "Framework/Graphics/akGRDrawSystem.h"
#include "Framework/Graphics/akGRVisibilityTest.h"
#include "Framework/Support/akSupportCallInfo.h"
#include "Framework/Support/akSupportDebugPrint.h"

#include <algorithm>
#include <typeinfo>
#include <utility>

namespace akDMG {

SnapManager::~SnapManager()
{
    // -1 means that draw never allocated an identifier, so there is nothing to give back.
    if (mDrawID == -1)
        return;
    if (akGR::DrawSystem* system = akSupport::ci().get<akGR::DrawSystem>())
        system->freeID(mDrawID);
}

void SnapManager::addClient(const SnapClient* client, const akGR::HitTestConfig& config)
{
    // insert leaves an existing key untouched, so without this erase a second call would keep the
    // old configuration.
    mClients.erase(client);
    mClients.insert({client, config});
}

void SnapManager::removeClient(const SnapClient* client)
{
    mClients.erase(client);
    mActiveItems.erase(client);
    mSnapItems.erase(client);
}

void SnapManager::endSnap(const SnapClient* client)
{
    mActiveItems.erase(client);
}

vx::Reference<SnapItem> SnapManager::snap(const SnapClient* client, const vxLinear::Point2& point)
{
    if (!mClients.count(client))
        return {};
    akSupport::DebugPrint print("snap", akSupport::kDebugSnapping);
    print("SnapManager::snap( client = %p, cursorPos = (%g,%g) )", static_cast<const void*>(client), point.mX,
          point.mY);
    // Runs before the tear test, so the held item is in the list even if it tears below.
    createSnapItems(client, point);
    mLastPoint = point;

    vx::Reference<SnapItem> active;
    auto held = mActiveItems.find(client);
    if (held != mActiveItems.end()) {
        // This copy keeps the item alive once its map entry is erased.
        active = held->second;
        if (active->shouldTear(point)) {
            print("Active item (%p) priority=%d is tearing.", static_cast<void*>(active.get()), active->priority());
            mActiveItems.erase(client);
            active = nullptr;
        }
    }

    const vx::vector<vx::Reference<SnapItem>>& items = mSnapItems[client];
    for (const vx::Reference<SnapItem>& item : items) {
        // Null filters refuse nothing, and neither does an empty list.
        const bool refused =
            std::any_of(client->filters().begin(), client->filters().end(),
                        [&](const vx::Reference<SnapFilter>& filter) { return filter && !filter->accept(*item); });
        // Equal priority passes, so an item collected ahead of the held one can replace it. With a
        // held item of priority 2, candidates of 3 and 2 are tested and one of 1 is skipped.
        if (refused || (active && item->priority() < active->priority()))
            continue;
        if (item->shouldSnap(point)) {
            print("  found a new item to snap (%p) priority=%d, type=%s", static_cast<void*>(item.get()),
                  item->priority(), typeid(*item).name());
            mActiveItems.erase(client);
            mActiveItems.insert({client, item});
            return item;
        }
    }
    // No candidate snapped: the held item stays if it did not tear, else this is null.
    return active;
}

void SnapManager::createSnapItems(const SnapClient* client, const vxLinear::Point2& point)
{
    akSupport::DebugPrint print("createSnapItems", akSupport::kDebugSnapping);
    print("SnapManager::createSnapItems");
    // Clears the lists of all clients, so draw shows just the latest request. Held items survive
    // through the references in mActiveItems.
    for (auto& entry : mSnapItems)
        entry.second.clear();
    auto registered = mClients.find(client);
    if (registered == mClients.end())
        return;

    vx::vector<akGR::HitRecord> records;
    hitTest(point, registered->second, records);
    // Without a document draw every hit is passed over, yet the client's factories and the held
    // items still contribute.
    const DocumentDraw* documentDraw = akSupport::ci().get<DocumentDraw>();
    vx::vector<vx::Reference<SnapItem>> items;
    for (const akGR::HitRecord& record : records) {
        // Only document items have object draws as their owners.
        if (!documentDraw || record.mDrawID != documentDraw->getID()) {
            print("a hit that is no document item offers no snap items");
            continue;
        }
        const ObjectDraw* objectDraw = static_cast<const ObjectDraw*>(record.mOwner);
        if (vx::Reference<SnapItemFactory> factory = objectDraw->createSnapItemFactory(record))
            addSnapItems(*factory, items);
    }
    // Comes after the hits because it also sorts the whole list.
    addStaticSnapItems(client, items);
    mSnapItems[client] = std::move(items);
}

void SnapManager::hitTest(const vxLinear::Point2& point, const akGR::HitTestConfig& config,
                          vx::vector<akGR::HitRecord>& records)
{
    const akGR::DrawSystem* system = akSupport::ci().get<akGR::DrawSystem>();
    const akDMD::Camera* camera = akSupport::ci().get<akDMD::Camera>();
    if (!system || !camera) {
        akSupport::DebugPrint print("hitTest", akSupport::kDebugSnapping);
        print("no draw system or document camera: nothing is picked");
        return;
    }
    akGR::visibilityTest(*system, camera->get(), point, config, records);
}

void SnapManager::addSnapItems(SnapItemFactory& factory, vx::vector<vx::Reference<SnapItem>>& items)
{
    // The set is ordered by address, so items of equal priority from one factory are tried in
    // address order, not in the order they were made.
    SnapItemSet made;
    factory.getItems(made);
    for (const vx::Reference<SnapItem>& item : made)
        items.push_back(item);
}

void SnapManager::addStaticSnapItems(const SnapClient* client, vx::vector<vx::Reference<SnapItem>>& items)
{
    for (const vx::Reference<SnapItemFactory>& factory : client->factories())
        if (factory)
            addSnapItems(*factory, items);
    addActiveSnapItems(items);
    akSupport::DebugPrint print("addStaticSnapItems", akSupport::kDebugSnapping);
    print("  now have %d SnapItems", int(items.size()));
    // Stability keeps hits ahead of the client's factories, and both ahead of held items added
    // last, at equal priority: collected as 1, 2 (hit), 3, 2 (held), the list becomes 3, 2 (hit),
    // 2 (held), 1.
    std::stable_sort(items.begin(), items.end(),
                     [](const vx::Reference<SnapItem>& a, const vx::Reference<SnapItem>& b) {
                         return a->priority() > b->priority();
                     });
}

void SnapManager::addActiveSnapItems(vx::vector<vx::Reference<SnapItem>>& items)
{
    for (const auto& entry : mActiveItems)
        if (std::find(items.begin(), items.end(), entry.second) == items.end())
            items.push_back(entry.second);
}

void SnapManager::draw()
{
    akGR::DrawSystem* system = akSupport::ci().get<akGR::DrawSystem>();
    if (!system) {
        akSupport::DebugPrint print("draw", akSupport::kDebugSnapping);
        print("no draw system: no snap feedback");
        return;
    }
    // Allocated at the first draw that finds a draw system and reused by later ones.
    if (mDrawID == -1)
        mDrawID = system->allocateID();
    akGR::DrawContext context(system, mDrawID);
    vx::Reference<SnapItem> snapped;
    if (!mActiveItems.empty())
        snapped = mActiveItems.begin()->second;
    for (auto& entry : mSnapItems)
        for (const vx::Reference<SnapItem>& item : entry.second)
            if (!snapped || item->priority() >= snapped->priority())
                item->draw(context, mLastPoint);
}

SnapClient::SnapClient(const akGR::HitTestConfig& config) : mConfig(config)
{
    if (SnapManager* manager = akSupport::ci().get<SnapManager>())
        manager->addClient(this, mConfig);
}

SnapClient::~SnapClient()
{
    // The manager's maps are keyed by this address, so the entries must go before the object does.
    if (SnapManager* manager = akSupport::ci().get<SnapManager>())
        manager->removeClient(this);
}

void SnapClient::beginSnap()
{
    if (SnapManager* manager = akSupport::ci().get<SnapManager>())
        manager->beginSnap(this);
}

vx::Reference<SnapResult> SnapClient::snap(const vxLinear::Point2& point) const
{
    SnapManager* manager = akSupport::ci().get<SnapManager>();
    if (!manager) {
        akSupport::DebugPrint print("SnapClient::snap", akSupport::kDebugSnapping);
        print("no snap manager: nothing snaps");
        return {};
    }
    // Both calls use the same point: an item may answer the second from state left by the distance
    // test in the first, as MeshSnapItem does.
    vx::Reference<SnapItem> item = manager->snap(this, point);
    return item ? item->snap(point) : vx::Reference<SnapResult>();
}

void SnapClient::endSnap()
{
    if (SnapManager* manager = akSupport::ci().get<SnapManager>())
        manager->endSnap(this);
}

}  // namespace akDMG
