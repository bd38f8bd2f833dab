-- The manipulators' images: the point handle's icon and its selected form,
-- and the arrow buttons, each an image set of the three affordance
-- variants. The PNGs are drawn by scripts/draw-dmg-images.
ResourceLibrary
{
    name = "MNP",
    type = "resource",
    ImageLibrary
    {
        name = "",
        Image{ name="PointHandle", file="PointHandle.png" },
        Image{ name="PointHandle_Highlight", file="PointHandle_Highlight.png" },
        Image{ name="PointHandle_Selected", file="PointHandle_Selected.png" },
        Image{ name="SelectedPointHandle", file="SelectedPointHandle.png" },
        Image{ name="SelectedPointHandle_Highlight", file="SelectedPointHandle_Highlight.png" },
        Image{ name="SelectedPointHandle_Selected", file="SelectedPointHandle_Selected.png" },
        Image{ name="IncrementArrow", file="IncrementArrow.png" },
        Image{ name="IncrementArrow_Highlight", file="IncrementArrow_Highlight.png" },
        Image{ name="IncrementArrow_Selected", file="IncrementArrow_Selected.png" },
        Image{ name="DecrementArrow", file="DecrementArrow.png" },
        Image{ name="DecrementArrow_Highlight", file="DecrementArrow_Highlight.png" },
        Image{ name="DecrementArrow_Selected", file="DecrementArrow_Selected.png" },
    },
    ImageSet
    {
        name = "PointManip_large",
        ImageItem{ type="default", name="PointHandle" },
        ImageItem{ type="highlight", name="PointHandle_Highlight" },
        ImageItem{ type="selected", name="PointHandle_Selected" },
    },
    ImageSet
    {
        name = "PointManip_large_selected",
        ImageItem{ type="default", name="SelectedPointHandle" },
        ImageItem{ type="highlight", name="SelectedPointHandle_Highlight" },
        ImageItem{ type="selected", name="SelectedPointHandle_Selected" },
    },
    ImageSet
    {
        name = "IncrementArrow",
        ImageItem{ type="default", name="IncrementArrow" },
        ImageItem{ type="highlight", name="IncrementArrow_Highlight" },
        ImageItem{ type="selected", name="IncrementArrow_Selected" },
    },
    ImageSet
    {
        name = "DecrementArrow",
        ImageItem{ type="default", name="DecrementArrow" },
        ImageItem{ type="highlight", name="DecrementArrow_Highlight" },
        ImageItem{ type="selected", name="DecrementArrow_Selected" },
    },
}
