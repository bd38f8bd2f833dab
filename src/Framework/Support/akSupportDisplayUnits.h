// Screen distances given in inches, turned into pixels with the display density.
#pragma once

namespace akSupport {

/// Dots per inch; 132 until the application sets it at start-up.
void setDisplayDPI(double dpi);
double getDisplayDPI();

/// The pick radius, 0.14 inch, truncated to whole pixels.
int getHitTestRadius();
/// How far a touch moves, 0.075 inch, before it counts as moving.
double getMovingGestureThreshold();
/// The pick radius of skeleton handles, 0.3 inch.
double getSkeletonHitTestRadius();

}  // namespace akSupport
