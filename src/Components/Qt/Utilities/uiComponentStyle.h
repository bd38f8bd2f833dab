// The project browser's shared look, which the screens below it apply.
#pragma once

class QAbstractButton;
class QLabel;
class QString;

/// The states a button's title colours are given for. Qt draws a pressed or
/// checked title with its normal palette, so only Normal and Disabled
/// colours show.
enum class uiControlState { Normal, Highlighted, Disabled, Selected };

/// Decorates the controls of a screen class named by text; a class it does
/// not know keeps its controls as they are.
class ComponentStyleDelegate {
public:
    virtual ~ComponentStyleDelegate() = default;
    virtual void decorateLabel(QLabel& label, const QString& className) = 0;
    virtual void decorateButton(QAbstractButton& button, uiControlState state, const QString& className) = 0;
};

/// The browser's numbered text elements: font, colour and shadow.
class TextElementStyler {
public:
    virtual ~TextElementStyler() = default;
    virtual void decorateButtonText(QAbstractButton& button, int element, uiControlState state) = 0;
    virtual void decorateLabelText(QLabel& label, int element) = 0;
};

/// The browser's screens rank above the shell and the panels, so they
/// install their style and font managers here at start-up; until then (and
/// in tests that install none) controls keep the toolkit's look. Main thread only.
namespace uiComponentStyle {

/// Neither is owned; both must outlive their use.
void install(ComponentStyleDelegate* styleManager, TextElementStyler* fontManager);

/// The installed style manager, or null.
ComponentStyleDelegate* styleManager();

/// For the normal state, as every screen asks.
void decorateButtonText(QAbstractButton& button, int element);
void decorateLabelText(QLabel& label, int element);

}  // namespace uiComponentStyle
