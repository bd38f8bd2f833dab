// SectionItemUnitSystem, a row showing and switching the client's unit
// setting.
#pragma once

#include "Zuvoroda/Classes/UI/Forms/SectionItem.h"

class SectionItemUnitSystem : public SectionItem {
public:
    uiTableViewCell* fillCell(uiTableView& table) override;
    /// Stores the segment as the setting and reloads the control's table.
    void switchAction(int segment, QWidget* control);
};
