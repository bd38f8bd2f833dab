-- The document view's images: the snap markers, each an image set of the
-- three affordance variants, and the modelling plane's grid. The PNGs are
-- drawn by scripts/draw-dmg-images.
ResourceLibrary
{
    name = "DMG",
    type = "resource",
    ImageLibrary
    {
        name = "",
        Image{ name="ModelingPlane", file="ModelingPlane.png" },
        Image{ name="PointSnapResult", file="PointSnapResult.png" },
        Image{ name="PointSnapResult_Highlight", file="PointSnapResult_Highlight.png" },
        Image{ name="PointSnapResult_Selected", file="PointSnapResult_Selected.png" },
        Image{ name="SurfaceSnapResult", file="SurfaceSnapResult.png" },
        Image{ name="SurfaceSnapResult_Highlight", file="SurfaceSnapResult_Highlight.png" },
        Image{ name="SurfaceSnapResult_Selected", file="SurfaceSnapResult_Selected.png" },
    },
    ImageSet
    {
        name = "PointSnapResult",
        ImageItem{ type="default", name="PointSnapResult" },
        ImageItem{ type="highlight", name="PointSnapResult_Highlight" },
        ImageItem{ type="selected", name="PointSnapResult_Selected" },
    },
    ImageSet
    {
        name = "SurfaceSnapResult",
        ImageItem{ type="default", name="SurfaceSnapResult" },
        ImageItem{ type="highlight", name="SurfaceSnapResult_Highlight" },
        ImageItem{ type="selected", name="SurfaceSnapResult_Selected" },
    },
}
