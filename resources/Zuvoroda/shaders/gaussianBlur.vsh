// A full-view quad over the picture to blur.
attribute vec3 position;
attribute vec2 a_texture;
uniform mat4 modelViewMatrix;
varying vec2 vTexture;

void main()
{
    vTexture = a_texture;
    gl_Position = modelViewMatrix * vec4(position, 1.0);
}
