-- The skeleton and body module's drawing images: the modelling plane on
-- which its tools move joints. Merged into the document view's library.
ResourceLibrary
{
    name = "DMG",
    type = "resource",
    ImageLibrary
    {
        name = "",
        Image{ name="ModelingPlane", file="ModelingPlane.png" },
    },
}
