// A scanned page can loop forever or redefine what the scan calls: every call into a page gets
// a time limit, so a page that does not answer ends the step instead of holding the scan.

export class PageTimeout extends Error {}

// The work's result, or a PageTimeout after `ms`; work left behind may fail unheard.
export function within(work, ms, what) {
  let timer;
  const limit = new Promise((resolve, reject) => {
    timer = setTimeout(() => reject(new PageTimeout(`${what}: keine Antwort nach ${Math.round(ms / 1000)} s`)), ms);
  });
  work.catch?.(() => {});
  return Promise.race([work, limit]).finally(() => clearTimeout(timer));
}
