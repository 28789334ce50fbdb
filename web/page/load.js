// Loading: the program's .wasm fetched with a progress line; when it fails, what failed and what
// to do.

async function fetchWasm(url, progress) {
  const res = await fetch(url, { credentials: 'same-origin' });
  if (!res.ok) throw new Error('the server answered ' + res.status + ' ' + res.statusText);
  const total = Number(res.headers.get('Content-Length')) || 0;
  if (!res.body || !res.body.getReader) return new Uint8Array(await res.arrayBuffer());
  const reader = res.body.getReader();
  const parts = [];
  let got = 0;
  for (;;) {
    const { done, value } = await reader.read();
    if (done) break;
    parts.push(value);
    got += value.length;
    progress(got, total);
  }
  const bytes = new Uint8Array(got);
  let at = 0;
  for (const p of parts) {
    bytes.set(p, at);
    at += p.length;
  }
  return bytes;
}

export function makeLoad(page) {
  const { $, NAME } = page;
  let loading = true;

  function failed(what) {
    loading = false;
    const local = location.protocol === 'file:';
    const text = NAME + ' could not be loaded: ' + what + '. ' + (local
      ? 'The page is opened as a file, and browsers load its program only from a web server: serve its folder (for example ./run.sh web, or python3 -m http.server in it) and open the address it prints.'
      : 'Check the connection and reload the page; if it fails again, the site lacks some of its files.');
    const line = $('loadtext');
    if (line) line.textContent = text;
    const bar = $('loadbar');
    if (bar) bar.hidden = true;
  }

  function progress(got, total) {
    const bar = $('loadbar');
    const line = $('loadtext');
    if (!bar || !line || !loading) return;
    const kb = (n) => Math.round(n / 1024);
    if (total > 0) {
      bar.value = Math.min(got / total, 1);
      line.textContent = 'Loading ' + NAME + '\u2026 ' + kb(got) + ' of ' + kb(total) + ' KB';
    } else {
      line.textContent = 'Loading ' + NAME + '\u2026 ' + kb(got) + ' KB';
    }
  }

  return {
    failed,
    // Whether the program is still loading (its first frame has not come).
    get loading() {
      return loading;
    },
    // The program has shown something: the loading line goes.
    loaded() {
      if (!loading) return;
      loading = false;
      const box = $('loading');
      if (box) box.hidden = true;
    },
    // Emscripten's hook: the module is compiled here so that the page can show its progress
    // and say what failed (Emscripten's own loading fails silently on a file:// page). A page
    // that carries the program in itself sets window.FloxenWasmBinary to its bytes.
    instantiateWasm(imports, receive) {
      const file = page.program + '.wasm';
      const embedded = window.FloxenWasmBinary;
      const bytes = embedded ? Promise.resolve(embedded) : fetchWasm(file, progress).catch((e) => {
        throw new Error(file + ' did not load (' + (e && e.message ? e.message : e) + ')');
      });
      bytes.then((b) => WebAssembly.instantiate(b, imports).catch((e) => {
        throw new Error(file + ' is damaged (' + (e && e.message ? e.message : e) + ')');
      })).then((r) => receive(r.instance, r.module)).catch((e) => failed(e.message || String(e)));
      return {};
    },
  };
}
