// vxMarketplaceSculptMetadata, what an upload tells the community about the
// asset it creates.
#pragma once

#include <QString>
#include <QStringList>

/// A plain record; empty texts and lists stand for no value.
struct vxMarketplaceSculptMetadata {
    QString title;
    QString description;
    QStringList tags;
    QStringList categories;
    QString appName;
    QString version;
    /// The community asset the project was derived from; empty for none.
    QString parentAssetId;

    /// One compact JSON object of strings: "title", "description", "tags"
    /// and "category" (each list joined with ","), "software", "version",
    /// and "parentAssetId" only when there is one.
    QString asJSONString() const;
};
