// Nine taps of a Gaussian (sigma 2 texels) along uScale, one texel a step.
precision mediump float;
uniform sampler2D uSampler;
uniform vec2 uScale;
varying vec2 vTexture;

void main()
{
    vec4 sum = texture2D(uSampler, vTexture) * 0.2270270;
    sum += (texture2D(uSampler, vTexture + uScale) + texture2D(uSampler, vTexture - uScale)) * 0.1945946;
    sum += (texture2D(uSampler, vTexture + 2.0 * uScale) + texture2D(uSampler, vTexture - 2.0 * uScale)) * 0.1216216;
    sum += (texture2D(uSampler, vTexture + 3.0 * uScale) + texture2D(uSampler, vTexture - 3.0 * uScale)) * 0.0540541;
    sum += (texture2D(uSampler, vTexture + 4.0 * uScale) + texture2D(uSampler, vTexture - 4.0 * uScale)) * 0.0162162;
    gl_FragColor = sum;
}
