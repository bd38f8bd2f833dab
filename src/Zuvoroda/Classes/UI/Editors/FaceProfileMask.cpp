/*
 * Paints labels into a face mask with disc-shaped brushes and reads a smoothed outline back from
 * it. The discs are computed at compile time into one array, from which the brush picks its
 * stencil by size. The outline pass scans each row from one side to the first foreground cell,
 * fills the rows without one, and then blurs the positions down the rows with Gaussian weights.
 */
#include "Zuvoroda/Classes/UI/Editors/FaceProfileMask.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace {

constexpr int stencilCells = 21 * 21 + 5 * 5 + 1;

/// The three discs one after the other: a cell is inside when its offsets
/// from the centre cell satisfy dx² + dy² ≤ (size / 2)².
constexpr std::array<std::uint8_t, stencilCells> makeStencils()
{
    std::array<std::uint8_t, stencilCells> cells{};
    int at = 0;
    for (const int size : {21, 5, 1}) {
        const double radius = size / 2.0;
        for (int i = 0; i < size; ++i)
            for (int j = 0; j < size; ++j) {
                // For size 5 the limit is 2.5² = 6.25: offsets (2, 1) give 5 and lie inside, (2,
                // 2) give 8 and lie outside, so just the four corners are cut.
                const double dy = i - size / 2, dx = j - size / 2;
                cells[at++] = dx * dx + dy * dy <= radius * radius ? 1 : 0;
            }
    }
    return cells;
}

constexpr std::array<std::uint8_t, stencilCells> stencils = makeStencils();

}  // namespace

const std::uint8_t* maskBrushStencil(int size)
{
    switch (size) {
    case 21:
        return stencils.data();
    case 5:
        // The offsets rely on makeStencils laying the discs out in the order 21, 5, 1.
        return stencils.data() + 21 * 21;
    case 1:
        return stencils.data() + 21 * 21 + 5 * 5;
    default:
        return nullptr;
    }
}

void mask_paint_brush(FaceProfileMask& mask, int x, int y, std::uint8_t value, int size, int xmin, int ymin, int xmax,
                      int ymax)
{
    if (size == 0)
        size = 21;
    // An empty mask must return here too: its last column or row would be −1, and std::clamp needs
    // a high bound no lower than the low one.
    const std::uint8_t* stencil = maskBrushStencil(size);
    if (!stencil || mask.width == 0 || mask.height == 0)
        return;
    const int lastColumn = int(mask.width) - 1, lastRow = int(mask.height) - 1;
    xmin = std::clamp(xmin, 0, lastColumn);
    xmax = std::clamp(xmax, 0, lastColumn);
    ymin = std::clamp(ymin, 0, lastRow);
    ymax = std::clamp(ymax, 0, lastRow);
    for (int i = 0; i < size; ++i)
        for (int j = 0; j < size; ++j) {
            const int column = x - size / 2 + j, row = y - size / 2 + i;
            if (stencil[i * size + j] == 1 && xmin <= column && column < xmax && ymin <= row && row < ymax)
                mask.data[std::size_t(row) * mask.width + column] = value;
        }
}

void mask_detect_face_profile_line(const FaceProfileMask& mask, std::vector<float>& profile, bool flip, int& first,
                                   int& last)
{
    const int n = int(mask.height), w = int(mask.width);
    first = last = -1;
    if (n == 0)
        return;
    // NaN marks a row without face; it fails the `>= 0` test below, which then turns it into 0.
    std::vector<float> b(n, std::numeric_limits<float>::quiet_NaN());
    for (int r = 0; r < n; ++r)
        for (int k = 0; k < w; ++k) {
            const int c = flip ? k : w - 1 - k;
            if (mask.isForeground(c, r)) {
                // The position is the cell's middle, measured from the edge opposite the scan's
                // start. With 100 columns, a hit at column 79 without flip gives 0.795, and so
                // does its mirror image, column 20 with flip.
                b[r] = flip ? float((w - 1 - c + 0.5) / w) : float((c + 0.5) / w);
                break;
            }
        }
    for (int r = 0; r < n; ++r)
        if (b[r] >= 0) {
            if (first < 0)
                first = r;
            last = r;
        } else {
            b[r] = 0;
        }
    // Without any face `first` is −1, so this loop does not run and the row of zeros stays.
    for (int r = 0; r < first; ++r)
        b[r] = b[first];
    if (last >= 0)
        for (int r = last + 1; r < n; ++r)
            b[r] = b[last];

    // The blur grows with the mask: 512 rows give a sigma of 2 rows.
    const float sigma = float(n * (1.0 / 256));
    // The larger of the two, so the window always spans half the rows; it
    // is one row short on the positive side.
    const int reach = int(std::max(5.0 * sigma, double(n / 2)));
    std::vector<float> weights(2 * reach);
    for (int m = -reach; m < reach; ++m)
        weights[m + reach] = float(std::exp(-double(m) * m / (2.0 * sigma * sigma)));
    profile.resize(n);
    for (int i = 0; i < n; ++i) {
        float sum = 0, weightSum = 0;
        // The window is cut at the first and last row; dividing by the weights really used keeps
        // the ends from sinking towards 0.
        for (int m = std::max(-reach, -i); m < reach && i + m < n; ++m) {
            sum += weights[m + reach] * b[i + m];
            weightSum += weights[m + reach];
        }
        profile[i] = sum / weightSum;
    }
}
