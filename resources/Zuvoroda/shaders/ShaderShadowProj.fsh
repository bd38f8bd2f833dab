// The shadow factor: 1 where both lights reach the surface, half for each
// light that something nearer to it hides. Outside a map counts as lit.
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
uniform sampler2D shadowMap;
uniform sampler2D shadowMap2;
varying vec3 vLight1;
varying vec3 vLight2;

float lit(sampler2D map, vec3 at)
{
    if (any(lessThan(at, vec3(0.0))) || any(greaterThan(at, vec3(1.0))))
        return 1.0;
    const float bias = 0.01;
    return at.z - bias > texture2D(map, at.xy).r ? 0.0 : 1.0;
}

void main()
{
    float factor = 0.5 + 0.25 * (lit(shadowMap, vLight1) + lit(shadowMap2, vLight2));
    gl_FragColor = vec4(vec3(factor), 1.0);
}
