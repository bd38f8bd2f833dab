-- The user interface's own images, for screens that draw through the engine; none yet.
ResourceLibrary
{
    name = "UI",
    type = "resource",
}
