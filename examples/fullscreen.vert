#version 110
// Passes the quad's texture coordinate on, so that every fragment knows where on the picture it is.
varying vec2 uv;

void main() {
    uv = gl_MultiTexCoord0.xy;
    gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;
}
