import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { DRAWS_PER_FRAME, start_gpu_load } from './gpu_load';

let frames: FrameRequestCallback[];

/** Runs the animation frames asked for so far; answers how many ran. */
function run_frames(): number {
  const due = frames;
  frames = [];
  due.forEach((frame) => frame(0));
  return due.length;
}

/** The parts of a WebGL context that the load uses, counting its draws. */
function fake_gl(compiles = true) {
  const gl = {
    draws: 0,
    size: [] as number[],
    createShader: () => ({}),
    shaderSource: () => {},
    compileShader: () => {},
    getShaderParameter: () => compiles,
    createProgram: () => ({}),
    attachShader: () => {},
    linkProgram: () => {},
    getProgramParameter: () => true,
    useProgram: () => {},
    createBuffer: () => ({}),
    bindBuffer: () => {},
    bufferData: () => {},
    getAttribLocation: () => 0,
    enableVertexAttribArray: () => {},
    vertexAttribPointer: () => {},
    getUniformLocation: () => ({}),
    uniform2f: (_: unknown, w: number, h: number) => gl.size.push(w, h),
    uniform1f: () => {},
    drawArrays: () => {
      gl.draws += 1;
    },
  };
  return gl;
}

function canvas_with(gl: ReturnType<typeof fake_gl> | null) {
  const canvas = document.createElement('canvas');
  canvas.width = 640;
  canvas.height = 360;
  const ask = vi.spyOn(canvas, 'getContext').mockReturnValue(gl as unknown as WebGLRenderingContext);
  return { canvas, ask };
}

beforeEach(() => {
  frames = [];
  vi.stubGlobal('requestAnimationFrame', (frame: FrameRequestCallback) => frames.push(frame));
});

afterEach(() => {
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

describe('graphics load', () => {
  it('draws the strip four times a frame until it is stopped', () => {
    const gl = fake_gl();
    const { canvas, ask } = canvas_with(gl);
    const stop = start_gpu_load(canvas);
    expect(ask).toHaveBeenCalledWith('webgl', { powerPreference: 'high-performance', antialias: false });
    expect(gl.size).toEqual([640, 360]);
    run_frames();
    run_frames();
    expect(gl.draws).toBe(2 * DRAWS_PER_FRAME);
    stop();
    expect(run_frames()).toBe(1);
    expect(run_frames()).toBe(0);
    expect(gl.draws).toBe(2 * DRAWS_PER_FRAME);
  });

  it.each([
    { what: 'without WebGL', gl: null },
    { what: 'when the shaders do not compile', gl: fake_gl(false) },
  ])('runs nothing $what', ({ gl }) => {
    const stop = start_gpu_load(canvas_with(gl).canvas);
    expect(frames).toEqual([]);
    expect(stop).not.toThrow();
    expect(gl?.draws ?? 0).toBe(0);
  });
});
