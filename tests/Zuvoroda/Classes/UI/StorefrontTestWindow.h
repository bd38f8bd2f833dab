// A tablet-sized window for the storefront's screens in tests: its one
// child fills it.
#pragma once

#include <QVBoxLayout>
#include <QWidget>

#include <memory>

namespace storefronttest {

/// Shown; wait for it to be exposed before looking at it.
inline std::unique_ptr<QWidget> showTabletWindow()
{
    auto window = std::make_unique<QWidget>();
    window->resize(768, 1024);
    new QVBoxLayout(window.get());
    window->layout()->setContentsMargins(0, 0, 0, 0);
    window->show();
    return window;
}

}  // namespace storefronttest
