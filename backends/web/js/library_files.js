// The program's files, in the page's memory: the content the loader hands over (under /content) and the
// save folder (/save), which is kept in IndexedDB. These are the C library's file calls; the toolchain's
// own file system layer is most of the program's script and the game needs only this much of it.
// The store keeps the layout earlier builds wrote (database "/save", store FILE_DATA of
// path -> {timestamp, mode, contents: Int8Array}), so a player's saves load after an update.
// A failed call answers with an error number, as the system would; nothing here throws into the program.

mergeInto(LibraryManager.library, {
  // The library's objects are written out as source: the maps are made when the page starts.
  $LKFiles__postset: 'LKFiles.init();',
  $LKFiles: {
    nodes: null,  // path -> {mode, mtime (ms), change; a file's data (Uint8Array) and size}
    fds: [],  // fd -> {node, pos, flags}; 0 to 2 are the standard streams
    lines: {1: '', 2: ''},
    ino: 1,
    changes: 0,  // each change of a file or folder takes the next number
    // What the store holds: path -> the change it holds, as last read or written.
    stored: null,
    db: null,

    init: function() {
      LKFiles.nodes = new Map();
      LKFiles.stored = new Map();
      LKFiles.add('/', {mode: {{{ cDefine('S_IFDIR') }}} | 0x1ed});
    },

    isDir: function(node) {
      return (node.mode & {{{ cDefine('S_IFMT') }}}) === {{{ cDefine('S_IFDIR') }}};
    },

    // An absolute path without '.', '..' or empty parts (the working folder is '/').
    normal: function(path) {
      var out = [];
      path.split('/').forEach(function(part) {
        if (part === '..') out.pop();
        else if (part && part !== '.') out.push(part);
      });
      return '/' + out.join('/');
    },
    parent: function(path) {
      return path.substring(0, path.lastIndexOf('/')) || '/';
    },
    // The folder a new entry at `path` goes into, or an error number.
    folderFor: function(path) {
      var dir = LKFiles.nodes.get(LKFiles.parent(path));
      if (!dir) return {{{ cDefine('ENOENT') }}};
      return LKFiles.isDir(dir) ? 0 : {{{ cDefine('ENOTDIR') }}};
    },
    // The node at `path`, or an error number.
    find: function(path) {
      var node = LKFiles.nodes.get(path);
      if (node) return node;
      var why = LKFiles.folderFor(path);
      return why || {{{ cDefine('ENOENT') }}};
    },
    changed: function(node) {
      node.change = ++LKFiles.changes;
    },
    add: function(path, node) {
      node.ino = ++LKFiles.ino;
      node.mtime = node.mtime || Date.now();
      LKFiles.changed(node);
      LKFiles.nodes.set(path, node);
      return node;
    },
    mkdirs: function(path) {
      if (path === '/' || LKFiles.nodes.has(path)) return;
      LKFiles.mkdirs(LKFiles.parent(path));
      LKFiles.add(path, {mode: {{{ cDefine('S_IFDIR') }}} | 0x1ff});
    },
    // A file the loader handed over.
    put: function(path, bytes, mtime) {
      path = LKFiles.normal(path);
      LKFiles.mkdirs(LKFiles.parent(path));
      LKFiles.add(path, {mode: {{{ cDefine('S_IFREG') }}} | 0x1b6, data: bytes, size: bytes.length, mtime: mtime});
    },
    children: function(path) {
      var prefix = path === '/' ? '/' : path + '/', out = [];
      LKFiles.nodes.forEach(function(node, p) { if (p !== path && p.lastIndexOf(prefix, 0) === 0) out.push(p); });
      return out;
    },
    path: function(ptr) {
      return LKFiles.normal(UTF8ToString(ptr));
    },
    // A path relative to an open folder (dirfd) or to the working folder.
    pathAt: function(dirfd, ptr) {
      var path = UTF8ToString(ptr);
      if (path.charAt(0) !== '/' && dirfd !== {{{ cDefine('AT_FDCWD') }}}) {
        var at = LKFiles.fds[dirfd];
        if (!at) return null;
        path = at.path + '/' + path;
      }
      return LKFiles.normal(path);
    },

    stat: function(node, buf) {
      var secs = (node.mtime / 1000) | 0;
      {{{ makeSetValue('buf', C_STRUCTS.stat.st_dev, '1', 'i32') }}};
      {{{ makeSetValue('buf', C_STRUCTS.stat.__st_dev_padding, '0', 'i32') }}};
      {{{ makeSetValue('buf', C_STRUCTS.stat.__st_ino_truncated, 'node.ino', 'i32') }}};
      {{{ makeSetValue('buf', C_STRUCTS.stat.st_mode, 'node.mode', 'i32') }}};
      {{{ makeSetValue('buf', C_STRUCTS.stat.st_nlink, '1', 'i32') }}};
      {{{ makeSetValue('buf', C_STRUCTS.stat.st_uid, '0', 'i32') }}};
      {{{ makeSetValue('buf', C_STRUCTS.stat.st_gid, '0', 'i32') }}};
      {{{ makeSetValue('buf', C_STRUCTS.stat.st_rdev, '0', 'i32') }}};
      {{{ makeSetValue('buf', C_STRUCTS.stat.__st_rdev_padding, '0', 'i32') }}};
      {{{ makeSetValue('buf', C_STRUCTS.stat.st_size, 'node.size || 0', 'i64') }}};
      {{{ makeSetValue('buf', C_STRUCTS.stat.st_blksize, '4096', 'i32') }}};
      {{{ makeSetValue('buf', C_STRUCTS.stat.st_blocks, 'Math.ceil((node.size || 0) / 512)', 'i32') }}};
      {{{ makeSetValue('buf', C_STRUCTS.stat.st_atim.tv_sec, 'secs', 'i32') }}};
      {{{ makeSetValue('buf', C_STRUCTS.stat.st_atim.tv_nsec, '0', 'i32') }}};
      {{{ makeSetValue('buf', C_STRUCTS.stat.st_mtim.tv_sec, 'secs', 'i32') }}};
      {{{ makeSetValue('buf', C_STRUCTS.stat.st_mtim.tv_nsec, '0', 'i32') }}};
      {{{ makeSetValue('buf', C_STRUCTS.stat.st_ctim.tv_sec, 'secs', 'i32') }}};
      {{{ makeSetValue('buf', C_STRUCTS.stat.st_ctim.tv_nsec, '0', 'i32') }}};
      {{{ makeSetValue('buf', C_STRUCTS.stat.st_ino, 'node.ino', 'i64') }}};
      return 0;
    },
    // The standard streams are terminals.
    terminal: {mode: {{{ cDefine('S_IFCHR') }}} | 0x1b6, mtime: 0, ino: 0},

    // Standard output and error go to the console a line at a time.
    print: function(fd, text) {
      var lines = (LKFiles.lines[fd] + text).split('\n');
      LKFiles.lines[fd] = lines.pop();
      lines.forEach(fd === 1 ? out : err);
    },

    // Reads the save folder from the store; done(error or null).
    load: function(done) {
      var req;
      try {
        req = indexedDB.open('/save', 21);
      } catch (e) {
        return done(e);
      }
      req.onupgradeneeded = function() {
        var db = req.result, files = db.objectStoreNames.contains('FILE_DATA') ?
          req.transaction.objectStore('FILE_DATA') : db.createObjectStore('FILE_DATA');
        if (!files.indexNames.contains('timestamp')) files.createIndex('timestamp', 'timestamp', {unique: false});
      };
      req.onerror = function(e) {
        e.preventDefault();
        done(req.error || new Error('the store could not be opened'));
      };
      req.onsuccess = function() {
        LKFiles.db = req.result;
        var found = [];
        try {
          var tx = LKFiles.db.transaction(['FILE_DATA'], 'readonly');
          tx.objectStore('FILE_DATA').openCursor().onsuccess = function(e) {
            var cursor = e.target.result;
            if (!cursor) return;
            found.push([String(cursor.key), cursor.value]);
            cursor.continue();
          };
          tx.onerror = function(e) {
            e.preventDefault();
            done(tx.error || new Error('the store could not be read'));
          };
          tx.oncomplete = function() {
            // Folders before what they hold.
            found.sort(function(a, b) { return a[0] < b[0] ? -1 : a[0] > b[0] ? 1 : 0; });
            found.forEach(function(entry) {
              var path = LKFiles.normal(entry[0]), v = entry[1] || {};
              if (path.lastIndexOf('/save/', 0) !== 0 || !(v.timestamp instanceof Date)) return;
              var mtime = v.timestamp.getTime();
              if (LKFiles.isDir(v)) {
                LKFiles.mkdirs(path);
              } else if (ArrayBuffer.isView(v.contents)) {  // earlier builds wrote Int8Array
                var c = v.contents;
                LKFiles.put(path, new Uint8Array(c.buffer, c.byteOffset, c.byteLength), mtime);
                LKFiles.nodes.get(path).mode = v.mode;
              } else {
                return;
              }
              var node = LKFiles.nodes.get(path);
              node.mtime = mtime;
              LKFiles.stored.set(path, node.change);
            });
            done(null);
          };
        } catch (e) {
          done(e);
        }
      };
    },

    // Writes what changed in the save folder since the last write, and removes what is gone, in one
    // transaction: the store holds the folder as it was before or as it is now. done(error or null).
    store: function(done) {
      var put = [], gone = [], now = new Map();
      LKFiles.children('/save').forEach(function(path) {
        var node = LKFiles.nodes.get(path);
        now.set(path, node.change);
        if (LKFiles.stored.get(path) !== node.change) put.push([path, node, node.change]);
      });
      LKFiles.stored.forEach(function(t, path) { if (!now.has(path)) gone.push(path); });
      if (!put.length && !gone.length) return done(null);
      var tx = null;
      try {
        tx = LKFiles.db.transaction(['FILE_DATA'], 'readwrite');
        var files = tx.objectStore('FILE_DATA');
        put.forEach(function(p) {
          var node = p[1], entry = {timestamp: new Date(node.mtime), mode: node.mode};
          if (!LKFiles.isDir(node)) entry.contents = new Int8Array(node.data.slice(0, node.size).buffer);
          files.put(entry, p[0]);
        });
        gone.forEach(function(path) { files.delete(path); });
        tx.oncomplete = function() {
          put.forEach(function(p) { LKFiles.stored.set(p[0], p[2]); });
          gone.forEach(function(path) { LKFiles.stored.delete(path); });
          done(null);
        };
        tx.onabort = function() { done(tx.error || new Error('the write was refused')); };
      } catch (e) {
        // Nothing of a write that failed part way is kept.
        if (tx) {
          tx.onabort = null;
          try {
            tx.abort();
          } catch (ignored) {
          }
        }
        done(e);
      }
    },
  },

  __syscall_open__deps: ['$LKFiles'],
  __syscall_open: function(pathPtr, flags, varargs) {
    var path = LKFiles.path(pathPtr), node = LKFiles.nodes.get(path);
    var access = flags & {{{ cDefine('O_ACCMODE') }}};
    if (!node) {
      if (!(flags & {{{ cDefine('O_CREAT') }}})) return -LKFiles.find(path);
      var why = LKFiles.folderFor(path);
      if (why) return -why;
      var mode = varargs ? {{{ makeGetValue('varargs', 0, 'i32') }}} : 0x1b6;
      node = LKFiles.add(path, {mode: {{{ cDefine('S_IFREG') }}} | (mode & 0x1ff), data: new Uint8Array(0), size: 0});
    } else if ((flags & {{{ cDefine('O_CREAT') }}}) && (flags & {{{ cDefine('O_EXCL') }}})) {
      return -{{{ cDefine('EEXIST') }}};
    }
    if (LKFiles.isDir(node)) {
      if (access !== {{{ cDefine('O_RDONLY') }}}) return -{{{ cDefine('EISDIR') }}};
    } else if (flags & {{{ cDefine('O_DIRECTORY') }}}) {
      return -{{{ cDefine('ENOTDIR') }}};
    } else if ((flags & {{{ cDefine('O_TRUNC') }}}) && access !== {{{ cDefine('O_RDONLY') }}}) {
      node.size = 0;
      node.mtime = Date.now();
      LKFiles.changed(node);
    }
    var fd = 3;
    while (LKFiles.fds[fd]) ++fd;
    LKFiles.fds[fd] = {node: node, path: path, pos: 0, flags: flags};
    return fd;
  },

  fd_close__deps: ['$LKFiles'],
  fd_close: function(fd) {
    if (fd <= 2) return 0;
    if (!LKFiles.fds[fd]) return {{{ cDefine('EBADF') }}};
    LKFiles.fds[fd] = null;
    return 0;
  },

  fd_read__deps: ['$LKFiles'],
  fd_read: function(fd, iov, iovcnt, pnum) {
    var s = LKFiles.fds[fd], num = 0;
    if (fd <= 2) {  // no input on the standard streams
      {{{ makeSetValue('pnum', 0, '0', 'i32') }}};
      return 0;
    }
    if (!s || (s.flags & {{{ cDefine('O_ACCMODE') }}}) === {{{ cDefine('O_WRONLY') }}}) return {{{ cDefine('EBADF') }}};
    if (LKFiles.isDir(s.node)) return {{{ cDefine('EISDIR') }}};
    for (var i = 0; i < iovcnt; i++) {
      var ptr = {{{ makeGetValue('iov', C_STRUCTS.iovec.iov_base, 'i32') }}};
      var len = {{{ makeGetValue('iov', C_STRUCTS.iovec.iov_len, 'i32') }}};
      iov += {{{ C_STRUCTS.iovec.__size__ }}};
      var n = Math.max(0, Math.min(len, s.node.size - s.pos));
      HEAPU8.set(s.node.data.subarray(s.pos, s.pos + n), ptr);
      s.pos += n;
      num += n;
      if (n < len) break;
    }
    {{{ makeSetValue('pnum', 0, 'num', 'i32') }}};
    return 0;
  },

  fd_write__deps: ['$LKFiles'],
  fd_write: function(fd, iov, iovcnt, pnum) {
    var s = LKFiles.fds[fd], num = 0;
    if (fd !== 1 && fd !== 2) {
      if (!s || (s.flags & {{{ cDefine('O_ACCMODE') }}}) === {{{ cDefine('O_RDONLY') }}}) return {{{ cDefine('EBADF') }}};
      if (s.flags & {{{ cDefine('O_APPEND') }}}) s.pos = s.node.size;
    }
    for (var i = 0; i < iovcnt; i++) {
      var ptr = {{{ makeGetValue('iov', C_STRUCTS.iovec.iov_base, 'i32') }}};
      var len = {{{ makeGetValue('iov', C_STRUCTS.iovec.iov_len, 'i32') }}};
      iov += {{{ C_STRUCTS.iovec.__size__ }}};
      if (!s) {
        LKFiles.print(fd, UTF8ArrayToString(HEAPU8.slice(ptr, ptr + len), 0));
      } else {
        var node = s.node, end = s.pos + len;
        if (end > node.data.length) {  // room to grow, so a file written in pieces is not copied each time
          var grown = new Uint8Array(Math.max(end, node.data.length * 2, 256));
          grown.set(node.data.subarray(0, node.size));
          node.data = grown;
        }
        if (s.pos > node.size) node.data.fill(0, node.size, s.pos);
        node.data.set(HEAPU8.subarray(ptr, ptr + len), s.pos);
        s.pos = end;
        node.size = Math.max(node.size, end);
        node.mtime = Date.now();
        LKFiles.changed(node);
      }
      num += len;
    }
    {{{ makeSetValue('pnum', 0, 'num', 'i32') }}};
    return 0;
  },

  fd_seek__deps: ['$LKFiles'],
  fd_seek: function(fd, {{{ defineI64Param('offset') }}}, whence, newOffset) {
    {{{ receiveI64ParamAsI32s('offset') }}}
    var s = LKFiles.fds[fd];
    if (!s) return fd <= 2 ? {{{ cDefine('ESPIPE') }}} : {{{ cDefine('EBADF') }}};
    var offset = offset_high * 0x100000000 + (offset_low >>> 0);
    var base = whence === {{{ cDefine('SEEK_SET') }}} ? 0 : whence === {{{ cDefine('SEEK_CUR') }}} ? s.pos :
               whence === {{{ cDefine('SEEK_END') }}} ? (s.node.size || 0) : NaN;
    var pos = base + offset;
    if (!(pos >= 0) || pos > 0x7fffffff) return {{{ cDefine('EINVAL') }}};
    s.pos = pos;
    {{{ makeSetValue('newOffset', '0', 'pos', 'i64') }}};
    return 0;
  },

  fd_sync__deps: ['$LKFiles'],
  fd_sync: function(fd) {
    return fd <= 2 || LKFiles.fds[fd] ? 0 : {{{ cDefine('EBADF') }}};
  },

  __syscall_fstat64__deps: ['$LKFiles'],
  __syscall_fstat64: function(fd, buf) {
    var s = LKFiles.fds[fd];
    if (s) return LKFiles.stat(s.node, buf);
    return fd <= 2 ? LKFiles.stat(LKFiles.terminal, buf) : -{{{ cDefine('EBADF') }}};
  },

  __syscall_stat64__deps: ['$LKFiles'],
  __syscall_stat64: function(pathPtr, buf) {
    var node = LKFiles.find(LKFiles.path(pathPtr));
    return typeof node === 'number' ? -node : LKFiles.stat(node, buf);
  },

  __syscall_lstat64__deps: ['__syscall_stat64'],
  __syscall_lstat64: function(pathPtr, buf) {
    return ___syscall_stat64(pathPtr, buf);
  },

  __syscall_fstatat64__deps: ['$LKFiles', '__syscall_fstat64'],
  __syscall_fstatat64: function(dirfd, pathPtr, buf, flags) {
    if ((flags & {{{ cDefine('AT_EMPTY_PATH') }}}) && !HEAPU8[pathPtr]) return ___syscall_fstat64(dirfd, buf);
    var path = LKFiles.pathAt(dirfd, pathPtr);
    if (path === null) return -{{{ cDefine('EBADF') }}};
    var node = LKFiles.find(path);
    return typeof node === 'number' ? -node : LKFiles.stat(node, buf);
  },

  __syscall_getcwd__deps: ['$LKFiles'],
  __syscall_getcwd: function(buf, size) {
    if (size < 2) return size === 0 ? -{{{ cDefine('EINVAL') }}} : -{{{ cDefine('ERANGE') }}};
    stringToUTF8('/', buf, size);
    return buf;
  },

  // The standard streams are terminals; files are not.
  __syscall_ioctl__deps: ['$LKFiles'],
  __syscall_ioctl: function(fd, op, varargs) {
    if (fd <= 2) return 0;
    return LKFiles.fds[fd] ? -{{{ cDefine('ENOTTY') }}} : -{{{ cDefine('EBADF') }}};
  },

  __syscall_fcntl64__deps: ['$LKFiles'],
  __syscall_fcntl64: function(fd, cmd, varargs) {
    var s = LKFiles.fds[fd];
    if (!s && fd > 2) return -{{{ cDefine('EBADF') }}};
    switch (cmd) {
      case {{{ cDefine('F_GETFD') }}}:
      case {{{ cDefine('F_SETFD') }}}:
        return 0;
      case {{{ cDefine('F_GETFL') }}}:
        return s ? s.flags : {{{ cDefine('O_RDWR') }}};
      case {{{ cDefine('F_SETFL') }}}:
        if (s) s.flags = (s.flags & ~{{{ cDefine('O_APPEND') }}}) | ({{{ makeGetValue('varargs', 0, 'i32') }}} & {{{ cDefine('O_APPEND') }}});
        return 0;
      default:
        return -{{{ cDefine('EINVAL') }}};
    }
  },

  __syscall_mkdir__deps: ['$LKFiles'],
  __syscall_mkdir: function(pathPtr, mode) {
    var path = LKFiles.path(pathPtr);
    if (LKFiles.nodes.has(path)) return -{{{ cDefine('EEXIST') }}};
    var why = LKFiles.folderFor(path);
    if (why) return -why;
    LKFiles.add(path, {mode: {{{ cDefine('S_IFDIR') }}} | (mode & 0x1ff)});
    return 0;
  },

  __syscall_rmdir__deps: ['$LKFiles'],
  __syscall_rmdir: function(pathPtr) {
    var path = LKFiles.path(pathPtr), node = LKFiles.find(path);
    if (typeof node === 'number') return -node;
    if (!LKFiles.isDir(node)) return -{{{ cDefine('ENOTDIR') }}};
    if (path === '/') return -{{{ cDefine('EBUSY') }}};
    if (LKFiles.children(path).length) return -{{{ cDefine('ENOTEMPTY') }}};
    LKFiles.nodes.delete(path);
    return 0;
  },

  __syscall_unlink__deps: ['$LKFiles'],
  __syscall_unlink: function(pathPtr) {
    var path = LKFiles.path(pathPtr), node = LKFiles.find(path);
    if (typeof node === 'number') return -node;
    if (LKFiles.isDir(node)) return -{{{ cDefine('EISDIR') }}};
    LKFiles.nodes.delete(path);
    return 0;
  },

  // Replaces what stands at the new path, as the system does: a file over a file, a folder over an empty
  // folder; a folder takes what it holds along.
  __syscall_rename__deps: ['$LKFiles'],
  __syscall_rename: function(fromPtr, toPtr) {
    var from = LKFiles.path(fromPtr), to = LKFiles.path(toPtr), node = LKFiles.find(from);
    if (typeof node === 'number') return -node;
    var why = LKFiles.folderFor(to);
    if (why) return -why;
    if (from === to) return 0;
    var there = LKFiles.nodes.get(to), dir = LKFiles.isDir(node);
    if (dir && (to + '/').lastIndexOf(from + '/', 0) === 0) return -{{{ cDefine('EINVAL') }}};
    if (from === '/' || to === '/') return -{{{ cDefine('EBUSY') }}};
    if (there) {
      if (LKFiles.isDir(there) !== dir) return -(dir ? {{{ cDefine('ENOTDIR') }}} : {{{ cDefine('EISDIR') }}});
      if (dir && LKFiles.children(to).length) return -{{{ cDefine('ENOTEMPTY') }}};
    }
    var moved = dir ? LKFiles.children(from) : [];
    LKFiles.nodes.delete(from);
    LKFiles.nodes.set(to, node);
    LKFiles.changed(node);
    moved.forEach(function(p) {
      var n = LKFiles.nodes.get(p);
      LKFiles.nodes.delete(p);
      LKFiles.nodes.set(to + p.substring(from.length), n);
      LKFiles.changed(n);
    });
    return 0;
  },

  // There are no links: an existing path is not one.
  __syscall_readlink__deps: ['$LKFiles'],
  __syscall_readlink: function(pathPtr, buf, size) {
    var node = LKFiles.find(LKFiles.path(pathPtr));
    return typeof node === 'number' ? -node : -{{{ cDefine('EINVAL') }}};
  },
});
