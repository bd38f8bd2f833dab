/*
 * Maps a numbered text element to its look and applies it to labels and button titles. The shared
 * manager fills four constant tables once (font, text colour, shadow offset, shadow colour), and
 * both decorating methods read them through one lookup that falls back to element 0. Text colours
 * go in through the widget's palette and shadows through uiSetTextShadow, so a widget's other
 * palette roles stay as they were.
 */
#include "Apps/Plasmor/Qt/vorn-ui/VornFontManager.h"

#include "Components/Qt/Utilities/uiTextShadow.h"

#include <QAbstractButton>
#include <QLabel>
#include <QRegularExpression>

namespace {

// "Avenir-Heavy" names the heavy face of the "Avenir" family.
QFont vornFont(const QString& name, int points)
{
    // The suffix is cut off so that both faces ask for the same family and the substitution made
    // in the constructor covers them: "Avenir-Heavy" loses its last 6 characters and becomes
    // "Avenir" with the ExtraBold weight.
    const bool heavy = name.endsWith(QLatin1String("-Heavy"));
    QFont font(heavy ? name.chopped(6) : name);
    // A pixel size keeps the text independent of the screen's dots per inch; setPointSize would
    // not.
    font.setPixelSize(points);
    if (heavy)
        font.setWeight(QFont::ExtraBold);
    return font;
}

QColor vornGrey(int level)
{
    return QColor(level, level, level);
}

QColor vornBlack(double alpha)
{
    QColor colour(Qt::black);
    colour.setAlphaF(float(alpha));
    return colour;
}

QColor vornWhite(double alpha)
{
    QColor colour(Qt::white);
    colour.setAlphaF(float(alpha));
    return colour;
}

}  // namespace

// Each of the four tables needs an entry for 0, because the lookup dereferences that entry without
// a check. The others may be left out: element 9 has no shadow entries, so it gets offset
// {0.0,1.0} and black at half opacity from element 0.
VornFontManager::VornFontManager()
    : m_fontDictionary{{0, vornFont(QStringLiteral("Avenir"), 14)},        {1, vornFont(QStringLiteral("Avenir"), 14)},
                       {2, vornFont(QStringLiteral("Avenir"), 14)},        {3, vornFont(QStringLiteral("Avenir-Heavy"), 20)},
                       {4, vornFont(QStringLiteral("Avenir"), 18)},        {5, vornFont(QStringLiteral("Avenir"), 14)},
                       {6, vornFont(QStringLiteral("Avenir"), 16)},        {7, vornFont(QStringLiteral("Avenir"), 12)},
                       {8, vornFont(QStringLiteral("Avenir-Heavy"), 16)},  {9, vornFont(QStringLiteral("Avenir"), 17)},
                       {10, vornFont(QStringLiteral("Avenir"), 25)},       {11, vornFont(QStringLiteral("Avenir"), 17)},
                       {12, vornFont(QStringLiteral("Avenir"), 18)}},
      m_fontColorDictionary{{0, QColor(27, 26, 26)}, {1, vornGrey(13)},   {2, vornGrey(230)}, {3, vornGrey(230)},
                            {4, vornGrey(230)},      {5, Qt::white},      {6, vornGrey(230)}, {7, vornGrey(230)},
                            {8, vornGrey(230)},      {9, vornGrey(230)},  {10, vornGrey(230)}, {11, vornGrey(230)},
                            {12, vornGrey(230)}},
      m_shadowOffsetDictionary{{0, QStringLiteral("{0.0,1.0}")},  {1, QStringLiteral("{0.0,1.0}")},
                               {2, QStringLiteral("{0.0,-1.0}")}, {3, QStringLiteral("{0.0,-1.0}")},
                               {4, QStringLiteral("{0.0,-1.0}")}, {6, QStringLiteral("{0.0,-1.0}")},
                               {12, QStringLiteral("{0.0,-1.0}")}},
      m_shadowColorDictionary{{0, vornBlack(0.5)}, {1, vornWhite(0.1)}, {4, vornBlack(0.5)}, {6, vornBlack(0.8)},
                              {12, vornBlack(0.8)}}
{
    // The named family is not on this platform, and the system's own
    // substitute is far wider, so texts laid out for the family would be
    // cut; this one's widths are close to it.
    QFont::insertSubstitution(QStringLiteral("Avenir"), QLatin1String(fallbackFamily));
}

QFont VornFontManager::systemFont(int pixels)
{
    QFont font{QLatin1String(fallbackFamily)};
    font.setPixelSize(pixels);
    return font;
}

VornFontManager& VornFontManager::sharedInstance()
{
    // A function-local static is made once even when first calls race.
    static VornFontManager manager;
    return manager;
}

QPointF VornFontManager::shadowOffsetFromString(const QString& text)
{
    // Compiled once and kept. "{0.0,-1.0}" gives (0, -1), a shadow one unit above the text; blanks
    // are accepted inside the braces, and text that does not match gives (0, 0).
    static const QRegularExpression pair(QStringLiteral(R"(^\{\s*([-+0-9.eE]+)\s*,\s*([-+0-9.eE]+)\s*\}$)"));
    const QRegularExpressionMatch match = pair.match(text);
    return match.hasMatch() ? QPointF(match.captured(1).toDouble(), match.captured(2).toDouble()) : QPointF();
}

QFont VornFontManager::returnFontForElement(int element) const
{
    return returnProperValueFromDictionary(m_fontDictionary, element);
}

void VornFontManager::decorateLabelText(QLabel& label, int element)
{
    label.setFont(returnFontForElement(element));
    uiSetTextShadow(label, {shadowOffsetFromString(returnProperValueFromDictionary(m_shadowOffsetDictionary, element)),
                            returnProperValueFromDictionary(m_shadowColorDictionary, element)});
    QPalette palette = label.palette();
    // Without a colour group, setColor covers the active, inactive and disabled groups, so a
    // disabled label keeps the element's colour too.
    palette.setColor(QPalette::WindowText, returnProperValueFromDictionary(m_fontColorDictionary, element));
    label.setPalette(palette);
}

void VornFontManager::decorateButtonText(QAbstractButton& button, int element, uiControlState state)
{
    const QColor colour = returnProperValueFromDictionary(m_fontColorDictionary, element);
    QPalette palette = button.palette();
    // Normal writes the active and inactive groups and leaves the disabled one alone, so the two
    // states can be set in either order. Another state changes no title colour but still sets the
    // font and shadow below.
    if (state == uiControlState::Normal) {
        palette.setColor(QPalette::Active, QPalette::ButtonText, colour);
        palette.setColor(QPalette::Inactive, QPalette::ButtonText, colour);
    } else if (state == uiControlState::Disabled) {
        palette.setColor(QPalette::Disabled, QPalette::ButtonText, colour);
    }
    button.setPalette(palette);
    button.setFont(returnFontForElement(element));
    // One shadow is drawn, the normal state's; a title not yet given it
    // takes the element's.
    const std::optional<uiTextShadow> before = uiTextShadowOf(button);
    // A button decorated for Normal and then for Disabled keeps the first call's shadow colour,
    // while the offset comes from the element of the latest call.
    const QColor shadowColour = state != uiControlState::Normal && before
                                    ? before->colour
                                    : returnProperValueFromDictionary(m_shadowColorDictionary, element);
    uiSetTextShadow(button,
                    {shadowOffsetFromString(returnProperValueFromDictionary(m_shadowOffsetDictionary, element)),
                     shadowColour});
}
