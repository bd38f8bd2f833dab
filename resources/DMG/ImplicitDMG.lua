-- The skeleton and body module's drawing resources, merged into the
-- document view's library (DMG.lua). The body's drawing names no image of
-- its own yet; images the module's drawing needs are added here.
ResourceLibrary
{
    name = "DMG",
    type = "resource",
}
