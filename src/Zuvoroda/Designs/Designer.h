// Designer, a designer of the print service as its designer list gives it.
#pragma once

#include "Components/Base/Root/vxReference.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

class Designer : public vx::ReferenceCount {
public:
    std::int32_t user_id = 0;
    std::optional<QString> name;
    std::optional<QString> descr;
    std::optional<QString> imageURL;

    /// `key` is the designer's user id as text.
    Designer& fromJSONDict(const QString& key, const QJsonObject& designer_data);
    /// The most designers one reply may name: those of a design list.
    static constexpr qsizetype MaxDesigners = 1000;

    /// A designer per entry of the reply's dictionary, in its order; empty
    /// for a reply that is not a dictionary or names more than MaxDesigners.
    static QList<vx::Reference<Designer>> fromJSONResponse(const QString& reply);
    /// The same, made on any thread; none past MaxDesigners.
    static std::optional<QList<vx::Reference<Designer>>> fromJSON(const QByteArray& reply);
};
