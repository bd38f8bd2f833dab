// scpMainViewController, the main screen: the engine's GL view.
#pragma once

#include "Framework/Platform/Window/akGLView.h"

#include <QWidget>

namespace akUI {
class Application;
}

/// Holds the GL view over its whole area, behind everything else it shows,
/// with drawing on.
class scpMainViewController : public QWidget, private akGLViewDelegate {
public:
    explicit scpMainViewController(akUI::Application& application, QWidget* parent = nullptr);

    akGLView* glView() const { return mGLView; }

private:
    void onViewTouchBegan() override {}

    akGLView* mGLView;
};
