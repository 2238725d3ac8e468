import { act, type ReactElement } from 'react';
import { createRoot, type Root } from 'react-dom/client';
import { afterEach, describe, expect, it, vi as mock } from 'vitest';
import { set_language } from '../i18n/translate';
import { BarMeter, LevelBar } from './BarMeter';
import { CircularGauge } from './CircularGauge';
import { ConfirmButton } from './ConfirmButton';
import { Icon } from './Icon';
import type { IconName } from './icon_paths';
import { LineChart } from './LineChart';

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

let root: Root | undefined;
let host: HTMLElement | undefined;

function render(element: ReactElement): HTMLElement {
  host = document.createElement('div');
  document.body.append(host);
  root = createRoot(host);
  act(() => root!.render(element));
  return host;
}

const next_frame = () => act(() => new Promise<void>((done) => requestAnimationFrame(() => done())));

afterEach(() => {
  act(() => root?.unmount());
  host?.remove();
  set_language('vi');
});

describe('Icon', () => {
  it('draws the path of its name at the given size', () => {
    const svg = render(<Icon name="check" size={16} className="warn-ink" />).querySelector('svg')!;
    expect(svg.getAttribute('class')).toBe('ic warn-ink');
    expect(svg.getAttribute('width')).toBe('16');
    expect(svg.getAttribute('height')).toBe('16');
    expect(svg.getAttribute('viewBox')).toBe('0 0 24 24');
    expect(svg.getAttribute('aria-hidden')).toBe('true');
    expect(svg.querySelector('path')!.getAttribute('d')).toBe('M5 12.5l4.5 4.5L19 7.5');
  });

  it.each(['nope', 'toString'])('draws an empty path for the unknown name %s but keeps its size', (name) => {
    const svg = render(<Icon name={name as IconName} />).querySelector('svg')!;
    expect(svg.getAttribute('width')).toBe('20');
    expect(svg.querySelector('path')!.getAttribute('d')).toBe('');
  });
});

describe('CircularGauge', () => {
  const circumference = 2 * Math.PI * 45;
  const arc = () => host!.querySelectorAll('circle')[1]!;
  const offset = () => Number(arc().getAttribute('stroke-dashoffset'));

  it('starts empty and sweeps to its value on the next frame', async () => {
    render(<CircularGauge value={40} size={100} stroke={10} />);
    expect(offset()).toBeCloseTo(circumference);
    await next_frame();
    expect(offset()).toBeCloseTo(circumference * 0.6);
    expect(Number(arc().getAttribute('stroke-dasharray'))).toBeCloseTo(circumference);
    expect(arc().getAttribute('transform')).toBe('rotate(-90 50 50)');
    expect(arc().getAttribute('class')).toBe('gauge-arc');
  });

  it.each([
    [130, 0],
    [100, 0],
    [25, 0.75],
    [0, 1],
    [-5, 1],
    [Number.NaN, 1],
  ])('shows %d with %d of the circle left open', async (value, open) => {
    render(<CircularGauge value={value} size={100} stroke={10} />);
    await next_frame();
    expect(offset()).toBeCloseTo(circumference * open);
  });
});

describe('BarMeter', () => {
  const fill = () => host!.firstElementChild!.firstElementChild as HTMLElement;

  it('fills the track to the clamped value', async () => {
    render(<BarMeter value={250} height={10} />);
    expect(fill().style.width).toBe('0%');
    await next_frame();
    expect(fill().style.width).toBe('100%');
    expect(fill().style.height).toBe('10px');
  });

  it('moves only for a change it can show: half a percent', async () => {
    render(<BarMeter value={40} />);
    await next_frame();
    const request = mock.spyOn(window, 'requestAnimationFrame');
    act(() => root!.render(<BarMeter value={40.2} />));
    expect(request).not.toHaveBeenCalled();
    expect(fill().style.width).toBe('40%');
    act(() => root!.render(<BarMeter value={40.3} />));
    await next_frame();
    expect(fill().style.width).toBe('40.5%');
    request.mockRestore();
  });

  it('sweeps through the style sheet, and has a plain form that stands at its value at once', () => {
    render(<BarMeter value={10} />);
    expect(fill().className).toBe('meter-sweep');
    act(() => root!.render(<LevelBar value={-3} />));
    expect([fill().style.width, fill().className]).toEqual(['0%', '']);
    act(() => root!.render(<LevelBar value={64.2} />));
    expect([fill().style.width, fill().className]).toEqual(['64%', '']);
  });

  it('drops a pending frame when the value changes first', () => {
    const frames: FrameRequestCallback[] = [];
    const request = mock.spyOn(window, 'requestAnimationFrame').mockImplementation((cb) => frames.push(cb));
    const cancel = mock.spyOn(window, 'cancelAnimationFrame');
    render(<BarMeter value={20} />);
    act(() => root!.render(<BarMeter value={70} />));
    expect(cancel).toHaveBeenCalledWith(1);
    act(() => frames[1]!(0));
    expect(fill().style.width).toBe('70%');
    request.mockRestore();
    cancel.mockRestore();
  });
});

describe('LineChart', () => {
  it('draws one polyline per drawable series, the first one filling the area under it', () => {
    const svg = render(
      <LineChart
        series={[
          { values: [1, 2, 3], color: 'red' },
          { values: [4], color: 'blue' },
          { values: [2, 2], color: 'green' },
        ]}
      />,
    ).querySelector('svg')!;
    const look = (p: Element) => ['stroke', 'fill', 'fill-opacity'].map((a) => p.getAttribute(a));
    expect([...svg.querySelectorAll('polyline')].map(look)).toEqual([
      ['red', 'red', '0.12'],
      ['green', 'none', null],
    ]);
    expect(svg.querySelectorAll('line')).toHaveLength(3);
    expect(svg.getAttribute('preserveAspectRatio')).toBe('none');
  });
});

describe('ConfirmButton', () => {
  const buttons = () => [...host!.querySelectorAll('button')];
  const press = (text: string) => act(() => buttons().find((b) => b.textContent === text)!.click());

  it('asks first and calls onConfirm once after Delete', () => {
    set_language('en');
    const onConfirm = mock.fn();
    render(<ConfirmButton label="Delete all" confirm="Delete everything?" onConfirm={onConfirm} />);
    press('Delete all');
    expect(onConfirm).not.toHaveBeenCalled();
    expect(host!.textContent).toContain('Delete everything?');
    press('Delete');
    expect(onConfirm).toHaveBeenCalledTimes(1);
    expect(buttons().map((b) => b.textContent)).toEqual(['Delete all']);
  });

  it('never calls onConfirm after Cancel', () => {
    set_language('en');
    const onConfirm = mock.fn();
    render(<ConfirmButton label="Delete all" confirm="Sure?" onConfirm={onConfirm} />);
    press('Delete all');
    press('Cancel');
    expect(onConfirm).not.toHaveBeenCalled();
    expect(buttons().map((b) => b.textContent)).toEqual(['Delete all']);
  });

  it('shows only the icon with the label as its name when icon-only', () => {
    render(<ConfirmButton label="Xoá báo cáo" confirm="Xoá?" onConfirm={() => {}} icon="trash" iconOnly />);
    const button = buttons()[0]!;
    expect(button.className).toBe('btn ghost');
    expect(button.getAttribute('aria-label')).toBe('Xoá báo cáo');
    expect(button.textContent).toBe('');
    expect(button.querySelector('svg.ic')).not.toBeNull();
    act(() => button.click());
    expect(buttons().map((b) => b.textContent)).toEqual(['Xoá', 'Huỷ']);
  });

  it('asks separately for every button', () => {
    const host_ = render(
      <div>
        <ConfirmButton label="A" confirm="A?" onConfirm={() => {}} />
        <ConfirmButton label="B" confirm="B?" onConfirm={() => {}} />
      </div>,
    );
    press('A');
    expect(host_.textContent).toContain('A?');
    expect(buttons().some((b) => b.textContent === 'B')).toBe(true);
  });
});
