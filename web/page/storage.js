// The image cache file in IndexedDB, by hand: its one entry is read before the program starts
// and checked as the program checks the file on disk (a plain file of a sane size); a damaged
// entry is dropped, and the program draws the model again. The database keeps the layout of
// earlier versions of the page (Emscripten's IDBFS) so that their files still count.
import { resume } from './resume.js';

export const STORE = '/store'; // the program's folder; its image cache file is kept in IndexedDB
const CACHE = 'FLOXENFILE.BIN';
const CACHEPATH = STORE + '/' + CACHE;
const DBNAME = STORE;
const DBVERSION = 21;
const DBFILES = 'FILE_DATA';
const MAXCACHE = 16 << 20; // far above the largest cache the lessons make
const STOREWAIT = 5000; // ms a key script's run waits for the storage to open

function cacheState() {
  const FS = Module.FS;
  try {
    const st = FS.lstat(CACHEPATH);
    return FS.isFile(st.mode) ? st.size + ':' + st.mtime.getTime() : 'not a file';
  } catch {
    return '';
  }
}
// `wait`: how long the open may take (0: as long as it takes).
function openStore(wait) {
  return new Promise((resolve, reject) => {
    if (wait) setTimeout(() => reject(new Error('the storage does not answer')), wait);
    let idb;
    try {
      idb = window.indexedDB;
    } catch {
      idb = null;
    }
    if (!idb) {
      reject(new Error('no IndexedDB'));
      return;
    }
    let req;
    try {
      req = idb.open(DBNAME, DBVERSION);
    } catch (e) {
      reject(e);
      return;
    }
    req.onupgradeneeded = () => {
      const d = req.result;
      if (!d.objectStoreNames.contains(DBFILES))
        d.createObjectStore(DBFILES).createIndex('timestamp', 'timestamp', { unique: false });
    };
    req.onsuccess = () => {
      if (req.result.objectStoreNames.contains(DBFILES)) resolve(req.result);
      else reject(new Error('the database has no file table'));
    };
    req.onerror = () => reject(req.error);
    req.onblocked = () => reject(new Error('the database is held by another page'));
  });
}
// The entry's bytes, or a reason it is refused.
function checkEntry(entry) {
  if (!entry || typeof entry !== 'object') return { why: 'it is not a file entry' };
  const mode = entry.mode;
  if (typeof mode !== 'number' || (mode & 0o170000) !== 0o100000)
    return { why: 'it is not a plain file' };
  let bytes = entry.contents;
  if (bytes instanceof ArrayBuffer) bytes = new Uint8Array(bytes);
  if (!(bytes instanceof Uint8Array)) return { why: 'it holds no bytes' };
  if (bytes.length > MAXCACHE) return { why: 'it is ' + bytes.length + ' bytes long' };
  return { bytes };
}
function dbRequest(db, mode, use) {
  return new Promise((resolve, reject) => {
    const tx = db.transaction(DBFILES, mode);
    let result;
    const req = use(tx.objectStore(DBFILES));
    req.onsuccess = () => {
      result = req.result;
    };
    tx.oncomplete = () => resolve(result);
    tx.onerror = tx.onabort = () => reject(tx.error || req.error || new Error('refused'));
  });
}

export function makeStorage(status) {
  let db = null; // the open database; null: nothing is kept
  let storedState = ''; // the cache file as last stored ('' when there is none)
  let storeBroken = false;
  let answered = false; // the storage has opened or failed
  let owed = false; // the program stored its file before the storage answered
  let wrote = false; // the stored file was put in the program's folder

  async function load(wait) {
    try {
      db = await openStore(wait);
    } catch {
      db = null;
      storeBroken = true;
      status.show('This browser keeps no storage for the page: nothing is stored, and the lepton lesson draws its model on every visit.');
      return;
    }
    let entry;
    try {
      entry = await dbRequest(db, 'readonly', (files) => files.get(CACHEPATH));
    } catch {
      entry = undefined;
    }
    if (entry === undefined) return;
    const checked = checkEntry(entry);
    if (checked.bytes) {
      // A program that started before the storage answered may have made its own file since.
      if (cacheState() === '') {
        Module.FS.writeFile(CACHEPATH, checked.bytes);
        wrote = true;
      }
      return;
    }
    status.show('The stored image cache file is refused (' + checked.why + '): the lepton lesson draws it again.');
    try {
      await dbRequest(db, 'readwrite', (files) => files.delete(CACHEPATH));
    } catch {
      // Left as it is: it is refused again on the next visit.
    }
  }

  // Stores the cache file when it has changed since it was last stored; then `done`.
  function save(done) {
    if (!answered) {
      owed = true;
      done();
      return;
    }
    const now = cacheState();
    if (!db || storeBroken || now === storedState) {
      done();
      return;
    }
    let write;
    try {
      if (now === '' || now === 'not a file') {
        write = (files) => files.delete(CACHEPATH);
      } else {
        const FS = Module.FS;
        const entry = { timestamp: new Date(), mode: FS.stat(CACHEPATH).mode, contents: FS.readFile(CACHEPATH) };
        write = (files) => files.put(entry, CACHEPATH);
      }
    } catch {
      done();
      return;
    }
    dbRequest(db, 'readwrite', write).then(() => {
      storedState = now;
      resume(done);
    }, () => {
      storeBroken = true;
      status.show('The image cache file cannot be kept in this browser\'s storage; it is drawn again on the next visit.');
      resume(done);
    });
  }

  return {
    save,
    // The cache file from the database into the program's folder; `done` when that is over,
    // whatever came of it. `hold`: the program waits for it (a key script's run, which must be
    // the harness's), at most STOREWAIT; else it starts at once, the file is put in its folder
    // when the storage answers, and a file stored meanwhile is stored then.
    load(done, hold) {
      if (!hold) done();
      load(hold ? STOREWAIT : 0).catch(() => {}).finally(() => {
        // The file the stored entry gave; a file the program made meanwhile is not stored yet.
        storedState = hold || wrote ? cacheState() : '';
        answered = true;
        if (hold) done();
        else if (owed) save(() => {});
      });
    },
  };
}
