// Normal in the colour (0.5 + n / 2), window depth in alpha: 0 nearest.
precision mediump float;
varying vec3 vNormal;
varying float vDepth;

void main()
{
    vec3 n = dot(vNormal, vNormal) > 1e-12 ? normalize(vNormal) : vec3(0.0, 0.0, 1.0);
    gl_FragColor = vec4(n * 0.5 + 0.5, vDepth);
}
