/*
 * Keeps an order's material and scale in step with what the service offers and what fits the
 * printer. setFromJSONDict loads the materials and the designer's scale, converted to the current
 * unit. Afterwards updateMaterial and limitScale compare that scale with maxScale, which works
 * from the chosen material's limits and the model's box.
 */
#include "Zuvoroda/Designs/PrintingOptions.h"

#include "Zuvoroda/Client/Constants.h"
#include "Zuvoroda/Client/ZuvorodaRequest.h"
#include "Zuvoroda/Designs/ZuvorodaJSON.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

// Missing values are dropped and the rest sorted ascending, so the list's length tells how many
// were given and equal positions in two lists pair up by rank.
std::vector<double> present(std::initializer_list<std::optional<double>> values)
{
    std::vector<double> list;
    for (const auto& value : values)
        if (value)
            list.push_back(*value);
    std::sort(list.begin(), list.end());
    return list;
}

}  // namespace

void PrintingOptions::setMaterials(const QJsonArray& materials)
{
    availableMaterials.clear();
    for (const QJsonValue& value : materials) {
        const QJsonObject dict = value.toObject();
        vx::Reference<OrderMaterial> material(new OrderMaterial(dict));
        availableMaterials.append(material);
        if (ZuvorodaJSON::boolean(dict.value(QStringLiteral("is_default"))))
            orderMaterial = material;
    }
}

void PrintingOptions::setFromJSONDict(const QJsonObject& dict)
{
    setMaterials(dict.value(QStringLiteral("materials")).toArray());
    priceURL = ZuvorodaRequestConventions::address(ZuvorodaJSON::text(dict, QStringLiteral("price_url")).value_or(QString()))
                   .toString();
    hasConstraint = ZuvorodaJSON::boolean(dict.value(QStringLiteral("fixed_size")));
    sizeId = ZuvorodaJSON::number(dict, QStringLiteral("size"));
    const auto designerScale = ZuvorodaJSON::number(dict, QStringLiteral("designer_scale"));
    const auto designerUnit = ZuvorodaJSON::text(dict, QStringLiteral("designer_unit"));
    scale = Constants::convertUnit(designerScale.value_or(0), designerUnit.value_or(QString()),
                                   Constants::currentUnit());
}

std::optional<double> PrintingOptions::maxScale(std::optional<double> bbox_x, std::optional<double> bbox_y,
                                                std::optional<double> bbox_z) const
{
    if (!orderMaterial)
        return 0.0;
    const std::vector<double> limits = present({orderMaterial->max_x, orderMaterial->max_y, orderMaterial->max_z});
    if (limits.empty())
        return 0.0;
    const std::vector<double> box = present({bbox_x, bbox_y, bbox_z});
    // One or two limits, or an incomplete box, cannot be paired by rank, so there is no answer.
    if (limits.size() != 3 || box.size() != 3)
        return std::nullopt;
    // A size that is no number would compare as fitting any limit: nothing fits it.
    if (std::any_of(box.begin(), box.end(), [](double size) { return std::isnan(size); }))
        return 0.0;
    double m = std::numeric_limits<float>::max();
    // The tightest pair decides: limits 10, 20, 30 and a box of 4, 2, 5 pair as 10/2, 20/4, 30/5,
    // that is 5, 5 and 6, so one model unit may be 5 cm long. A flat side of size 0 divides to
    // infinity under a positive limit and does not restrict the result.
    for (std::size_t i = 0; i < box.size(); ++i)
        m = std::min(m, limits[i] / box[i]);
    return Constants::convertUnit(m, QStringLiteral("cm"), Constants::currentUnit());
}

void PrintingOptions::updateMaterial(const vx::Reference<OrderMaterial>& material, std::optional<double> bbox_x,
                                     std::optional<double> bbox_y, std::optional<double> bbox_z)
{
    // The material is set first because maxScale reads its limits from orderMaterial.
    orderMaterial = material;
    limitScale(bbox_x, bbox_y, bbox_z);
}

void PrintingOptions::limitScale(std::optional<double> bbox_x, std::optional<double> bbox_y,
                                 std::optional<double> bbox_z)
{
    const auto m = maxScale(bbox_x, bbox_y, bbox_z);
    // The scale is only ever lowered: with a maximum of 5, a scale of 8 becomes 5 and a scale of 3
    // stays. Without a maximum or a scale nothing changes.
    if (m && scale && *m < *scale)
        scale = m;
}

void PrintingOptions::updateUnit(const QString& from, const QString& to)
{
    if (scale)
        scale = Constants::convertUnit(*scale, from, to);
}
