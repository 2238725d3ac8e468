// A heavy WebGL drawing that keeps the graphics processor busy while the thermal test runs.

const VERTEX_SHADER = `
attribute vec2 p;
void main() { gl_Position = vec4(p, 0.0, 1.0); }
`;

const FRAGMENT_SHADER = `
precision highp float;
uniform float t;
uniform vec2 r;
void main() {
  vec2 u = gl_FragCoord.xy / r;
  float v = 0.0;
  for (int i = 0; i < 500; i++) {
    float fi = float(i);
    v += sin(u.x * 12.0 + fi * 0.07 + t) * cos(u.y * 9.0 - fi * 0.05 + t * 1.3);
    u += vec2(sin(v), cos(v)) * 0.002;
  }
  gl_FragColor = vec4(0.1 + 0.4 * abs(sin(v)), 0.6 + 0.3 * sin(v * 0.5), 0.4 + 0.3 * cos(v), 1.0);
}
`;

/** Full-canvas strip drawings per animation frame. */
export const DRAWS_PER_FRAME = 4;

function shader(gl: WebGLRenderingContext, type: number, source: string): WebGLShader | null {
  const made = gl.createShader(type);
  if (!made) return null;
  gl.shaderSource(made, source);
  gl.compileShader(made);
  return gl.getShaderParameter(made, gl.COMPILE_STATUS) ? made : null;
}

function program(gl: WebGLRenderingContext): WebGLProgram | null {
  const vertex = shader(gl, gl.VERTEX_SHADER, VERTEX_SHADER);
  const fragment = shader(gl, gl.FRAGMENT_SHADER, FRAGMENT_SHADER);
  const linked = gl.createProgram();
  if (!vertex || !fragment || !linked) return null;
  gl.attachShader(linked, vertex);
  gl.attachShader(linked, fragment);
  gl.linkProgram(linked);
  return gl.getProgramParameter(linked, gl.LINK_STATUS) ? linked : null;
}

/** Starts drawing on the canvas every animation frame; answers the function that stops it. */
export function start_gpu_load(canvas: HTMLCanvasElement | null): () => void {
  const gl = canvas?.getContext('webgl', { powerPreference: 'high-performance', antialias: false });
  const linked = gl ? program(gl) : null;
  if (!canvas || !gl || !linked) return () => {};
  gl.useProgram(linked);
  gl.bindBuffer(gl.ARRAY_BUFFER, gl.createBuffer());
  gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([-1, -1, 1, -1, -1, 1, 1, 1]), gl.STATIC_DRAW);
  const position = gl.getAttribLocation(linked, 'p');
  gl.enableVertexAttribArray(position);
  gl.vertexAttribPointer(position, 2, gl.FLOAT, false, 0, 0);
  const time = gl.getUniformLocation(linked, 't');
  gl.uniform2f(gl.getUniformLocation(linked, 'r'), canvas.width, canvas.height);

  const start = performance.now();
  let stopped = false;
  const frame = () => {
    if (stopped) return;
    gl.uniform1f(time, (performance.now() - start) / 1000);
    for (let i = 0; i < DRAWS_PER_FRAME; i++) gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4);
    requestAnimationFrame(frame);
  };
  requestAnimationFrame(frame);
  return () => {
    stopped = true;
  };
}
