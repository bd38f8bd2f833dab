// OrderMaterial, one material the print service prints designs in.
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Zuvoroda/Designs/ViewerMaterial.h"

#include <QJsonObject>
#include <QString>

#include <cstdint>
#include <optional>

class OrderMaterial : public vx::ReferenceCount {
public:
    OrderMaterial() = default;
    explicit OrderMaterial(const QJsonObject& dict) { initFromJSONDict(dict); }
    /// No identifier, shown with the model's colours, no limits.
    OrderMaterial(const std::optional<QString>& name, const std::optional<QString>& description,
                  const std::optional<QString>& imageUrl, const _xmaterial_& material);

    OrderMaterial& initFromJSONDict(const QJsonObject& dict);
    /// Missing values give 0; every colour is opaque, the emissive one black.
    static _xmaterial_ createViewerMaterialFromDict(const QJsonObject& dict);

    std::optional<QString> name;
    std::optional<QString> description;
    std::optional<QString> imageUrl;
    std::int32_t identifier = 0;
    bool useMaterial = false;
    /// Centimetres.
    std::optional<double> max_x, max_y, max_z;
    _xmaterial_ viewerMaterial;
};
