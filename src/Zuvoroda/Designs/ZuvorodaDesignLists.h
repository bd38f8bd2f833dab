// ZuvorodaDesignLists, the print client's cached design lists: the public
// list, the signed-in user's own and favourite designs, and the designers of
// the public designs. Screens hear of changes through the notifications
// "refreshDesignList" and "refreshDesignerList".
#pragma once

#include "Zuvoroda/Designs/Design.h"
#include "Zuvoroda/Designs/DesignLookups.h"
#include "Zuvoroda/Designs/Designer.h"

#include <QList>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <optional>

class ZuvorodaDesignLists {
public:
    using Designs = QList<vx::Reference<Design>>;
    enum State : std::int32_t { loading = 0, loaded = 1, failed = 2 };

    /// Made on first use; its queries end with the application object.
    /// Main thread only.
    static ZuvorodaDesignLists& singleton();

    QList<vx::Reference<Designer>> designers;
    Designs designs;
    std::optional<Designs> private_designs;
    std::optional<Designs> favorite_designs;
    std::atomic<std::int32_t> designListState{loading};
    std::atomic<std::int32_t> privateDesignListState{loading};
    std::atomic<std::int32_t> favoriteDesignListState{loading};

    void buildDesignList(const QString& name);
    /// Runs the kept public query again: only a build still running or
    /// failed has one.
    void restartDesignListRequest();
    void buildPrivateDesignList();
    void buildFavoriteDesignList();
    std::unique_ptr<DesignLookup> buildUserDesignList(Designs& list, std::atomic<std::int32_t>& state,
                                                      const QString& path, bool deletable);
    void buildDesignerList();
    /// A one-off query that fills no cached list.
    void getDesignList(const QString& name, std::function<void(const Designs&)> onsuccess,
                       std::function<void()> onerror);

    bool publicQueryRunning() const { return designLookup != nullptr; }
    std::size_t oneOffQueries() const { return lookups.size(); }

private:
    ZuvorodaDesignLists() = default;

    static QUrl listAddress(const QString& name);
    /// The alert of a failed query, the state and the notification.
    static void failList(std::atomic<std::int32_t>& state);

    std::unique_ptr<DesignLookup> designLookup, privateDesignLookup, favoriteDesignLookup;
    std::unique_ptr<DesignerLookup> designerLookup;
    std::list<std::unique_ptr<DesignLookup>> lookups;
    std::optional<QString> _designList;
};
