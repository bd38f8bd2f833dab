// DesignMaterialViewController, the list of the materials a design can be
// printed in; it reports the one chosen and closes.
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Components/Qt/Utilities/uiTableView.h"
#include "Zuvoroda/Classes/UI/Forms/SectionItemPrinting.h"
#include "Zuvoroda/Designs/OrderMaterial.h"

#include <QList>

class DesignMaterialViewController : public uiTableViewController {
public:
    DesignMaterialViewController();

    QList<vx::Reference<OrderMaterial>> materials;
    /// Its row carries the checkmark.
    vx::Reference<OrderMaterial> selectedMaterial;
    /// Not owned.
    DesignMaterialViewControllerDelegate* delegate = nullptr;

    /// A heading row, then one row per material.
    int numberOfRowsInSection(uiTableView& table, int section) override;
    uiTableViewCell* cellForRowAtIndexPath(uiTableView& table, const uiIndexPath& path) override;
    bool didSelectRowAtIndexPath(uiTableView& table, const uiIndexPath& path) override;
};

DesignMaterialViewController* designMaterialViewController();
