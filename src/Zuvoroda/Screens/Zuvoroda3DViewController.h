// Zuvoroda3DViewController, the print client's 3D design screen: one design
// in the viewer, turned by touch, with buy, save and share.
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Zuvoroda/Designs/Design.h"

#include <QAction>
#include <QWidget>

class Zuvoroda3DViewController;

class Zuvoroda3DViewControllerDelegate {
public:
    enum Action { Done = 0, Buy = 1 };
    virtual ~Zuvoroda3DViewControllerDelegate() = default;
    virtual void zuvoroda3DViewControllerDidFinishWithAction(Zuvoroda3DViewController& screen, int action) = 0;
    /// Optional: false (the default) when the delegate does not answer it.
    virtual bool zuvoroda3DViewControllerSaveButtonClicked(Zuvoroda3DViewController&, QAction&) { return false; }
};

class Zuvoroda3DViewController : public QWidget {
public:
    /// A new screen, laid out for the device.
    static Zuvoroda3DViewController* zuvoroda3DViewController();

    const vx::Reference<Design>& design() const;
    void setDesign(const vx::Reference<Design>& design);
    /// Not owned.
    void setDelegate(Zuvoroda3DViewControllerDelegate* delegate);

    // What the design's owner passes on.
    void designDidUpdateMesh(Design& design, ZuvorodaMesh* mesh);
    void designMeshDidProgress(Design& design, ZuvorodaMesh& mesh, float progress);
};
