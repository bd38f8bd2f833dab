// Blinn-Phong of two lights with the print material's ambient, diffuse and
// specular colours and shininess.
precision mediump float;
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
    gl_FragColor = vec4(uMaterialAmbientColor * uAmbientColor + uMaterialDiffuseColor * diffuse +
                            uMaterialSpecularColor * specular,
                        1.0);
}
