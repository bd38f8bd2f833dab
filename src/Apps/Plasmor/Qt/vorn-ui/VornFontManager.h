// VornFontManager, the browser's numbered text elements.
#pragma once

#include "Components/Qt/Utilities/uiComponentStyle.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QPointF>
#include <QString>

/// Text elements 0 to 12, each a font, a text colour, a shadow offset and a
/// shadow colour, applied to a label or a button's title. An element's map
/// without an entry for it gives element 0's value, so an unknown element
/// looks like element 0 in full. Sizes are in the layout's points (the
/// window's pixels before it scales). The maps never change once made.
/// Decorating runs on the main thread.
class VornFontManager : public TextElementStyler {
public:
    /// The family that stands in for the elements' family where that is
    /// missing, for every font of the program asking for it; made the
    /// substitute when the manager is first used.
    static constexpr char fallbackFamily[] = "Lato";
    /// The tablet's system font, which the strips' name plates use, stands
    /// in the same family: the platform's own sans face is far wider, and
    /// names that fit the tablet's plates in two lines would be cut short.
    static QFont systemFont(int pixels);

    static VornFontManager& sharedInstance();

    template <typename T>
    static const T& returnProperValueFromDictionary(const QHash<int, T>& dictionary, int element)
    {
        const auto found = dictionary.constFind(element);
        return found != dictionary.cend() ? *found : *dictionary.constFind(0);
    }

    /// "{x,y}" as an offset, y downwards; anything else is no offset.
    static QPointF shadowOffsetFromString(const QString& text);

    /// Font, shadow offset, shadow colour, then text colour.
    void decorateLabelText(QLabel& label, int element) override;
    /// The title colour and shadow colour for the state; the font and the
    /// shadow offset for every state.
    void decorateButtonText(QAbstractButton& button, int element, uiControlState state) override;
    QFont returnFontForElement(int element) const;

    const QHash<int, QFont> m_fontDictionary;
    const QHash<int, QColor> m_fontColorDictionary;
    const QHash<int, QString> m_shadowOffsetDictionary;
    const QHash<int, QColor> m_shadowColorDictionary;

private:
    VornFontManager();
};
