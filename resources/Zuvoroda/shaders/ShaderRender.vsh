// A textured quad: the background, the server's picture, the high-quality
// picture. The quad is already in clip space but for its model-view.
attribute vec3 position;
attribute vec2 a_texture;
uniform mat4 modelViewMatrix;
varying vec2 vTexture;

void main()
{
    vTexture = a_texture;
    gl_Position = modelViewMatrix * vec4(position, 1.0);
}
