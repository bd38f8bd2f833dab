// akUI::ConfirmDialog, the engine's half of a modal yes-or-no question.
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Components/Base/Root/vxSTL/vxVector.h"
#include "Components/Base/String/vxStringIString.h"

namespace akUI {

/// Made by the platform factory for one question, asked once and released.
/// The engine says what is asked and reads the answer; the platform only
/// shows it. Main thread only.
class ConfirmDialog : public vx::ReferenceCount {
public:
    enum ButtonType {
        ContinueButton = 0,  // go on with the operation
        CancelButton = 1,    // keep things as they are
    };
    struct Button {
        ButtonType type;
        vxString::IString label;  // empty: the platform labels buttons by type
    };

    ConfirmDialog() = default;
    ~ConfirmDialog() override;

    void setMessage(const vxString::IString& message) { mMessage = message; }
    void addButton(ButtonType type) { mButtons.push_back(Button{type, vxString::IString()}); }
    /// Asks the platform; a dialog dismissed without a button or one that
    /// cannot be shown counts as cancelled.
    void show();
    bool cancelled() const { return mClicked == -1; }
    /// Only after cancelled() said false.
    ButtonType clickedButton() const;

    const vxString::IString& message() const { return mMessage; }
    const vx::vector<Button>& buttons() const { return mButtons; }

protected:
    /// Shows the message and the buttons modally; true with the index of the
    /// pressed button, false when none was pressed or it cannot be shown.
    virtual bool onShow(int& clicked) = 0;

private:
    vxString::IString mMessage;
    vx::vector<Button> mButtons;
    int mClicked = -1;
};

}  // namespace akUI
