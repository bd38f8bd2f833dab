// zuvorodaPutBarButton: a bar item of a screen that is made before it stands
// on a navigation stack.
#pragma once

#include "Components/Qt/Utilities/uiNavigationController.h"

#include <QString>

#include <functional>

enum class uiBarSide { Left, Right };

/// Puts the item on the screen's bar now, or as soon as the screen stands on
/// a stack. Returns the item, which belongs to the screen.
QAction* zuvorodaPutBarButton(QWidget& screen, uiBarSide side, const QString& title, uiBarButtonStyle style,
                              std::function<void()> triggered);
