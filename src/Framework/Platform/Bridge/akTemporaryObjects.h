// akTemporaryObjects, the screens' door to the engine objects held for them
// under names.
#pragma once

#include <QtCore/qcontainerfwd.h>

#include <memory>

class QImage;
class QString;
class akAsyncOperation;

namespace akUI {
class TemporaryKeys;
}

/// Names are those of the application's temporary keys: text of a fresh
/// UUID, good until released, until a document is made, opened or checked,
/// or until an outermost call of the application alone ends. Main thread
/// only.
class akTemporaryObjects {
public:
    static akUI::TemporaryKeys& getKeys();
    /// Holds a copy of the picture as an engine image, locked in the cache,
    /// under a new name, and answers the name.
    static QString createImage(const QImage& picture);
    /// The image filed under the name; null for an unknown name or an entry
    /// that holds no image.
    static QImage getImage(const QString& name);
    /// The operation filed under the name, in a new object; null for an
    /// unknown name or an entry that holds no operation.
    static std::shared_ptr<akAsyncOperation> getAsyncOperation(const QString& name);
    /// Calls, in an engine context of `mode` (akContext's index), the named
    /// function that files a background operation and answers its name, and
    /// answers the operation, not started, its name released; null when the
    /// context or the call fails (reported) or the call names none.
    static std::shared_ptr<akAsyncOperation> callForAsyncOperation(int mode, const QString& function,
                                                                   const QVariantList& arguments);
    /// Removes the entry; nothing for an unknown name.
    static void releaseObject(const QString& name);
};
