// As ShaderSimpleColor, with the texture's colour: the same lighting, so
// that coloured and textured parts of a model match.
precision mediump float;
uniform sampler2D uSampler;
uniform vec3 uAmbientColor;
uniform vec3 uLight1Direction;
uniform vec3 uLight1DiffuseColor;
uniform vec3 uLight2Direction;
uniform vec3 uLight2DiffuseColor;
varying vec3 vNormal;
varying vec2 vTexture;

void main()
{
    vec3 n = dot(vNormal, vNormal) > 1e-12 ? normalize(vNormal) : vec3(0.0, 0.0, 1.0);
    vec3 v = vec3(0.0, 0.0, 1.0);
    vec3 diffuse = uAmbientColor + uLight1DiffuseColor * max(dot(n, uLight1Direction), 0.0) +
                   uLight2DiffuseColor * max(dot(n, uLight2Direction), 0.0);
    // The specular colours are no uniforms of this program: both are white.
    vec3 specular = vec3(pow(max(dot(n, normalize(uLight1Direction + v)), 0.0), 32.0) +
                         pow(max(dot(n, normalize(uLight2Direction + v)), 0.0), 32.0));
    gl_FragColor = vec4(texture2D(uSampler, vTexture).rgb * diffuse + 0.25 * specular, 1.0);
}
