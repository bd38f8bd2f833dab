-- The HUD's own images: the slider's bar and its round grip. The PNGs are
-- drawn by scripts/draw-dmg-images.
ResourceLibrary
{
    name = "HUD",
    type = "resource",
    ImageLibrary
    {
        name = "",
        Image{ name="Slider", file="Slider.png" },
        Image{ name="SliderGrip", file="SliderGrip.png" },
    },
}
