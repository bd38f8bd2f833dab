#include "Framework/UI/akUIConfirmDialog.h"

#include <cassert>

namespace akUI {

ConfirmDialog::~ConfirmDialog() = default;

void ConfirmDialog::show()
{
    int clicked = -1;
    // A platform answering an index outside the buttons answered nothing.
    if (!onShow(clicked) || clicked < 0 || clicked >= int(mButtons.size()))
        clicked = -1;
    mClicked = clicked;
}

ConfirmDialog::ButtonType ConfirmDialog::clickedButton() const
{
    assert(!cancelled());
    return mButtons[mClicked].type;
}

}  // namespace akUI
