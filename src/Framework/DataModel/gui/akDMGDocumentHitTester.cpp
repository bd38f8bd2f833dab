/*
 * Picks the document's items under a screen point and tells listeners when the result changes.
 * Each pair of test configuration and exclusive flag has its own signal and stored records;
 * hitTest picks anew for every connected signal, compares with the stored records and sends only
 * on a difference. sigHitsChanged makes signals on demand, and hitTest deletes those without a
 * connection.
 */
#include "Framework/DataModel/gui/akDMGDocumentHitTester.h"

#include "Framework/DataModel/defn/Attributes/akDMDCamera.h"
#include "Framework/DataModel/gui/akDMGDocumentDraw.h"
#include "Framework/Graphics/HitFilter/akGRComposingHitFilter.h"
#include "Framework/Graphics/HitFilter/akGRDrawItemPropertyHitFilter.h"
#include "Framework/Graphics/akGRDrawSystem.h"
#include "Framework/Graphics/akGRVisibilityTest.h"
#include "Framework/Support/akSupportCallInfo.h"
#include "Framework/Support/akSupportDebugPrint.h"

namespace akDMG {

bool DocumentHitTester::Key::operator<(const Key& other) const
{
    if (config < other.config)
        return true;
    if (other.config < config)
        return false;
    // For equal configurations the non-exclusive key sorts first: (A, false), (A, true), then (B,
    // false) if A sorts before B.
    return !exclusive && other.exclusive;
}

DocumentHitTester::DocumentHitTester()
    : mDocumentIdFilter(new akGR::DrawItemPropertyHitFilter), mDocumentFilter(new akGR::ComposingHitFilter)
{
    mDocumentFilter->add(mDocumentIdFilter);
}

DocumentHitTester::~DocumentHitTester()
{
    for (auto& entry : mSignals)
        delete entry.second;
}

const DocumentHitTester::HitsSignal& DocumentHitTester::sigHitsChanged(const akGR::HitTestConfig& config,
                                                                       bool exclusive)
{
    // The returned reference lasts only while the signal has a connection, since hitTest deletes
    // unconnected ones. Callers must connect before the next hitTest and not hold on to the
    // reference.
    HitsSignal*& signal = mSignals[Key{config, exclusive}];
    if (!signal)
        signal = new HitsSignal;
    return *signal;
}

void DocumentHitTester::pick(const Key& key, const akGR::DrawSystem& system, const vxGeom::Camera& camera,
                             const vxLinear::Point2& point, Records& records)
{
    if (key.exclusive) {
        akGR::visibilityTest(system, camera, point, key.config, records);
        // hitTest has already checked that the document draw is there. One foreign record voids
        // the whole pick: draw identifiers 4, 4 and 7 with the document's being 4 leave no
        // records.
        const int id = akSupport::ci().get<DocumentDraw>()->getID();
        for (const akGR::HitRecord& record : records)
            if (record.mDrawID != id) {
                records.clear();
                break;
            }
        return;
    }
    akGR::HitTestConfig config = key.config;
    config.mCandidateFilter = mDocumentFilter;
    // mDocumentFilter is shared by the non-exclusive picks, so this key's own filter is added for
    // one test and removed after it; left in, it would also act on the next key's pick.
    mDocumentFilter->add(key.config.mCandidateFilter);
    akGR::visibilityTest(system, camera, point, config, records);
    mDocumentFilter->remove(key.config.mCandidateFilter);
}

void DocumentHitTester::hitTest(const vxLinear::Point2& point, EventType type)
{
    akSupport::DebugPrint trace("hitTest", akSupport::kDebugSelection);
    akSupport::CallInfo& services = akSupport::ci();
    const DocumentDraw* documentDraw = services.get<DocumentDraw>();
    const akGR::DrawSystem* system = services.get<akGR::DrawSystem>();
    const akDMD::Camera* camera = services.get<akDMD::Camera>();
    if (!documentDraw || !system || !camera) {
        trace("Nothing picked: no %s in the call information.",
              !documentDraw ? "document draw" : (!system ? "draw system" : "document camera"));
        return;
    }
    if (documentDraw->getID() == -1)
        return;
    mDocumentIdFilter->setID(documentDraw->getID());

    vx::vector<Key> unused;
    for (auto& entry : mSignals) {
        const Key& key = entry.first;
        Records& stored = mRecords[key];
        if (!entry.second->isConnected()) {
            if (!stored.empty()) {
                trace("Document hit test records cleared - no clients.");
                stored.clear();
            }
            // Erased after the loop, since erasing here would invalidate the entry the loop stands
            // on. The key is copied because erasing destroys the map's own.
            unused.push_back(key);
            continue;
        }
        Records records;
        pick(key, *system, camera->get(), point, records);
        if (akGR::equivalent(records, stored)) {
            trace("Same hit records, (%d records)", stored.size());
            continue;
        }
        stored.swap(records);
        trace("Document hit test records changed (have %d).", stored.size());
        entry.second->send(stored, type);
    }
    for (const Key& key : unused) {
        mRecords.erase(key);
        auto found = mSignals.find(key);
        delete found->second;
        mSignals.erase(found);
    }
}

void DocumentHitTester::clear()
{
    for (auto& entry : mSignals) {
        auto stored = mRecords.find(entry.first);
        // Listeners whose last records were empty get no message, so a repeated clear is silent.
        if (stored == mRecords.end() || stored->second.empty())
            continue;
        stored->second.clear();
        entry.second->send(stored->second, Cleared);
    }
}

}  // namespace akDMG
