// ZuvorodaCartViewController, the print service's cart: its lines, their
// quantities and the express checkout, natively or as the service's page.
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Zuvoroda/Designs/Design.h"

#include <QWidget>

class ZuvorodaCartViewController : public QWidget {
public:
    /// A new cart: the native one when the client's switch is on, else the
    /// service's page.
    static ZuvorodaCartViewController* zuvorodaCartViewController();

    /// Added (native) or ordered (web) when the screen first appears.
    void setDesign(const vx::Reference<Design>& design);
};
