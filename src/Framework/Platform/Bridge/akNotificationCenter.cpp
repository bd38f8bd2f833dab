/*
 * Notifications are delivered from one vector that stays sorted by token, because tokens only grow
 * and entries are appended; post relies on this to resume after the last observer it called.
 */
#include "Framework/Platform/Bridge/akNotificationCenter.h"

#include <algorithm>

akNotificationCenter& akNotificationCenter::defaultCenter()
{
    static akNotificationCenter center;
    return center;
}

akNotificationCenter::Token akNotificationCenter::addObserver(const QString& name, Observer observer,
                                                              const void* sender)
{
    const Token token = mNextToken++;
    mEntries.push_back(Entry{token, name, sender, std::move(observer)});
    return token;
}

void akNotificationCenter::removeObserver(Token token)
{
    std::erase_if(mEntries, [token](const Entry& entry) { return entry.token == token; });
}

// Walks by token, not by position, since observers may change the list.
void akNotificationCenter::post(const QString& name, const void* sender, const QVariantMap& userInfo)
{
    const akNotification notification{name, sender, userInfo};
    // Bounds the walk: with tokens 1 to 3 handed out, an observer registered during this post gets
    // 4 and is passed over.
    const Token last = mNextToken - 1;
    for (Token next = 0;;) {
        const auto entry = std::find_if(mEntries.begin(), mEntries.end(), [&](const Entry& candidate) {
            return candidate.token > next && candidate.token <= last && candidate.name == name &&
                   (!candidate.sender || candidate.sender == sender);
        });
        if (entry == mEntries.end())
            return;
        next = entry->token;
        // Copied because the callback may remove its own entry or make the vector reallocate,
        // destroying the stored callable while it runs.
        const Observer observer = entry->observer;
        observer(notification);
    }
}
