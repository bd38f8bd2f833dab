// The final shading by renderType: 0 the print material, 1 the same with its
// environment map, 2 the model's texture, 3 its colours; lit as the ordinary
// frame, each light's share darkened by its blurred shadow factor (red light
// 1, green light 2) and the ambient light by occlusion from the
// normal-and-depth picture (neighbours nearer to the camera occlude).
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
uniform sampler2D uSampler;
uniform sampler2D uEnvmapSampler;
uniform sampler2D shadowMap;
uniform sampler2D aoMap;
uniform int renderType;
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
varying vec4 vColor;
varying vec2 vTexture;
varying vec3 vScreen;

float occlusion()
{
    const float radius = 6.0 / 1024.0;
    float occluded = 0.0;
    for (int i = 0; i < 8; ++i) {
        float angle = float(i) * 0.785398;
        vec2 at = vScreen.xy + radius * vec2(cos(angle), sin(angle));
        float depth = texture2D(aoMap, at).a;
        // The picture keeps depth in 8 bits, and a sloped face's own
        // neighbours lie a little nearer: only a clear step occludes, and a
        // far one (another object's silhouette) does not.
        float step = vScreen.z - depth;
        occluded += step > 0.02 && step < 0.25 ? 1.0 : 0.0;
    }
    return 1.0 - 0.4 * occluded / 8.0;
}

void main()
{
    vec3 n = dot(vNormal, vNormal) > 1e-12 ? normalize(vNormal) : vec3(0.0, 0.0, 1.0);
    vec3 v = vec3(0.0, 0.0, 1.0);
    float d1 = max(dot(n, uLight1Direction), 0.0);
    float d2 = max(dot(n, uLight2Direction), 0.0);
    float h1 = max(dot(n, normalize(uLight1Direction + v)), 0.0);
    float h2 = max(dot(n, normalize(uLight2Direction + v)), 0.0);
    // The blur's first pass turned the shadow picture upside down.
    vec2 shadow = texture2D(shadowMap, vec2(vScreen.x, 1.0 - vScreen.y)).rg;
    float ambient = occlusion();
    vec3 diffuse = uLight1DiffuseColor * d1 * shadow.r + uLight2DiffuseColor * d2 * shadow.g;
    vec3 colour;
    if (renderType <= 1) {
        vec3 specular = uLight1SpecularColor * pow(h1, uMaterialShininess) * shadow.r +
                        uLight2SpecularColor * pow(h2, uMaterialShininess) * shadow.g;
        if (renderType == 1) {
            vec3 r = reflect(-v, n);
            vec2 sphere = r.xy / (2.0 * sqrt(r.x * r.x + r.y * r.y + (r.z + 1.0) * (r.z + 1.0)) + 1e-6) + 0.5;
            specular += texture2D(uEnvmapSampler, sphere).rgb;
        }
        colour = uMaterialAmbientColor * uAmbientColor * ambient + uMaterialDiffuseColor * diffuse +
                 uMaterialSpecularColor * specular;
    } else {
        vec3 base = renderType == 2 ? texture2D(uSampler, vTexture).rgb : vColor.rgb;
        vec3 specular = uLight1SpecularColor * pow(h1, 32.0) * shadow.r + uLight2SpecularColor * pow(h2, 32.0) * shadow.g;
        colour = base * (uAmbientColor * ambient + diffuse) + 0.25 * specular;
    }
    gl_FragColor = vec4(colour, 1.0);
}
