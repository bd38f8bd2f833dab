// vxMarketplaceSculptMetadata, the metadata an upload sends when it creates
// a community asset.
#pragma once

#include <QString>
#include <QStringList>

struct vxMarketplaceSculptMetadata {
    QString title;
    QString description;
    QStringList tags;
    QStringList categories;
    QString appName;
    QString version;
    /// Written only when not empty.
    QString parentAssetId;

    /// One compact JSON object whose members are all texts; the lists are
    /// joined with ",".
    QString asJSONString() const;
};
