// Click-to-mark in the live preview. Runs in its own script world at document ready, main frame
// only: the page's scripts can neither call `__nbMark` nor reach "nbPick", while this world
// still sees the page's elements and events. Needs qwebchannel.js before it.
(() => {
  let on = false;
  let last = null;
  let nbPick = null;
  new QWebChannel(qt.webChannelTransport, (channel) => { nbPick = channel.objects.nbPick; });

  const clear = () => {
    if (!last) return;
    last.style.outline = last.__nbOutline || '';
    last = null;
  };

  window.__nbMark = (v) => {
    on = v === true;
    clear();
    document.documentElement.style.cursor = on ? 'crosshair' : '';
  };

  document.addEventListener('mouseover', (e) => {
    if (!on || !e.target.style) return;
    clear();
    last = e.target;
    last.__nbOutline = last.style.outline;
    last.style.outline = '2px solid #7bd000';
  }, true);

  const name = (el) => {
    let text = el.tagName.toLowerCase();
    if (el.id) text += '#' + el.id;
    if (el.classList && el.classList.length) text += '.' + el.classList[0];
    return text;
  };

  document.addEventListener('click', (e) => {
    if (!on) return;
    e.preventDefault();
    e.stopPropagation();
    const el = e.target;
    const sec = el.closest('section,header,footer,main,form');
    const t = (el.innerText || el.getAttribute('alt') || '').trim().replace(/\s+/g, ' ').slice(0, 60);
    const message = (sec && sec !== el ? name(sec) + ' > ' : '') + name(el) + (t ? ' \u201E' + t + '\u201C' : '');
    if (nbPick) nbPick.pick(message);
  }, true);
})();
