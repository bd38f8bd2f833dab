// iPColorPickerController, what the picker's colour views ask of the picker.
#pragma once

class QColor;

/// The picker as its wheel and swatch grid see it: the source of the
/// current colour and the receiver of the colours the user commits.
class iPColorPickerController {
public:
    virtual ~iPColorPickerController() = default;
    virtual QColor getSelectedColor() const = 0;
    virtual void colorWasSelected(const QColor& colour) = 0;
    /// Reads the current colour again from the picker's client.
    virtual void updateCurrentColor() = 0;
};
