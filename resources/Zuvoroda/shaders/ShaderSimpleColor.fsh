// Blinn-Phong of two lights for a surface without a material of its own:
// the colour takes the ambient and diffuse light, a faint fixed highlight
// goes on top. The view looks down -z (orthographic).
precision mediump float;
uniform vec3 uAmbientColor;
uniform vec3 uLight1Direction;
uniform vec3 uLight1DiffuseColor;
uniform vec3 uLight1SpecularColor;
uniform vec3 uLight2Direction;
uniform vec3 uLight2DiffuseColor;
uniform vec3 uLight2SpecularColor;
varying vec3 vNormal;
varying vec4 vColor;

void main()
{
    // A degenerate triangle's zero normal faces the viewer.
    vec3 n = dot(vNormal, vNormal) > 1e-12 ? normalize(vNormal) : vec3(0.0, 0.0, 1.0);
    vec3 v = vec3(0.0, 0.0, 1.0);
    vec3 diffuse = uAmbientColor + uLight1DiffuseColor * max(dot(n, uLight1Direction), 0.0) +
                   uLight2DiffuseColor * max(dot(n, uLight2Direction), 0.0);
    vec3 specular = uLight1SpecularColor * pow(max(dot(n, normalize(uLight1Direction + v)), 0.0), 32.0) +
                    uLight2SpecularColor * pow(max(dot(n, normalize(uLight2Direction + v)), 0.0), 32.0);
    gl_FragColor = vec4(vColor.rgb * diffuse + 0.25 * specular, 1.0);
}
