-- The document view's own images: the markers a snapped position shows.
ResourceLibrary
{
    name = "DMG",
    type = "resource",
    ImageLibrary
    {
        name = "",
        Image{ name="PointSnapResult", file="PointSnapResult.png" },
        Image{ name="SurfaceSnapResult", file="SurfaceSnapResult.png" },
    },
}
