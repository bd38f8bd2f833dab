/*
 * Builds an order material from one JSON entry, along with the shading record the 3D viewer draws
 * it with. initFromJSONDict fills the order's fields and leaves the shading to
 * createViewerMaterialFromDict, which puts each colour together from separate channel keys.
 * Reading cannot fail: absent texts and limits become none, absent shading numbers 0 and absent
 * switches false.
 */
#include "Zuvoroda/Designs/OrderMaterial.h"

#include "Zuvoroda/Designs/ZuvorodaJSON.h"

namespace {

float value(const QJsonObject& dict, const QString& key)
{
    return float(ZuvorodaJSON::number(dict, key).value_or(0));
}

_fcolor_ colour(const QJsonObject& dict, const QString& prefix)
{
    // The prefix picks the keys: "diffuse" reads "diffuse_r", "diffuse_g" and "diffuse_b". Alpha
    // is not read from the entry.
    const auto part = [&](const char* channel) { return value(dict, prefix + QLatin1String(channel)); };
    return {part("_r"), part("_g"), part("_b"), 1.0f};
}

}  // namespace

OrderMaterial::OrderMaterial(const std::optional<QString>& name, const std::optional<QString>& description,
                             const std::optional<QString>& imageUrl, const _xmaterial_& material)
    : name(name), description(description), imageUrl(imageUrl), viewerMaterial(material)
{
}

// Every field is assigned, so filling the same object again keeps nothing of the former entry.
OrderMaterial& OrderMaterial::initFromJSONDict(const QJsonObject& dict)
{
    identifier = ZuvorodaJSON::integer(dict.value(QStringLiteral("product")));
    name = ZuvorodaJSON::text(dict, QStringLiteral("name"));
    description = ZuvorodaJSON::text(dict, QStringLiteral("description"));
    imageUrl = ZuvorodaJSON::text(dict, QStringLiteral("url"));
    viewerMaterial = createViewerMaterialFromDict(dict);
    // A material that prints the model's colours is shown in them.
    useMaterial = !ZuvorodaJSON::boolean(dict.value(QStringLiteral("color")));
    // The limits stay optional instead of falling back to 0, because PrintingOptions::maxScale
    // counts how many are present.
    max_x = ZuvorodaJSON::number(dict, QStringLiteral("max_x"));
    max_y = ZuvorodaJSON::number(dict, QStringLiteral("max_y"));
    max_z = ZuvorodaJSON::number(dict, QStringLiteral("max_z"));
    return *this;
}

_xmaterial_ OrderMaterial::createViewerMaterialFromDict(const QJsonObject& dict)
{
    _xmaterial_ material;
    material.ambient = colour(dict, QStringLiteral("ambient"));
    material.diffuse = colour(dict, QStringLiteral("diffuse"));
    material.specular = colour(dict, QStringLiteral("specular"));
    material.emissive = {0, 0, 0, 1.0f};
    material.transmit = colour(dict, QStringLiteral("transmit"));
    material.specular_exponent = value(dict, QStringLiteral("specular_exponent"));
    material.ior = value(dict, QStringLiteral("ior"));
    material.mean_free_path = value(dict, QStringLiteral("mean_free_path"));
    material.envmap = ZuvorodaJSON::boolean(dict.value(QStringLiteral("envmap"))) ? 1 : 0;
    material.smooth = ZuvorodaJSON::boolean(dict.value(QStringLiteral("smooth"))) ? 1 : 0;
    return material;
}
