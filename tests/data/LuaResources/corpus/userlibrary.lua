ResourceLibrary
{
    name = "User\"Tex\
",
    type = "appSupport",
    
    ImageLibrary
    {
        name = "",
        Image{ name="a\000", file="a.png", thumbnail="a_thumb.png" },
    },
}
