/*
 * Fetches the design lists and keeps them with a loading state each, posting a notification when
 * they change. A public build replaces its list when the reply arrives and then asks for the
 * designers of those designs. The private and favourite builds share buildUserDesignList, which
 * empties the list at once and fills it on reply. One-off queries go through getDesignList and
 * touch no cached list. The blocks given to the lookups refer to this object's members, so the
 * lookups are owned here.
 */
#include "Zuvoroda/Designs/ZuvorodaDesignLists.h"

#include "Components/Qt/OverlayView/BlockAlertView.h"
#include "Framework/Platform/Bridge/akNotificationCenter.h"
#include "Zuvoroda/Client/Zuvoroda.h"

#include <QCoreApplication>
#include <QEvent>

#include <utility>

namespace {

void refreshDesignList()
{
    akNotificationCenter::defaultCenter().post(QStringLiteral("refreshDesignList"));
}

/// A design of the new list that was in the old one keeps the old one's
/// first picture, from the resources, as its placeholder.
void carryPlaceholders(const ZuvorodaDesignLists::Designs& old, const ZuvorodaDesignLists::Designs& fresh)
{
    for (const auto& before : old) {
        // Designs without a uuid are skipped here; otherwise two missing ones would compare equal
        // below and match unrelated designs.
        if (!before->uuid || !before->imageUrls || before->imageUrls->isEmpty())
            continue;
        // The picture's name is what follows the first seven characters of its address; other
        // addresses fail the resource check.
        const QString name = before->imageUrls->first().mid(7);
        if (!Zuvoroda::isResourceName(name))
            continue;
        for (const auto& design : fresh)
            if (design->uuid == before->uuid) {
                design->placeholderImage = Zuvoroda::resourcePicture(name);
                break;
            }
    }
}

}  // namespace

ZuvorodaDesignLists& ZuvorodaDesignLists::singleton()
{
    // Deleted with the application object, while the network client that
    // its queries run on still exists.
    static ZuvorodaDesignLists* lists = nullptr;
    if (!lists) {
        lists = new ZuvorodaDesignLists;
        qAddPostRoutine([] {
            delete std::exchange(lists, nullptr);
            // The queries let go wait for an event loop that runs no more.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        });
    }
    return *lists;
}

QUrl ZuvorodaDesignLists::listAddress(const QString& name)
{
    return Zuvoroda::URLWithFormat(QStringLiteral("/en/gallery/x_design_list/?design_list=") +
                                   uiHTTPRequest::percentEncoded(name));
}

// The state is passed in so that all three lists can share this. It is set before the
// notification, so a screen that reads it on hearing the news finds the failure.
void ZuvorodaDesignLists::failList(std::atomic<std::int32_t>& state)
{
    showBlockAlertView(Zuvoroda::alertParent(), QStringLiteral("Network Error"),
                       QStringLiteral("The internet connection appears to be offline."), QStringLiteral("OK"));
    state = failed;
    refreshDesignList();
}

void ZuvorodaDesignLists::buildDesignList(const QString& name)
{
    designLookup = std::make_unique<DesignLookup>();
    designLookup->errorBlock = [this] { failList(designListState); };
    designListState = loading;
    // The name is kept so that restartDesignListRequest can ask for the same list again.
    _designList = name;
    designLookup->completionBlock = [this](const Designs& fresh) {
        // This must come before the assignment, while designs still holds the old list.
        carryPlaceholders(designs, fresh);
        designs = fresh;
        designListState = loaded;
        refreshDesignList();
        designLookup.reset();
        buildDesignerList();
    };
    designLookup->startRequest(listAddress(name));
}

void ZuvorodaDesignLists::restartDesignListRequest()
{
    if (_designList && designLookup)
        designLookup->startRequest(listAddress(*_designList));
}

void ZuvorodaDesignLists::buildPrivateDesignList()
{
    // The list is created once and then reused, because the lookup's blocks hold a reference to
    // it; resetting the optional while a query runs would leave them dangling.
    if (!private_designs)
        private_designs.emplace();
    privateDesignLookup = buildUserDesignList(*private_designs, privateDesignListState,
                                              QStringLiteral("/en/gallery/x_design_list/?user="), true);
}

void ZuvorodaDesignLists::buildFavoriteDesignList()
{
    if (!favorite_designs)
        favorite_designs.emplace();
    favoriteDesignLookup = buildUserDesignList(*favorite_designs, favoriteDesignListState,
                                               QStringLiteral("/en/gallery/x_design_list/?favorite=1&user="), false);
}

// The caller must keep the returned lookup for as long as the query should run, and list and state
// must outlive it, as the blocks capture both by reference.
std::unique_ptr<DesignLookup> ZuvorodaDesignLists::buildUserDesignList(Designs& list, std::atomic<std::int32_t>& state,
                                                                       const QString& path, bool deletable)
{
    // The copy outlives the clearing below, so the reply can still take its placeholders from the
    // former designs.
    const Designs old = list;
    list.clear();
    auto lookup = std::make_unique<DesignLookup>();
    lookup->errorBlock = [&state] { failList(state); };
    // Screens are told at once, with the list already empty and the state at loading.
    state = loading;
    refreshDesignList();
    lookup->completionBlock = [&list, &state, old, deletable](const Designs& fresh) {
        carryPlaceholders(old, fresh);
        for (const auto& design : fresh)
            design->deletable = deletable;
        list += fresh;
        state = loaded;
        refreshDesignList();
    };
    // The path ends in "user=", so user 42 asks for "/en/gallery/x_design_list/?user=42".
    lookup->startRequest(Zuvoroda::URLWithFormat(path + QString::number(Zuvoroda::singleton().user_id())));
    return lookup;
}

void ZuvorodaDesignLists::buildDesignerList()
{
    QList<std::int32_t> ids;
    // One id per design in list order; a designer with three designs is passed three times.
    for (const auto& design : designs)
        ids << design->designer;
    designerLookup = std::make_unique<DesignerLookup>();
    designerLookup->completionBlock = [this](const QList<vx::Reference<Designer>>& found) {
        designers = found;
        akNotificationCenter::defaultCenter().post(QStringLiteral("refreshDesignerList"));
        designerLookup.reset();
    };
    designerLookup->start(ids);
}

void ZuvorodaDesignLists::getDesignList(const QString& name, std::function<void(const Designs&)> onsuccess,
                                        std::function<void()> onerror)
{
    lookups.push_back(std::make_unique<DesignLookup>());
    // A std::list keeps this iterator valid while other queries are added or erased, so each query
    // can remove just its own entry whatever order the replies come in.
    const auto entry = std::prev(lookups.end());
    DesignLookup& lookup = **entry;
    const auto finish = [this, entry] { lookups.erase(entry); };
    lookup.errorBlock = [finish, onerror] {
        finish();
        if (onerror)
            onerror();
    };
    lookup.completionBlock = [finish, onsuccess](const Designs& designs) {
        finish();
        if (onsuccess)
            onsuccess(designs);
    };
    lookup.startRequest(listAddress(name));
}
