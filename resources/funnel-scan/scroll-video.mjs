// Scroll videos of a captured page. While the page scrolls from top to bottom the browser's
// screencast delivers frames; WebCodecs encodes them in a page of our own on a loopback address,
// a secure context whatever the scanned site is, and mp4-muxer or webm-muxer write the file.
// "auto": H.264 in MP4 when the browser can encode it, else VP9 in WebM, else the frames with
// "player.html"; "webcodecs" the same without the frames; "frames" only the frames.

import crypto from 'node:crypto';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';
import { within } from './time-limit.mjs';

export const VIDEO_ENCODERS = ['auto', 'webcodecs', 'frames'];

const FPS = 25;
const SCROLL_SPEED = 700; // CSS pixels a second; a longer page scrolls faster to fit the time
// Tried in this order; the first that the browser encodes wins.
const CODECS = [
  { format: 'mp4', codec: 'avc1.420028', file: 'mp4' },
  { format: 'webm', codec: 'vp09.00.40.08', file: 'webm' },
];

const here = path.dirname(fileURLToPath(import.meta.url));

// ---------- Im Browser: Scrollen ----------

// Runs in the scanned page: a short hold at the top, an eased scroll to the bottom, a hold there.
function scrollThrough({ seconds, speed }) {
  return new Promise((resolve) => {
    const root = document.scrollingElement || document.documentElement;
    const distance = Math.max(0, root.scrollHeight - innerHeight);
    const hold = Math.min(600, (seconds * 1000) / 8);
    const travel = Math.min((distance / speed) * 1000, seconds * 1000 - 2 * hold);
    const total = 2 * hold + Math.max(travel, 0);
    window.scrollTo({ top: 0, behavior: 'instant' });
    const start = performance.now();
    const tick = (now) => {
      const elapsed = now - start;
      const share = travel > 0 ? Math.min(1, Math.max(0, (elapsed - hold) / travel)) : 1;
      const eased = share < 0.5 ? 2 * share * share : 1 - ((-2 * share + 2) ** 2) / 2;
      window.scrollTo({ top: distance * eased, behavior: 'instant' });
      if (elapsed < total) requestAnimationFrame(tick);
      else resolve();
    };
    requestAnimationFrame(tick);
  });
}

// ---------- Im Browser: Kodieren ----------

// Runs in the encoder page: the frames of a job resampled to a steady rate, encoded and muxed,
// the file posted back. Each distinct frame is decoded once; repeats reuse it. Throws when the
// encoder fails.
async function encodeJob({ job, format, codec, width, height, fps, seconds, times, bitrate }) {
  let canvas = null;
  // A JPEG as a frame of exactly width × height: cropped when it is one pixel over (odd size),
  // drawn scaled otherwise.
  const picture = async (index) => {
    const response = await fetch(`${job}/${index}`);
    if (!response.ok) throw new Error(`Bild ${index} fehlt`);
    const data = await response.arrayBuffer();
    if (typeof ImageDecoder === 'function') {
      const decoder = new ImageDecoder({ data, type: 'image/jpeg' });
      const { image } = await decoder.decode().finally(() => decoder.close());
      const fits = [image.displayWidth - width, image.displayHeight - height].every((over) => over === 0 || over === 1);
      if (fits) {
        const cropped = new VideoFrame(image, { visibleRect: { x: 0, y: 0, width, height } });
        image.close();
        return cropped;
      }
      image.close();
    }
    canvas ??= new OffscreenCanvas(width, height);
    const bitmap = await createImageBitmap(new Blob([data], { type: 'image/jpeg' }));
    canvas.getContext('2d').drawImage(bitmap, 0, 0, width, height);
    bitmap.close();
    return new VideoFrame(canvas, { timestamp: 0 });
  };
  const mp4 = format === 'mp4';
  const target = mp4 ? new Mp4Muxer.ArrayBufferTarget() : new WebMMuxer.ArrayBufferTarget();
  const muxer = mp4
    ? new Mp4Muxer.Muxer({ target, video: { codec: 'avc', width, height, frameRate: fps }, fastStart: 'in-memory' })
    : new WebMMuxer.Muxer({ target, video: { codec: 'V_VP9', width, height, frameRate: fps } });
  let failure = null;
  const encoder = new VideoEncoder({
    output: (chunk, meta) => muxer.addVideoChunk(chunk, meta),
    error: (error) => {
      failure = error;
    },
  });
  encoder.configure({ codec, width, height, bitrate, framerate: fps, ...(mp4 ? { avc: { format: 'avc' } } : {}) });
  const count = Math.max(1, Math.round(seconds * fps));
  let shown = -1;
  let base = null;
  try {
    for (let index = 0; index < count && !failure; index++) {
      const time = index / fps;
      let source = Math.max(shown, 0);
      while (source + 1 < times.length && times[source + 1] <= time) source++;
      if (source !== shown) {
        base?.close();
        base = await picture(source);
        shown = source;
      }
      const frame = new VideoFrame(base, { timestamp: Math.round(time * 1e6), duration: Math.round(1e6 / fps) });
      encoder.encode(frame, { keyFrame: index % (2 * fps) === 0 });
      frame.close();
      while (encoder.encodeQueueSize > 4 && !failure) await new Promise((resolve) => encoder.addEventListener('dequeue', resolve, { once: true }));
    }
    if (!failure) await encoder.flush();
  } finally {
    base?.close();
  }
  if (failure) throw failure;
  encoder.close();
  muxer.finalize();
  const posted = await fetch(job, { method: 'POST', body: target.buffer });
  if (!posted.ok) throw new Error(`Ablegen fehlgeschlagen (${posted.status})`);
  return target.buffer.byteLength;
}

// ---------- Kodier-Seite auf Loopback ----------

// The encoder page and what it fetches, served on 127.0.0.1 under a random prefix; frames and
// the posted file belong to jobs that only this process registers.
class EncoderPage {
  constructor(browser) {
    this.browser = browser;
    this.prefix = `/${crypto.randomBytes(16).toString('hex')}/`;
    this.jobs = new Map();
  }

  async open() {
    const require = createRequire(path.join(here, 'package.json'));
    const library = (name) => fs.readFileSync(require.resolve(name), 'utf8');
    this.files = {
      'mp4-muxer.js': library('mp4-muxer'),
      'webm-muxer.js': library('webm-muxer'),
      'encoder.js': `${encodeJob}\n`,
      'index.html': '<!doctype html><meta charset="utf-8"><title>Video</title>'
        + '<script src="mp4-muxer.js"></script><script src="webm-muxer.js"></script><script src="encoder.js"></script>',
    };
    this.server = http.createServer((request, response) => this.serve(request, response));
    await new Promise((resolve, reject) => {
      this.server.once('error', reject);
      this.server.listen(0, '127.0.0.1', resolve);
    });
    this.origin = `http://127.0.0.1:${this.server.address().port}`;
    this.context = await this.browser.newContext({ serviceWorkers: 'block' });
    this.page = await this.context.newPage();
    await this.page.goto(`${this.origin}${this.prefix}index.html`, { waitUntil: 'load' });
    if (!(await this.page.evaluate(() => window.isSecureContext && typeof VideoEncoder === 'function'))) {
      throw new Error('WebCodecs fehlt im Browser');
    }
  }

  serve(request, response) {
    const fail = (status) => {
      response.writeHead(status).end();
    };
    const url = new URL(request.url, this.origin);
    if (request.headers.host !== this.origin.slice('http://'.length) || !url.pathname.startsWith(this.prefix)) return fail(404);
    const name = url.pathname.slice(this.prefix.length);
    if (request.method === 'GET' && this.files[name] !== undefined) {
      const type = name.endsWith('.html') ? 'text/html; charset=utf-8' : 'text/javascript; charset=utf-8';
      response.writeHead(200, { 'content-type': type, 'cache-control': 'no-store' });
      return response.end(this.files[name]);
    }
    const [, id, index] = /^job\/([0-9a-f]+)(?:\/(\d+))?$/.exec(name) ?? [];
    const job = this.jobs.get(id);
    if (!job) return fail(404);
    if (request.method === 'GET' && index !== undefined) {
      const frame = job.frames[Number(index)];
      if (!frame) return fail(404);
      response.writeHead(200, { 'content-type': 'image/jpeg', 'cache-control': 'no-store' });
      return fs.createReadStream(frame.file).on('error', () => response.destroy()).pipe(response);
    }
    if (request.method === 'POST' && index === undefined) {
      const temporary = `${job.target}.${process.pid}.tmp`;
      const file = fs.createWriteStream(temporary);
      request.pipe(file);
      file.on('finish', () => {
        try {
          fs.renameSync(temporary, job.target);
          response.writeHead(204).end();
        } catch {
          fail(500);
        }
      });
      file.on('error', () => fail(500));
      return undefined;
    }
    return fail(405);
  }

  // Encodes the frames into `target`; the size of the file written.
  async encode(frames, seconds, size, entry, target) {
    const id = crypto.randomBytes(8).toString('hex');
    this.jobs.set(id, { frames, target });
    try {
      const t0 = frames[0].time;
      return await this.page.evaluate(encodeJobCall, {
        job: `${this.prefix}job/${id}`, format: entry.format, codec: entry.codec, ...size, fps: FPS, seconds,
        times: frames.map((frame) => frame.time - t0), bitrate: size.width > 800 ? 2_500_000 : 1_000_000,
      });
    } finally {
      this.jobs.delete(id);
    }
  }

  async close() {
    await this.context?.close().catch(() => {});
    this.server?.close();
  }
}

// The page's copy of encodeJob is a global name there; this calls it.
const encodeJobCall = (options) => encodeJob(options);

// ---------- Bildfolge ----------

// A player page for a frame sequence: play, pause and a position slider.
function playerPage(frames, seconds) {
  const list = JSON.stringify(frames.map((frame) => ({ src: path.basename(frame.file), time: frame.time })));
  return `<!doctype html><html lang="de"><head><meta charset="utf-8"><title>Scroll-Video</title>
<style>body{margin:0;background:#111;color:#eee;font:14px system-ui,sans-serif;display:flex;flex-direction:column;align-items:center}
img{max-width:100vw;max-height:calc(100vh - 56px);object-fit:contain}div{display:flex;gap:12px;align-items:center;padding:12px}
input{width:50vw}</style></head><body><img id="bild" alt=""><div><button id="knopf">Abspielen</button>
<input id="regler" type="range" min="0" max="${Math.round(seconds * 1000)}" value="0"><span id="zeit"></span></div>
<script>
const frames = ${list};
const length = ${Math.round(seconds * 1000)};
const bild = document.getElementById('bild'), knopf = document.getElementById('knopf'), regler = document.getElementById('regler');
let position = 0, started = null;
function show(ms) {
  position = Math.min(Math.max(ms, 0), length);
  let i = 0;
  while (i + 1 < frames.length && frames[i + 1].time * 1000 <= position) i++;
  if (bild.getAttribute('src') !== frames[i].src) bild.src = frames[i].src;
  regler.value = position;
  document.getElementById('zeit').textContent = (position / 1000).toFixed(1) + ' s';
}
function tick(now) {
  if (started === null) return;
  show(now - started);
  if (position >= length) { started = null; knopf.textContent = 'Abspielen'; return; }
  requestAnimationFrame(tick);
}
knopf.onclick = () => {
  if (started !== null) { started = null; knopf.textContent = 'Abspielen'; return; }
  if (position >= length) position = 0;
  started = performance.now() - position;
  knopf.textContent = 'Pause';
  requestAnimationFrame(tick);
};
regler.oninput = () => { if (started !== null) started = performance.now() - Number(regler.value); show(Number(regler.value)); };
show(0);
</script></body></html>
`;
}

// ---------- Aufnahme ----------

// Records and encodes the scroll videos of a scan's pages; one encoder page for the whole scan.
export class ScrollVideo {
  // `limit`: the milliseconds a scanned page gets to answer one call, the scroll's own time on top.
  constructor({ browser, encoder, seconds, abort, log, limit }) {
    this.browser = browser;
    this.mode = encoder;
    this.seconds = seconds;
    this.abort = abort;
    this.log = log;
    this.limit = limit;
  }

  // A call into the scanned page, held to its limit.
  inPage(page, fn, arg, extra = 0) {
    return within(page.evaluate(fn, arg), this.limit + extra, 'Seite beim Scroll-Video');
  }

  // The frames of `page` scrolling at `size`, in a folder of `folder`; null without any.
  async take(page, size, device, folder) {
    const frameDir = path.join(folder, `.frames-${device}`);
    fs.mkdirSync(frameDir, { recursive: true });
    const even = { width: size.width - (size.width % 2), height: size.height - (size.height % 2) };
    const { frames, seconds } = await this.screencast(page, even, frameDir);
    if (frames.length) return { frames, seconds, size: even, device, folder, frameDir };
    fs.rmSync(frameDir, { recursive: true, force: true });
    return null;
  }

  // The video entry for funnel.json ({ file, format, encoder, codec }) made of a take, written
  // into its folder with names starting "video-<device>"; null when none could be made.
  async save({ frames, seconds, size, device, folder, frameDir }) {
    if (this.mode !== 'frames') {
      const encoded = await this.encoded(frames, seconds, size, device, folder);
      if (encoded || this.mode === 'webcodecs') {
        fs.rmSync(frameDir, { recursive: true, force: true });
        return encoded;
      }
    }
    const dir = `video-${device}`;
    fs.renameSync(frameDir, path.join(folder, dir));
    const t0 = frames[0].time;
    const moved = frames.map((frame) => ({ file: path.join(folder, dir, path.basename(frame.file)), time: frame.time - t0 }));
    fs.writeFileSync(path.join(folder, dir, 'player.html'), playerPage(moved, seconds));
    return { file: `${dir}/player.html`, format: 'frames', encoder: 'screencast', codec: 'jpeg' };
  }

  // Frames of the page while it scrolls, at most FPS a second (the newest of each slot kept).
  async screencast(page, size, frameDir) {
    const cdp = await within(page.context().newCDPSession(page), this.limit, 'Seite beim Scroll-Video');
    const frames = [];
    let slot = null;
    let pending = null;
    // A frame that cannot be written (the step's folder gone after a stop) is left out.
    const keep = (frame) => {
      const file = path.join(frameDir, `frame-${String(frames.length + 1).padStart(5, '0')}.jpg`);
      try {
        fs.writeFileSync(file, frame.data);
        frames.push({ file, time: frame.time });
      } catch {
        // not kept
      }
    };
    cdp.on('Page.screencastFrame', (event) => {
      cdp.send('Page.screencastFrameAck', { sessionId: event.sessionId }).catch(() => {});
      const time = event.metadata?.timestamp ?? Date.now() / 1000;
      const current = Math.floor(time * FPS);
      if (pending && current !== slot) keep(pending);
      slot = current;
      pending = { data: Buffer.from(event.data, 'base64'), time: current / FPS };
    });
    await this.inPage(page, () => window.scrollTo({ top: 0, behavior: 'instant' }));
    const started = Date.now() / 1000;
    await within(cdp.send('Page.startScreencast', { format: 'jpeg', quality: 80, maxWidth: size.width, maxHeight: size.height, everyNthFrame: 1 }),
      this.limit, 'Seite beim Scroll-Video');
    try {
      await this.abort.race(this.inPage(page, scrollThrough, { seconds: this.seconds, speed: SCROLL_SPEED }, this.seconds * 1000));
    } finally {
      await cdp.send('Page.stopScreencast').catch(() => {});
      await cdp.detach().catch(() => {});
      await this.inPage(page, () => window.scrollTo({ top: 0, behavior: 'instant' })).catch(() => {});
    }
    const ended = Date.now() / 1000;
    if (pending) keep(pending);
    const first = frames[0]?.time ?? started;
    const seconds = Math.min(Math.max(ended - first, (frames.at(-1)?.time ?? first) - first + 1 / FPS, 1 / FPS), this.seconds + 1);
    return { frames, seconds };
  }

  // The first codec in order that encodes, or null.
  async encoded(frames, seconds, size, device, folder) {
    const encoder = await this.encoderPage();
    if (!encoder) return null;
    for (const entry of CODECS) {
      const file = `video-${device}.${entry.file}`;
      try {
        await this.abort.race(encoder.encode(frames, seconds, size, entry, path.join(folder, file)));
        return { file, format: entry.format, encoder: 'webcodecs', codec: entry.codec };
      } catch (error) {
        if (this.abort.aborted) throw error;
        this.log(`Video ${device} als ${entry.format} fehlgeschlagen: ${String(error?.message ?? error).split('\n')[0]}`);
      }
    }
    if (!this.warned) this.log('WebCodecs kodiert hier weder H.264 noch VP9.');
    this.warned = true;
    return null;
  }

  // Opened once; a browser without WebCodecs gives null (and one note).
  async encoderPage() {
    if (this.encoder !== undefined) return this.encoder;
    const page = new EncoderPage(this.browser);
    try {
      await this.abort.race(page.open());
      this.encoder = page;
    } catch (error) {
      if (this.abort.aborted) throw error;
      this.log(`Kodier-Seite nicht verfügbar: ${String(error?.message ?? error).split('\n')[0]}`);
      await page.close();
      this.encoder = null;
    }
    return this.encoder;
  }

  async close() {
    await this.encoder?.close();
  }
}
