// FaceProfileMask, the foreground mask of a face photo seen from the side,
// and the profile line read from it: one horizontal position per row.
#pragma once

#include <cstdint>
#include <vector>

/// Label bytes row after row (row r, column c at r × width + c): 1 and 3
/// are the face, 0 and 2 the background. A copy is a clone.
struct FaceProfileMask {
    /// Zero-filled: all background.
    FaceProfileMask(std::uint32_t width, std::uint32_t height)
        : data(std::size_t(width) * height), width(width), height(height)
    {
    }
    bool isForeground(std::uint32_t column, std::uint32_t row) const
    {
        const std::uint8_t label = data[std::size_t(row) * width + column];
        return label == 1 || label == 3;
    }

    std::vector<std::uint8_t> data;
    std::uint32_t width, height;
};

/// What the brush writes.
enum : std::uint8_t { maskPaintedBackground = 2, maskPaintedForeground = 3 };

/// Writes `value` under a disc stencil of `size` (0 means 21; 1, 5 and 21
/// are the stencils, any other size paints nothing) centred on column x,
/// row y, within columns xmin ≤ c < xmax and rows ymin ≤ r < ymax, the
/// bounds first clamped into the mask: its last column and row are never
/// painted.
void mask_paint_brush(FaceProfileMask& mask, int x, int y, std::uint8_t value, int size, int xmin, int ymin, int xmax,
                      int ymax);

/// Fills `profile` with one entry per mask row: where the face's outline
/// meets the row, as a fraction of the width from the scanned edge (the
/// right edge without `flip`, the left with it), smoothed over the rows.
/// `first` and `last` are the first and last rows with any face, −1
/// without; rows outside them repeat the nearest, gaps inside count as 0.
/// A mask without rows writes nothing; one row gives NaN.
void mask_detect_face_profile_line(const FaceProfileMask& mask, std::vector<float>& profile, bool flip, int& first,
                                   int& last);

/// The brush's disc stencil of `size` (1, 5 or 21), row after row, 1 inside.
const std::uint8_t* maskBrushStencil(int size);
