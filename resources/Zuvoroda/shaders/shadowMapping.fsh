// Colour writes are off in this pass; the depth attachment keeps the result.
precision mediump float;

void main()
{
    gl_FragColor = vec4(1.0);
}
