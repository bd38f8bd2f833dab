-- The skeleton and implicit manipulators' images: the joint points of each
-- tool, the rotate tool's rings (plain and while dragged), the snip icons
-- (and their greyed forms when not available), the insert icon and the
-- drag arrows. The PNGs are drawn by scripts/draw-dmg-images.
ResourceLibrary
{
    name = "MNP",
    type = "resource",
    ImageLibrary
    {
        name = "",
        Image{ name="Point_Create", file="Point_Create.png" },
        Image{ name="Point_Create_Selected", file="Point_Create_Selected.png" },
        Image{ name="Point_Move", file="Point_Move.png" },
        Image{ name="Point_Pose", file="Point_Pose.png" },
        Image{ name="Point_Scale", file="Point_Scale.png" },
        Image{ name="Manip_Pose_Rotator_1", file="Manip_Pose_Rotator_1.png" },
        Image{ name="Manip_Pose_Rotator_1Active", file="Manip_Pose_Rotator_1Active.png" },
        Image{ name="Manip_Pose_Rotator_2", file="Manip_Pose_Rotator_2.png" },
        Image{ name="Manip_Pose_Rotator_2Active", file="Manip_Pose_Rotator_2Active.png" },
        Image{ name="Manip_Pose_Rotator_3", file="Manip_Pose_Rotator_3.png" },
        Image{ name="Manip_Pose_Rotator_3Active", file="Manip_Pose_Rotator_3Active.png" },
        Image{ name="Create_Icon_RemoveJoint", file="Create_Icon_RemoveJoint.png" },
        Image{ name="Create_Icon_RemoveJoint_Ghosted", file="Create_Icon_RemoveJoint_Ghosted.png" },
        Image{ name="Create_Icon_Cut", file="Create_Icon_Cut.png" },
        Image{ name="Create_Icon_Cut_Ghosted", file="Create_Icon_Cut_Ghosted.png" },
        Image{ name="Create_Icon_Copy", file="Create_Icon_Copy.png" },
        Image{ name="Create_Icon_Copy_Ghosted", file="Create_Icon_Copy_Ghosted.png" },
        Image{ name="Create_Icon_Paste", file="Create_Icon_Paste.png" },
        Image{ name="Create_Icon_Paste_Ghosted", file="Create_Icon_Paste_Ghosted.png" },
        Image{ name="Create_Icon_Insert", file="Create_Icon_Insert.png" },
        Image{ name="Point_Scale_Arrows", file="Point_Scale_Arrows.png" },
        Image{ name="Point_Shape_Arrows", file="Point_Shape_Arrows.png" },
    },
}
