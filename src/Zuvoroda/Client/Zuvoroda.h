// Zuvoroda, the print service's client: its server, its signed-in user, and
// the class operations the print screens share.
#pragma once

#include <QHash>
#include <QList>
#include <QPair>
#include <QPixmap>
#include <QString>
#include <QUrl>

#include <cstdint>
#include <mutex>
#include <optional>

class QLabel;
class QWidget;

class Zuvoroda {
public:
    /// The service's host when the SERVER setting is absent.
    static constexpr char defaultServer[] = "print.plasmor.app";

    /// Made on first use, on the main thread, with the server of the SERVER
    /// setting (read once) and the placeholder picture.
    static Zuvoroda& singleton();

    /// On any thread: designs are read away from the main thread.
    QString server() const
    {
        std::lock_guard lock(mServerMutex);
        return mServer;
    }
    void setServer(const QString& server)
    {
        std::lock_guard lock(mServerMutex);
        mServer = server;
    }
    const QPixmap& placeholderImage() const { return mPlaceholderImage; }
    void setPlaceholderImage(const QPixmap& picture) { mPlaceholderImage = picture; }
    std::int32_t user_id() const { return mUserId; }
    void setUser_id(std::int32_t id) { mUserId = id; }
    bool tester() const { return mTester; }
    void setTester(bool tester) { mTester = tester; }
    bool nativeCart() const { return mNativeCart; }
    void setNativeCart(bool native) { mNativeCart = native; }
    const std::optional<QString>& username() const { return mUsername; }
    void setUsername(const std::optional<QString>& name) { mUsername = name; }

    /// "https://" + server + the filled-in text. Callers fill their format
    /// first, query values through uiHTTPRequest::percentEncoded.
    static QUrl URLWithFormat(const QString& text);
    /// The reply's body, or none after an alert: "Network Error" with the
    /// error's description, or "Server Error". A path not starting with
    /// "http" goes to the server over https; anything else is an address.
    /// Blocks the caller in a local event loop without user input.
    static std::optional<QString> syncGET(const QString& path);
    /// The same, posting the fields as form data in their order, without
    /// retries or the status rule of the print service's own requests.
    static std::optional<QString> syncPOST(const QString& path, const QList<QPair<QString, QString>>& fields);
    /// The script's text result in the client's one script page.
    static QString executeJavaScript(const QString& script);
    static bool isAnonymous();
    /// A null `url` shows the placeholder (the client's when `placeholder`
    /// is null); one containing "file://" shows the application's resource
    /// picture named after those 7 characters; any other the placeholder,
    /// then the picture downloaded over https (see
    /// ZuvorodaRequestConventions::namedAddress) with the service's trust.
    static void setImageViewURL(QLabel* view, const QString& url, const QPixmap& placeholder = {});
    /// The window the client's alerts belong to; none without one.
    static QWidget* alertParent();
    /// The print client's resource file of that name.
    static QString resourcePath(const QString& name);
    /// The print client's resource picture of that name, read at its first
    /// showing and kept: the rows that show it share it. Null when there is
    /// none. Main thread only.
    static QPixmap resourcePicture(const QString& name);
    /// A plain file name among those resources: names from the service
    /// reach into no other folder.
    static bool isResourceName(const QString& name);

private:
    Zuvoroda();

    mutable std::mutex mServerMutex;
    QString mServer;
    QPixmap mPlaceholderImage;
    QHash<QString, QPixmap> mResourcePictures;
    std::int32_t mUserId = 0;
    bool mTester = false;
    bool mNativeCart = false;
    std::optional<QString> mUsername;
};

/// A new random UUID: 36 characters, upper-case hexadecimal digits in groups
/// of 8, 4, 4, 4 and 12 joined by hyphens.
QString ZuvorodaUUID();
