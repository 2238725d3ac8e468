// What is wrong with a page's layout, words and colours as it stands, as readable lines; none when
// all is well.
import assert from 'node:assert/strict';
import { inflateSync } from 'node:zlib';

// Sideways overflow, the height of the selected sidebar entry, answer buttons and the keyboard
// map, ids and figures broken across lines, labels on two lines or cut without their text, marks
// left alone by a wrapping row, squeezed text columns and the sidebar's fit.
export function layoutFaults(page) {
  return page.evaluate(() => {
    const faults = [];
    const describe = (el) => {
      const cls = typeof el.className === 'string' && el.className ? `.${el.className.trim().split(/\s+/).join('.')}` : '';
      return `<${el.tagName.toLowerCase()}${cls}> "${(el.textContent ?? '').trim().slice(0, 60)}"`;
    };
    const main = document.querySelector('main.content');
    const side = document.querySelector('nav.side');
    const shown = [main, side];

    // The lines a range is drawn on: its boxes that overlap in height share one.
    const lineCount = (range) => {
      const lines = [];
      for (const r of [...range.getClientRects()].filter((box) => box.width > 0 && box.height > 0)) {
        const line = lines.find((l) => r.top < l.bottom - 1 && l.top < r.bottom - 1);
        if (line) Object.assign(line, { top: Math.min(line.top, r.top), bottom: Math.max(line.bottom, r.bottom) });
        else lines.push({ top: r.top, bottom: r.bottom });
      }
      return lines.length;
    };
    const oneLine = (range) => lineCount(range) <= 1;
    const isInline = (el) => ['inline', 'contents'].includes(getComputedStyle(el).display);
    // The text of each block in order, as one string with the text nodes it came from, so that a
    // figure split over two inline elements is still seen whole.
    const textBlocks = (root) => {
      const blocks = new Map();
      const walker = document.createTreeWalker(root, NodeFilter.SHOW_TEXT);
      for (let node = walker.nextNode(); node; node = walker.nextNode()) {
        if (node.parentElement.closest('svg, script, style')) continue;
        let block = node.parentElement;
        while (block !== root && isInline(block)) block = block.parentElement;
        const entry = blocks.get(block) ?? { text: '', pieces: [] };
        entry.pieces.push({ node, at: entry.text.length });
        entry.text += node.data;
        blocks.set(block, entry);
      }
      return blocks;
    };
    const rangeOf = ({ pieces }, start, end) => {
      const find = (offset) => {
        const piece = pieces.findLast((p) => p.at <= offset);
        return [piece.node, Math.min(offset - piece.at, piece.node.data.length)];
      };
      const range = document.createRange();
      range.setStart(...find(start));
      range.setEnd(...find(end));
      return range;
    };

    // Sideways overflow: a box whose content is wider than it, unless it cuts its text on purpose
    // or, inside the main area, scrolls sideways on purpose.
    for (const el of [main, ...main.querySelectorAll('*')]) {
      if (el instanceof SVGElement) continue;
      const style = getComputedStyle(el);
      if (['inline', 'none', 'contents'].includes(style.display) || style.textOverflow === 'ellipsis') continue;
      if (el !== main && ['auto', 'scroll'].includes(style.overflowX)) continue;
      // A label kept for assistive technology only, in a box of one pixel.
      if (el.clientWidth <= 1) continue;
      if (el.scrollWidth > el.clientWidth + 1) faults.push(`overflows by ${el.scrollWidth - el.clientWidth} px: ${describe(el)}`);
    }

    // The selected sidebar entry is as high as the others.
    const entries = [...document.querySelectorAll('nav.side .si')];
    const selected = entries.find((e) => e.classList.contains('sel'));
    const lowest = Math.min(...entries.filter((e) => e !== selected).map((e) => e.offsetHeight));
    if (selected && selected.offsetHeight > lowest) faults.push(`the selected entry is ${selected.offsetHeight} px high, others ${lowest} px: ${describe(selected)}`);

    // The sidebar fits without scrolling, the settings entry at least 8 px below the groups.
    if (side.scrollHeight > side.clientHeight) faults.push(`the sidebar overflows by ${side.scrollHeight - side.clientHeight} px`);
    const settings = entries.at(-1);
    const lastGroup = entries.at(-2);
    const gap = settings.getBoundingClientRect().top - lastGroup.getBoundingClientRect().bottom;
    if (gap < 8) faults.push(`the settings entry is ${Math.round(gap)} px below the groups`);

    // Answer buttons: one row, rows of equal count, or one full-width column.
    for (const group of main.querySelectorAll('.answers')) {
      const rows = new Map();
      for (const button of group.querySelectorAll('button')) {
        const top = Math.round(button.getBoundingClientRect().top);
        rows.set(top, [...(rows.get(top) ?? []), button]);
      }
      const counts = [...rows.values()].map((r) => r.length);
      const column = counts.every((n) => n === 1);
      const full = [...rows.values()].every(([b]) => Math.abs(b.offsetWidth - group.clientWidth) <= 1);
      if (new Set(counts).size > 1 || (counts.length > 1 && column && !full)) {
        faults.push(`answer buttons in rows of ${counts.join(' + ')}: ${describe(group)}`);
      }
    }

    // Keys: in the window and inside every box that clips them, with nothing scrolled; the rows
    // begin and end at the same place.
    const keys = [...main.querySelectorAll('[data-code]')];
    const inside = (r, box) => r.left >= box.left - 0.5 && r.right <= box.right + 0.5 && r.top >= box.top - 0.5 && r.bottom <= box.bottom + 0.5;
    const view = { left: 0, top: 0, right: innerWidth, bottom: innerHeight };
    for (const key of keys) {
      const r = key.getBoundingClientRect();
      let visible = inside(r, view);
      for (let box = key.parentElement; visible && box; box = box.parentElement) {
        const s = getComputedStyle(box);
        if (s.overflowX === 'visible' && s.overflowY === 'visible') continue;
        const b = box.getBoundingClientRect();
        const client = { left: b.left + box.clientLeft, top: b.top + box.clientTop };
        visible = inside(r, { ...client, right: client.left + box.clientWidth, bottom: client.top + box.clientHeight });
        if (box === main) break;
      }
      if (!visible) faults.push(`key ${key.dataset.code} is out of view`);
    }
    const keyRows = [...new Set(keys.map((k) => k.parentElement))].map((row) => {
      const r = [row.firstElementChild, row.lastElementChild].map((k) => k.getBoundingClientRect());
      return [Math.round(r[0].left), Math.round(r[1].right)];
    });
    if (new Set(keyRows.map((r) => r.join())).size > 1) faults.push(`key rows are not aligned: ${JSON.stringify(keyRows)}`);

    // Ids never break mid-string, and no figure leaves its unit, nor a date its time. Units are
    // those of sizes, speeds, rates and spans of time, and the processor's cores.
    const SPACE = '[ \\u00a0\\u202f]';
    const UNIT =
      'KB|MB|GB|TB|Hz|kHz|MHz|GHz|MB/s|Mb/s|Mbps|MT/s|ms|s|min|h|d|W|Wh|V|mAh|RPM|dBm|%|°C|' +
      'seconds?|minutes?|hours?|days?|weeks?|months?|years?|cores?|giây|phút|giờ|ngày|tuần|tháng|năm|nhân';
    const TIME = `(?<![\\p{N}:])\\d{1,2}:\\d{2}(?![\\p{N}:])(?:${SPACE}?[AP]M)?`;
    const DATE = '(?:\\d{1,2}/\\d{1,2}/\\d{2,4}|\\d{4}-\\d{2}-\\d{2})';
    const UNBROKEN = [
      ['an id', /(?<![\p{L}\p{N}])(?:[0-9A-Fa-f]{2}(?::[0-9A-Fa-f]{2}){5}|\d{15}|(?=[A-Z0-9•]*\d)(?=[A-Z0-9•]*[A-Z])[A-Z0-9•]{8,16})(?![\p{L}\p{N}])/gu],
      ['a figure and its unit', new RegExp(`(?<![\\p{L}\\p{N}])\\d[\\d.,]*${SPACE}(?:${UNIT})(?![\\p{L}\\p{N}])`, 'gu')],
      ['a date and its time', new RegExp(`${DATE},?${SPACE}${TIME}|${TIME}${SPACE}${DATE}|${TIME}`, 'gu')],
    ];
    for (const root of shown) {
      for (const block of textBlocks(root).values()) {
        for (const [what, pattern] of UNBROKEN) {
          for (const match of block.text.matchAll(pattern)) {
            if (!oneLine(rangeOf(block, match.index, match.index + match[0].length))) faults.push(`${what} is broken across lines: "${match[0]}"`);
          }
        }
      }
    }

    // A button's label, its first block of text, stays on one line; one cut short carries its
    // whole text as its title, or its button's.
    const labelOf = (button) => {
      if ([...button.childNodes].some((n) => n.nodeType === Node.TEXT_NODE && n.data.trim())) return button;
      return [...button.querySelectorAll('*')].find((el) => !isInline(el) && [...el.childNodes].some((n) => n.nodeType === Node.TEXT_NODE && n.data.trim()) && !el.closest('svg'));
    };
    for (const root of shown) {
      for (const button of root.querySelectorAll('button')) {
        const label = labelOf(button);
        if (!label || label.getClientRects().length === 0) continue;
        const range = document.createRange();
        range.selectNodeContents(label);
        if (!oneLine(range)) faults.push(`a button label takes two lines: ${describe(button)}`);
        const cut = [label, ...label.querySelectorAll('*')].find((el) => getComputedStyle(el).textOverflow === 'ellipsis' && el.scrollWidth > el.clientWidth);
        const text = label.textContent.trim();
        if (cut && ![label.title, button.title, cut.title].includes(text)) faults.push(`a cut button label has no title: ${describe(button)}`);
      }
    }

    // No mark is left alone on its line by a row that wraps, and the label of an id's row, beside
    // the id and its copy button, stays whole on one line.
    for (const icon of main.querySelectorAll('.ic')) {
      const row = icon.parentElement;
      const next = icon.nextElementSibling;
      if (!next || getComputedStyle(row).flexWrap !== 'wrap') continue;
      const [a, b] = [icon, next].map((el) => el.getBoundingClientRect());
      if (!(a.top < b.bottom && b.top < a.bottom)) faults.push(`a mark stands alone on its line: ${describe(row)}`);
    }
    for (const row of main.querySelectorAll('.row')) {
      const label = row.firstElementChild;
      if (!label?.matches('.muted') || !row.querySelector(':scope > button')) continue;
      const range = document.createRange();
      range.selectNodeContents(label);
      if (!oneLine(range)) faults.push(`an id's label takes two lines: ${describe(label)}`);
      // Its text's own width, as a cut of a fraction of a pixel is cut all the same.
      if (range.getBoundingClientRect().width > label.getBoundingClientRect().width + 0.01) faults.push(`an id's label is cut: ${describe(label)}`);
    }

    // No column of text squeezed narrow: a block that wraps its text onto three or more lines is
    // at least 120 px wide.
    for (const [block, entry] of textBlocks(main)) {
      if (block === main || !entry.text.trim()) continue;
      const width = block.clientWidth;
      if (width <= 1 || width >= 120) continue;
      const range = document.createRange();
      range.selectNodeContents(block);
      const lines = lineCount(range);
      if (lines >= 3) faults.push(`text squeezed into ${width} px over ${lines} lines: ${describe(block)}`);
    }
    return faults;
  });
}

// Text whose contrast with what lies under it falls short of WCAG AA: 4.5:1, or 3:1 for text of
// 24 px, or bold text of 18.66 px, and larger; text of a disabled control is exempt. What lies
// under each text is read from the screen with every text drawn transparent, so that
// translucent cards, gradients and tints count as drawn; the main area is read a screen at a time.
// A text already measured in `measured`, the same words in the same colour at the same place of
// the sidebar or of the main area's content, is not measured again: the pages of one group, or
// the sidebar on every page, show many alike.
export async function contrastFaults(page, measured = new Set()) {
  const faults = new Set();
  const screens = await page.evaluate(() => {
    const main = document.querySelector('main.content');
    return Math.max(1, Math.ceil((main.scrollHeight - 1) / main.clientHeight));
  });
  const cdp = await page.context().newCDPSession(page);
  for (let screen = 0; screen < screens; screen += 1) {
    // A page that changed while it was read (a poll's answer, a live figure) is read again.
    let texts;
    let data;
    for (let tries = 0; ; tries += 1) {
      const all = await page.evaluate(collectTexts, screen);
      texts = all.filter((text) => !measured.has(text.key));
      if (texts.length === 0) break;
      const hiding = await page.addStyleTag({
        content:
          '*, *::before, *::after { color: transparent !important; -webkit-text-fill-color: transparent !important;' +
          ' text-shadow: none !important; transition: none !important; caret-color: transparent !important; }',
      });
      ({ data } = await cdp.send('Page.captureScreenshot', { format: 'png', optimizeForSpeed: true }));
      await hiding.evaluate((style) => style.remove());
      if (JSON.stringify(await page.evaluate(collectTexts, screen)) === JSON.stringify(all)) break;
      assert.ok(tries < 5, 'the page keeps changing while its colours are read');
    }
    if (texts.length === 0) continue;
    for (const text of texts) measured.add(text.key);
    const shot = decodePng(Buffer.from(data, 'base64'));
    for (const text of texts) {
      const ratio = lowestContrast(shot, text);
      if (ratio < text.need - 0.005) faults.add(`contrast ${ratio.toFixed(2)}:1 (needs ${text.need}:1) of ${text.what}`);
    }
  }
  await cdp.detach();
  return [...faults];
}

// Scrolls the main area to the screen asked for and, with every entrance and transition played to
// its end, lists every text in view: the boxes it is drawn in, its colour as drawn (with the
// opacity of its boxes), the contrast it needs, what it is, and a key of all those with its place
// in the scrolled content.
function collectTexts(screen) {
  const main = document.querySelector('main.content');
  main.scrollTop = screen * main.clientHeight;
  for (const animation of document.getAnimations()) {
    if (animation.effect?.getComputedTiming().iterations !== Infinity) animation.finish();
  }
  const probe = document.createElement('canvas').getContext('2d');
  const rgba = (css) => {
    probe.fillStyle = '#000';
    probe.fillStyle = css;
    const text = probe.fillStyle;
    if (text.startsWith('#')) return [1, 3, 5].map((i) => parseInt(text.slice(i, i + 2), 16)).concat(1);
    const [r, g, b, a] = text.match(/[\d.]+/g).map(Number);
    return [r, g, b, a];
  };
  const view = { left: 0, top: 0, right: innerWidth, bottom: innerHeight };
  const texts = [];
  const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    const el = node.parentElement;
    if (!node.data.trim() || el.closest('svg, script, style, :disabled, [aria-disabled="true"]')) continue;
    const style = getComputedStyle(el);
    if (style.visibility !== 'visible') continue;
    let clip = view;
    let opacity = 1;
    for (let box = el; box; box = box.parentElement) {
      const s = getComputedStyle(box);
      opacity *= Number(s.opacity);
      if (s.overflowX !== 'visible' || s.overflowY !== 'visible') {
        const b = box.getBoundingClientRect();
        clip = {
          left: Math.max(clip.left, b.left),
          top: Math.max(clip.top, b.top),
          right: Math.min(clip.right, b.right),
          bottom: Math.min(clip.bottom, b.bottom),
        };
      }
    }
    const range = document.createRange();
    range.selectNodeContents(node);
    // Each box a pixel in from its edges, where a neighbour's border may be drawn.
    const rects = [...range.getClientRects()]
      .map((r) => ({
        left: Math.ceil(Math.max(r.left, clip.left)) + 1,
        top: Math.ceil(Math.max(r.top, clip.top)) + 1,
        right: Math.floor(Math.min(r.right, clip.right)) - 1,
        bottom: Math.floor(Math.min(r.bottom, clip.bottom)) - 1,
      }))
      .filter((r) => r.right > r.left && r.bottom > r.top);
    if (rects.length === 0 || opacity === 0) continue;
    const size = parseFloat(style.fontSize);
    const large = size >= 24 || (size >= 18.66 && Number(style.fontWeight) >= 700);
    const [r, g, b, a] = rgba(style.color);
    const cls = typeof el.className === 'string' && el.className ? `.${el.className.trim().split(/\s+/).join('.')}` : '';
    const text = {
      rects,
      color: [r, g, b, a * opacity],
      need: large ? 3 : 4.5,
      what: `<${el.tagName.toLowerCase()}${cls}> "${node.data.trim().slice(0, 40)}"`,
    };
    const scrolled = main.contains(el) ? main.scrollTop : 0;
    const at = rects.map((rect) => ({ ...rect, top: rect.top + scrolled, bottom: rect.bottom + scrolled }));
    texts.push({ ...text, key: JSON.stringify({ ...text, rects: at }) });
  }
  return texts;
}

const channel = (c) => (c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4);
const luminance = (r, g, b) => 0.2126 * channel(r / 255) + 0.7152 * channel(g / 255) + 0.0722 * channel(b / 255);

// The lowest contrast of a text over the pixels under its boxes.
function lowestContrast(shot, { rects, color: [r, g, b, alpha] }) {
  let lowest = Infinity;
  const seen = new Set();
  for (const rect of rects) {
    for (let y = rect.top; y < Math.min(rect.bottom, shot.height); y += 1) {
      for (let x = rect.left; x < Math.min(rect.right, shot.width); x += 1) {
        const i = (y * shot.width + x) * 4;
        const under = [shot.pixels[i], shot.pixels[i + 1], shot.pixels[i + 2]];
        const key = (under[0] << 16) | (under[1] << 8) | under[2];
        if (seen.has(key)) continue;
        seen.add(key);
        const drawn = [r, g, b].map((c, k) => c * alpha + under[k] * (1 - alpha));
        const [light, dark] = [luminance(...drawn), luminance(...under)].sort((p, q) => q - p);
        lowest = Math.min(lowest, (light + 0.05) / (dark + 0.05));
      }
    }
  }
  return lowest;
}

// A screenshot's pixels as RGBA bytes: Chromium writes 8-bit RGB or RGBA, not interlaced.
function decodePng(png) {
  let at = 8;
  let width = 0;
  let height = 0;
  let channels = 4;
  const parts = [];
  while (at < png.length) {
    const length = png.readUInt32BE(at);
    const type = png.toString('latin1', at + 4, at + 8);
    const body = png.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      assert.equal(body[8], 8, 'an 8-bit screenshot');
      channels = { 2: 3, 6: 4 }[body[9]];
      assert.ok(channels && body[12] === 0, 'an RGB or RGBA screenshot without interlacing');
    } else if (type === 'IDAT') {
      parts.push(body);
    }
    at += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(parts));
  const stride = width * channels;
  const rows = new Uint8Array(stride * height);
  for (let y = 0; y < height; y += 1) {
    const filter = raw[y * (stride + 1)];
    const from = y * (stride + 1) + 1;
    const row = y * stride;
    const above = row - stride;
    for (let x = 0; x < stride; x += 1) {
      const left = x >= channels ? rows[row + x - channels] : 0;
      const up = y > 0 ? rows[above + x] : 0;
      let add = 0;
      if (filter === 1) add = left;
      else if (filter === 2) add = up;
      else if (filter === 3) add = (left + up) >> 1;
      else if (filter === 4) {
        const corner = x >= channels && y > 0 ? rows[above + x - channels] : 0;
        const p = left + up - corner;
        const pa = Math.abs(p - left);
        const pb = Math.abs(p - up);
        const pc = Math.abs(p - corner);
        add = pa <= pb && pa <= pc ? left : pb <= pc ? up : corner;
      }
      rows[row + x] = (raw[from + x] + add) & 255;
    }
  }
  const pixels = new Uint8Array(width * height * 4);
  for (let i = 0, j = 0; i < rows.length; i += channels, j += 4) pixels.set(rows.subarray(i, i + 3), j);
  return { width, height, pixels };
}
