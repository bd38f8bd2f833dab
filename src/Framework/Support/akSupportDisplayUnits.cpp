/*
 * Keeps one density for the whole process and multiplies it by fixed fractions of an inch on each
 * call, so a new density takes effect at once.
 */
#include "Framework/Support/akSupportDisplayUnits.h"

namespace akSupport {

namespace {
double gDisplayDPI = 132.0;
}  // namespace

void setDisplayDPI(double dpi)
{
    gDisplayDPI = dpi;
}

double getDisplayDPI()
{
    return gDisplayDPI;
}

int getHitTestRadius()
{
    // At 132 dpi the product 18.48 becomes 18.
    return static_cast<int>(gDisplayDPI * 0.14);
}

double getMovingGestureThreshold()
{
    return gDisplayDPI * 0.075;
}

double getSkeletonHitTestRadius()
{
    return gDisplayDPI * 0.3;
}

}  // namespace akSupport
