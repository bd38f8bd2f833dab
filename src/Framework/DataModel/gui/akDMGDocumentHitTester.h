// akDMG::DocumentHitTester, the document's picking service: one visibility
// test per subscribed pick configuration, signalled when its records change.
#pragma once

#include "Components/Base/Linear/vxLinearPoint.h"
#include "Components/Base/Root/vxSTL/vxMap.h"
#include "Components/Base/RuntimeBinding/vxRTBSignal.h"
#include "Framework/Graphics/akGRHitRecord.h"
#include "Framework/Graphics/akGRHitTestConfig.h"

namespace akGR {
class ComposingHitFilter;
class DrawItemPropertyHitFilter;
class DrawSystem;
}  // namespace akGR
namespace vxGeom {
class Camera;
}

namespace akDMG {

/// Subscribers ask sigHitsChanged for the signal of their configuration;
/// whoever handles input calls hitTest with each pointer event. A key lives
/// from its first sigHitsChanged until a hitTest finds its signal without
/// connections. Records of a document item name its object draw as owner.
///
/// Registered in the document's call information under its type; hitTest
/// and clear need the document draw, the draw system and the document's
/// akDMD::Camera there. Messages go to "Selection". Main thread only.
class DocumentHitTester {
public:
    /// The kind of pointer event a pick belongs to, passed on unchanged.
    enum EventType { Motion = 0, Drag = 1, Release = 2, Cleared = 3 };
    using Records = vx::vector<akGR::HitRecord>;
    using HitsSignal = vxRTB::Signal2Args<const Records&, EventType>;

    /// A pick configuration and whether it is exclusive: a non-exclusive
    /// pick takes only the document's items as candidates; an exclusive one
    /// sees every item and counts only when every hit is the document's.
    struct Key {
        akGR::HitTestConfig config;
        bool exclusive;
        /// By configuration, then non-exclusive first.
        bool operator<(const Key& other) const;
    };

    DocumentHitTester();
    ~DocumentHitTester();
    DocumentHitTester(const DocumentHitTester&) = delete;
    DocumentHitTester& operator=(const DocumentHitTester&) = delete;

    /// The signal of the key, made on first use; equal keys share one.
    /// Callbacks get the key's stored records, valid until the next hitTest
    /// or clear.
    const HitsSignal& sigHitsChanged(const akGR::HitTestConfig& config, bool exclusive);
    /// Picks at the point (viewport pixels) once per key, in key order, and
    /// signals the keys whose records changed. Nothing before the document
    /// has been drawn once.
    void hitTest(const vxLinear::Point2& point, EventType type);
    /// Empties the records that are not empty and signals their keys with
    /// Cleared.
    void clear();

private:
    /// The key's fresh records.
    void pick(const Key& key, const akGR::DrawSystem& system, const vxGeom::Camera& camera,
              const vxLinear::Point2& point, Records& records);

    vx::map<Key, HitsSignal*> mSignals;  // owned
    vx::map<Key, Records> mRecords;
    vx::Reference<akGR::DrawItemPropertyHitFilter> mDocumentIdFilter;
    vx::Reference<akGR::ComposingHitFilter> mDocumentFilter;
};

}  // namespace akDMG
