#include "Apps/Plasmor/Qt/vorn-ui/VornFontManager.h"

#include <QAbstractButton>
#include <QLabel>

#include <optional>

namespace {

struct VornTextElement {
    int pixelSize;
    QFont::Weight weight;
    QColor colour;
};

std::optional<VornTextElement> vornTextElement(int element)
{
    switch (element) {
    case 1:
        return VornTextElement{14, QFont::Normal, Qt::white};
    case 4:
        return VornTextElement{16, QFont::DemiBold, Qt::white};
    case 6:
        return VornTextElement{16, QFont::DemiBold, QColor(230, 230, 230)};
    case 12:
        return VornTextElement{13, QFont::Normal, QColor(200, 200, 200)};
    default:
        return std::nullopt;
    }
}

// The DejaVu face stands in for the browser's own.
void vornApplyTextElement(QWidget& control, const VornTextElement& style)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(style.pixelSize);
    font.setWeight(style.weight);
    control.setFont(font);
    QPalette palette = control.palette();
    palette.setColor(QPalette::WindowText, style.colour);
    palette.setColor(QPalette::ButtonText, style.colour);
    control.setPalette(palette);
}

}  // namespace

VornFontManager& VornFontManager::instance()
{
    static VornFontManager manager;
    return manager;
}

void VornFontManager::decorateButtonText(QAbstractButton& button, int element)
{
    if (const auto style = vornTextElement(element))
        vornApplyTextElement(button, *style);
}

void VornFontManager::decorateLabelText(QLabel& label, int element)
{
    if (const auto style = vornTextElement(element))
        vornApplyTextElement(label, *style);
}
