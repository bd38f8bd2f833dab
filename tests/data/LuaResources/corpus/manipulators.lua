ResourceLibrary
{
    name = "MNP",
    type = "resource",
    ImageLibrary
    {
        name = "",
        Image{ name="Point_Pose", file="Point_Pose.png", thumbnail="Point_Pose_thumb.png" },
        Image{ name="Rotator_1", file="Rotator_1.png" },
    },
    ImageLibrary{ name = "Icons", Image{ name="Arrow", file="arrow.png" } },
    ImageSet
    {
        name = "Rotator",
        ImageItem{ type="default", name="Rotator_1" },
        ImageItem{ type="highlight", name="Point_Pose" },
    },
    CursorLibrary
    {
        name = "Cursors", imageLib = "Icons",
        Cursor{ name="Arrow", image="Arrow", hotspot={ 3, 4 } },
    },
}
