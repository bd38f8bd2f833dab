precision mediump float;
uniform sampler2D uSampler;
varying vec2 vTexture;

void main()
{
    gl_FragColor = texture2D(uSampler, vTexture);
}
