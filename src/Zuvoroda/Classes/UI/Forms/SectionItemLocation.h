// SectionItemLocation, the row of a map region parameter: its centre shown
// as latitude and longitude, its editor the location screen.
#pragma once

#include "Zuvoroda/Classes/UI/Editors/LocationViewController.h"
#include "Zuvoroda/Classes/UI/Forms/SectionItem.h"

#include <QJsonObject>
#include <QPointer>
#include <QString>

#include <optional>

class QLabel;

class SectionItemLocation : public SectionItem, public LocationViewControllerDelegate {
public:
    /// `parameter` is one of `operation`'s "__params__".
    SectionItemLocation(const QJsonObject& parameter, const QJsonObject& operation, SectionItemDelegate* delegate);

    // Held in single precision, as the operation keeps them.
    float latitude = 0, longitude = 0;
    float latitude_delta = 0, longitude_delta = 0;
    // Handed to the editor as they are; the item never sets them.
    float latitude_min_delta = 0, latitude_max_delta = 0;
    float longitude_min_delta = 0, longitude_max_delta = 0;

    std::optional<QString> latitudeOpField, longitudeOpField, latitudeDeltaOpField, longitudeDeltaOpField;
    QJsonObject controls;

    uiTableViewCell* fillCell(uiTableView& table) override;
    std::optional<QJsonObject> toOpField() override;
    void didSelect(const uiIndexPath& path, uiTableViewController& controller) override;

    void locationViewControllerDidFinishWithRegion(LocationViewController& controller,
                                                   const ZuvorodaMapRegion& region) override;
    /// The editor's region becomes the item's, in single precision, and
    /// goes to the owner.
    void takeRegion(const ZuvorodaMapRegion& region);

    /// "33.9 °S  151.2 °E".
    static QString positionText(float latitude, float longitude);
    void updateDetailLabel();

    /// The page that opened the editor.
    QPointer<uiTableViewController> parent;

private:
    QPointer<QLabel> mDetailLabel;
};
