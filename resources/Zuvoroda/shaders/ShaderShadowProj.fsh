// The shadow factor of each light, light 1 in red and light 2 in green: 1
// where the light reaches the surface, 0 where something nearer to it hides
// it. Outside a map counts as lit. Kept apart, so that a face turned away
// from one light (whose own depth is in that light's map) darkens only that
// light's share, which is 0 there anyway.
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
    gl_FragColor = vec4(lit(shadowMap, vLight1), lit(shadowMap2, vLight2), 1.0, 1.0);
}
