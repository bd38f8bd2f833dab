// ShaderFull's shading, with the environment map reflected in the specular
// colour (looked up as a sphere map of the reflected view direction).
precision mediump float;
uniform sampler2D uEnvmapSampler;
uniform vec3 uMaterialAmbientColor;
uniform vec3 uMaterialDiffuseColor;
uniform vec3 uMaterialSpecularColor;
uniform float uMaterialShininess;
uniform vec3 uAmbientColor;
uniform vec3 uLight1Direction;
uniform vec3 uLight1DiffuseColor;
uniform vec3 uLight1SpecularColor;
uniform vec3 uLight2Direction;
uniform vec3 uLight2DiffuseColor;
uniform vec3 uLight2SpecularColor;
varying vec3 vNormal;

void main()
{
    vec3 n = dot(vNormal, vNormal) > 1e-12 ? normalize(vNormal) : vec3(0.0, 0.0, 1.0);
    vec3 v = vec3(0.0, 0.0, 1.0);
    vec3 diffuse = uLight1DiffuseColor * max(dot(n, uLight1Direction), 0.0) +
                   uLight2DiffuseColor * max(dot(n, uLight2Direction), 0.0);
    vec3 specular =
        uLight1SpecularColor * pow(max(dot(n, normalize(uLight1Direction + v)), 0.0), uMaterialShininess) +
        uLight2SpecularColor * pow(max(dot(n, normalize(uLight2Direction + v)), 0.0), uMaterialShininess);
    vec3 r = reflect(-v, n);
    vec2 sphere = r.xy / (2.0 * sqrt(r.x * r.x + r.y * r.y + (r.z + 1.0) * (r.z + 1.0)) + 1e-6) + 0.5;
    vec3 environment = texture2D(uEnvmapSampler, sphere).rgb;
    gl_FragColor = vec4(uMaterialAmbientColor * uAmbientColor + uMaterialDiffuseColor * diffuse +
                            uMaterialSpecularColor * (specular + environment),
                        1.0);
}
