ResourceLibrary
{
    name = "Tools", type = "resource",
    ImageSet{ name="Move", ImageItem{ type="default", name="move" } },
    ToolBar
    {
        name="Main", orientation="vertical", coordinateSystem="topLeft", position={ 10, 20 },
        spacing=2.7, imageLib="", defaultItem="move", backgroundImage="bg", backgroundOffset={ 1, 2 },
        ToolBarItem{ name="move", imageSet="Move", cmd="doMove", priority="3" },
        ToolBarPulloutItem{ name="more", imageSet=ImageSet{ name="Own" }, affordanceImageSet="Arrow",
                            affordanceOffset={ 4, 5 }, radioMode=true, ToolBarItem{ name="inner" } },
        Image{ name="misplaced", file="x.png" },
    },
}
