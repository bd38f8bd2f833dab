-- The tools' images (tool bars and their buttons); none yet.
ResourceLibrary
{
    name = "Tools",
    type = "resource",
}
