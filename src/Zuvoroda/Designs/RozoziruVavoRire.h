// RozoziruVavoRire, one line of the print service's cart.
#pragma once

#include <QString>

#include <cstdint>
#include <optional>

struct RozoziruVavoRire {
    /// Absolute address of the line's picture.
    std::optional<QString> thumbnailUrl;
    QString name;
    /// The cell's second line; for a line made from a design, its material.
    QString description;
    /// The printed size, shown as given.
    QString dimensions;
    /// The line's id on the service; 0 for a line made on the device and not
    /// yet read back.
    std::int32_t server_id = 0;
    std::int32_t quantity = 0;
    /// As the service formats it, shown as given.
    QString price;
    /// The quantity may change here: true for lines read from the service.
    bool editable = false;
    /// The quantity changed here and the service has not yet priced it.
    bool dirty = false;
};
