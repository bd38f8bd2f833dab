// akNotificationCenter, the platform's synchronous notifications by name.
#pragma once

#include <QString>
#include <QVariantMap>

#include <functional>
#include <vector>

/// One posted notification.
struct akNotification {
    QString name;
    const void* sender = nullptr;
    QVariantMap userInfo;
};

/// Observers register for a name, optionally for one sender only, and are
/// called at once, in the order they registered, on the posting thread. An
/// observer may add or remove observers while it is called; those added
/// are called from the next post on. Main thread only.
class akNotificationCenter {
public:
    using Observer = std::function<void(const akNotification&)>;
    using Token = int;

    /// The process's centre.
    static akNotificationCenter& defaultCenter();

    /// `sender` null observes every sender. Answers the token that removes it.
    Token addObserver(const QString& name, Observer observer, const void* sender = nullptr);
    void removeObserver(Token token);
    void post(const QString& name, const void* sender = nullptr, const QVariantMap& userInfo = {});

private:
    struct Entry {
        Token token;
        QString name;
        const void* sender;
        Observer observer;
    };

    std::vector<Entry> mEntries;
    Token mNextToken = 1;
};
