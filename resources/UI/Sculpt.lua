-- The sculpt stage's images: the projection paint frame's eight pieces and
-- its toggle button (an image set per state, in the button's three looks),
-- the paint stamps ("Stamps", whose first image is the paint brush's and the
-- projection paint tool's default), and the pictures the projection paint
-- tool offers (every other image library is a group of pictures; the first
-- image of the first group is its default). The PNGs are drawn by
-- scripts/draw-dmg-images.
ResourceLibrary
{
    name = "Sculpt",
    type = "resource",
    ImageLibrary
    {
        name = "",
        Image{ name="RubFrameTopLeftCorner", file="RubFrameTopLeftCorner.png" },
        Image{ name="RubFrameTopSide", file="RubFrameTopSide.png" },
        Image{ name="RubFrameTopRightCorner", file="RubFrameTopRightCorner.png" },
        Image{ name="RubFrameRightSide", file="RubFrameRightSide.png" },
        Image{ name="RubFrameBottomRightCorner", file="RubFrameBottomRightCorner.png" },
        Image{ name="RubFrameBottomSide", file="RubFrameBottomSide.png" },
        Image{ name="RubFrameBottomLeftCorner", file="RubFrameBottomLeftCorner.png" },
        Image{ name="RubFrameLeftSide", file="RubFrameLeftSide.png" },
        Image{ name="RubFrameTextureToggleON", file="RubFrameTextureToggleON.png" },
        Image{ name="RubFrameTextureToggleON_Highlight", file="RubFrameTextureToggleON_Highlight.png" },
        Image{ name="RubFrameTextureToggleON_Ghosted", file="RubFrameTextureToggleON_Ghosted.png" },
        Image{ name="RubFrameTextureToggleOFF", file="RubFrameTextureToggleOFF.png" },
        Image{ name="RubFrameTextureToggleOFF_Highlight", file="RubFrameTextureToggleOFF_Highlight.png" },
        Image{ name="RubFrameTextureToggleOFF_Ghosted", file="RubFrameTextureToggleOFF_Ghosted.png" },
    },
    ImageLibrary
    {
        name = "Stamps",
        Image{ name="SoftRound", file="Stamp_SoftRound.png" },
        Image{ name="Speckle", file="Stamp_Speckle.png" },
    },
    ImageLibrary
    {
        name = "Patterns",
        Image{ name="Checker", file="Pattern_Checker.png" },
        Image{ name="Stripes", file="Pattern_Stripes.png" },
    },
    ImageSet
    {
        name = "RubFrameTextureToggleImageSetON",
        ImageItem{ type="avail", name="RubFrameTextureToggleON" },
        ImageItem{ type="hover", name="RubFrameTextureToggleON_Highlight" },
        ImageItem{ type="unavail", name="RubFrameTextureToggleON_Ghosted" },
    },
    ImageSet
    {
        name = "RubFrameTextureToggleImageSetOFF",
        ImageItem{ type="avail", name="RubFrameTextureToggleOFF" },
        ImageItem{ type="hover", name="RubFrameTextureToggleOFF_Highlight" },
        ImageItem{ type="unavail", name="RubFrameTextureToggleOFF_Ghosted" },
    },
}
