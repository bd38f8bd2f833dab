// PrintingOptions, what the user orders of one design: material, scale,
// quantity and price.
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Zuvoroda/Designs/OrderMaterial.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

class PrintingOptions : public vx::ReferenceCount {
public:
    vx::Reference<OrderMaterial> orderMaterial;
    /// Length of one model unit in the current unit.
    std::optional<double> scale;
    std::optional<double> sizeId;
    bool hasConstraint = false;
    QList<vx::Reference<OrderMaterial>> availableMaterials;
    std::int32_t quantity = 1;
    std::optional<QString> priceURL;
    std::optional<QString> price;

    /// The last default of the list becomes the chosen material; without
    /// one the choice stays.
    void setMaterials(const QJsonArray& materials);
    /// From a design's extended information.
    void setFromJSONDict(const QJsonObject& dict);
    /// In the current unit: the smallest box size is paired with the smallest
    /// limit, and so on, so the model may be turned to fit. 0 for a material
    /// without limits; none unless both the box and the limits have three
    /// sizes.
    std::optional<double> maxScale(std::optional<double> bbox_x, std::optional<double> bbox_y,
                                   std::optional<double> bbox_z) const;
    /// Chooses the material and lowers the scale to what it allows.
    void updateMaterial(const vx::Reference<OrderMaterial>& material, std::optional<double> bbox_x,
                        std::optional<double> bbox_y, std::optional<double> bbox_z);
    /// Lowers the scale to what the chosen material allows.
    void limitScale(std::optional<double> bbox_x, std::optional<double> bbox_y, std::optional<double> bbox_z);
    void updateUnit(const QString& from, const QString& to);
    double minScale() const { return 0; }
};
