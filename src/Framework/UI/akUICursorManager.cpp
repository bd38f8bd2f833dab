/*
 * Keeps the system cursor in step with the cursors that slots ask for. onChange is the centre: it
 * runs when a slot reports a change, when the event consumer changes and when the viewport's
 * cursor signal fires, then sets, switches or clears the cursor by name. Cursor objects are
 * registered in advance or loaded on first use, and kept by name in mCursors. mCurrent names the
 * cursor now set and is empty when there is none, so setting and clearing must go through
 * setSystemCursor and clearSystemCursor.
 */
#include "Framework/UI/akUICursorManager.h"

#include "Components/Image/defn/vxImageImage.h"
#include "Framework/Events/akEVTracker.h"
#include "Framework/Resources/akRESLoader.h"
#include "Framework/Support/akSupportCallInfo.h"
#include "Framework/Support/akSupportDebugPrint.h"
#include "Framework/UI/akUIViewport.h"

namespace akUI {

CursorManager::~CursorManager() = default;

vx::Reference<akSupport::CursorSlot> CursorManager::addSlot(akEV::Client* client, akEV::Tracker& tracker)
{
    akSupport::DebugPrint trace("CursorManager::addSlot", akSupport::kDebugCursors);
    vx::Reference<akSupport::CursorSlot> slot(new akSupport::CursorSlot(client));
    slot->sigChanged.addCallback(new vxRTB::FunctionVoidMember<CursorManager>(this, &CursorManager::onChange),
                                 mSignalClient);
    slot->sigDeleted.addCallback(
        new vxRTB::FunctionArgMember<akSupport::CursorSlot*, CursorManager>(this, &CursorManager::onDelete),
        mSignalClient);
    // Tested before push_front, after which the list is no longer empty.
    if (mSlots.empty()) {
        mTracker = &tracker;
        tracker.sigEventConsumerChanged.addCallback(
            new vxRTB::FunctionArgMember<akEV::Client*, CursorManager>(this, &CursorManager::onEventConsumerChanged),
            mSignalClient);
    }
    // The newest slot goes in front, so onChange asks it before older ones.
    mSlots.push_front(slot.get());
    return slot;
}

vx::Reference<CursorManager::Cursor> CursorManager::registerCursor(const vxString::CString& name)
{
    akRES::Loader* loader = akSupport::ci().get<akRES::Loader>();
    vx::Reference<vxImage::Image> image;
    vxLinear::Point2 hotSpot;
    // A failed load leaves no entry in mCursors, so the next request for the name tries again.
    if (!loader || !loader->loadCursorData(name, image, hotSpot) || !image)
        return nullptr;
    return registerCursor(name, image, hotSpot);
}

vx::Reference<CursorManager::Cursor> CursorManager::registerCursor(const vxString::CString& name,
                                                                   const vx::Reference<vxImage::Image>& image,
                                                                   const vxLinear::Point2& hotSpot)
{
    vx::Reference<Cursor> cursor = onCreateCursor(image, hotSpot);
    // Registering a name again replaces its earlier cursor.
    mCursors[name] = cursor;
    return cursor;
}

void CursorManager::setSystemCursor(const vxString::CString& name)
{
    akSupport::DebugPrint trace("CursorManager::setSystemCursor", akSupport::kDebugCursors);
    vx::Reference<Cursor> cursor;
    auto known = mCursors.find(name);
    if (known != mCursors.end())
        cursor = known->second;
    else
        cursor = registerCursor(name);
    // mCurrent keeps its value here, so it does not name a cursor that was not set.
    if (!cursor)
        return;
    mCurrent = name;
    onSetCursor(cursor);
    trace("setSystemCursor %s.", name.asChar());
}

void CursorManager::clearSystemCursor()
{
    akSupport::DebugPrint trace("CursorManager::clearSystemCursor", akSupport::kDebugCursors);
    trace("clearSystemCursor %s.", mCurrent.asChar());
    mCurrent = vxString::CString();
    onClearCursor();
}

void CursorManager::hookViewport()
{
    mHookPending = false;
    Viewport* viewport = akSupport::ci().get<Viewport>();
    if (!viewport)
        return;
    viewport->sigCursorChanged.addCallback(new vxRTB::FunctionVoidMember<CursorManager>(this, &CursorManager::onChange),
                                           mSignalClient);
    viewport->sigLeave.addCallback(new vxRTB::FunctionVoidMember<CursorManager>(this, &CursorManager::onLeave),
                                   mSignalClient);
}

void CursorManager::onChange()
{
    if (mBlocked)
        return;
    akSupport::DebugPrint trace("CursorManager::onChange", akSupport::kDebugCursors);
    // The viewport is found through the call information, so hooking it waits for a change that
    // arrives inside a call.
    if (mHookPending)
        hookViewport();
    const char* wanted = nullptr;
    for (akSupport::CursorSlot* slot : mSlots) {
        // While a client consumes the events, only its own slots count; with no consumer, all of
        // them do.
        if (mConsumer && slot->client() != mConsumer)
            continue;
        // Null means this slot wants no cursor, and the search goes on to the next older one.
        wanted = slot->cursorWithPrecedence();
        if (wanted)
            break;
    }
    if (wanted) {
        if (mCurrent.isEmpty()) {
            trace("Beginning custom cursor %s.", wanted);
            setSystemCursor(wanted);
        } else if (mCurrent != wanted) {
            trace("Switching custom cursor from %s to %s.", mCurrent.asChar(), wanted);
            // Clearing empties mCurrent, so if the new cursor cannot be loaded, a later change
            // starts from no cursor.
            clearSystemCursor();
            setSystemCursor(wanted);
        }
    } else if (!mCurrent.isEmpty()) {
        trace("End custom cursor.");
        clearSystemCursor();
    }
}

void CursorManager::onDelete(akSupport::CursorSlot* slot)
{
    // Only drops the slot from the search; the cursor is not recomputed here.
    mSlots.remove(slot);
}

void CursorManager::onEventConsumerChanged(akEV::Client* client)
{
    akSupport::DebugPrint trace("CursorManager::onEventConsumerChanged", akSupport::kDebugCursors);
    trace("Event consumer changed (%p)", static_cast<void*>(client));
    // Stored before onChange, which filters the slots by it.
    mConsumer = client;
    onChange();
}

void CursorManager::onLeave()
{
    akSupport::DebugPrint trace("CursorManager::onLeave", akSupport::kDebugCursors);
    trace("Cursor left the main window.");
    // Emptying mCurrent also makes the next onChange set the cursor anew, even when the same name
    // is wanted.
    if (!mCurrent.isEmpty())
        clearSystemCursor();
}

}  // namespace akUI
