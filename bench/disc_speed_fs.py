#!/usr/bin/python3
"""A folder mounted read-only as an optical disc: every read waits as long as the drive would take.

Usage: disc_speed_fs.py SOURCE MOUNTPOINT BYTES_PER_SECOND SEEK_MS FIGURES.json

Runs in the foreground until the mount is taken away (fusermount3 -u MOUNTPOINT), then writes what
the programs read: {"bytes": ..., "reads": ..., "seeks": ..., "files": {name: bytes}}.

The drive has one head: reads are served one at a time, in the order they come. A read takes its
transfer time at the drive's rate, plus a seek when it does not start where the previous read
ended (in any file); the very first read seeks too, the disc already spinning. Finding names and
listing folders costs nothing: a disc's folder records are a few sectors, read once and kept.
"""

import errno
import json
import os
import signal
import stat
import sys

import pyfuse3
import trio

# The disc does not change under a mount: names and sizes may be kept by the kernel for as long as
# it likes, as a real disc's file system keeps them.
MetadataTimeout = 3600.0


class ThrottledDisc(pyfuse3.Operations):
    def __init__(self, source, bytes_per_second, seek_seconds):
        super().__init__()
        self.source = source
        self.bytes_per_second = bytes_per_second
        self.seek_seconds = seek_seconds
        self.paths = {pyfuse3.ROOT_INODE: source}
        self.inodes = {source: pyfuse3.ROOT_INODE}
        self.open_files = {}  # fh -> inode
        self.head = None  # (inode, offset) where the previous read ended
        self.drive = trio.Lock()
        self.bytes = 0
        self.reads = 0
        self.seeks = 0
        # DISC_SPEED_TRACE names a file that gets a line per read: file, offset, size, "seek".
        trace = os.environ.get("DISC_SPEED_TRACE")
        self.trace = open(trace, "a") if trace else None
        self.bytes_per_file = {}

    def inode_of(self, path):
        inode = self.inodes.get(path)
        if inode is None:
            inode = len(self.paths) + pyfuse3.ROOT_INODE
            self.paths[inode] = path
            self.inodes[path] = inode
        return inode

    def path_of(self, inode):
        try:
            return self.paths[inode]
        except KeyError:
            raise pyfuse3.FUSEError(errno.ENOENT)

    def attributes(self, path):
        try:
            s = os.lstat(path)
        except OSError as e:
            raise pyfuse3.FUSEError(e.errno)
        entry = pyfuse3.EntryAttributes()
        entry.st_ino = self.inode_of(path)
        entry.generation = 0
        entry.entry_timeout = MetadataTimeout
        entry.attr_timeout = MetadataTimeout
        # Nothing on a disc can be written, whatever the files' modes were where it was made.
        entry.st_mode = s.st_mode & ~(stat.S_IWUSR | stat.S_IWGRP | stat.S_IWOTH)
        entry.st_nlink = s.st_nlink
        entry.st_uid = s.st_uid
        entry.st_gid = s.st_gid
        entry.st_rdev = 0
        entry.st_size = s.st_size
        entry.st_blksize = 2048  # the disc's sector
        entry.st_blocks = s.st_blocks
        entry.st_atime_ns = s.st_atime_ns
        entry.st_mtime_ns = s.st_mtime_ns
        entry.st_ctime_ns = s.st_ctime_ns
        return entry

    async def lookup(self, parent_inode, name, ctx=None):
        parent = self.path_of(parent_inode)
        name = os.fsdecode(name)
        if name == ".":
            path = parent
        elif name == "..":
            path = parent if parent == self.source else os.path.dirname(parent)
        else:
            path = os.path.join(parent, name)
        return self.attributes(path)

    async def getattr(self, inode, ctx=None):
        return self.attributes(self.path_of(inode))

    async def readlink(self, inode, ctx):
        try:
            return os.fsencode(os.readlink(self.path_of(inode)))
        except OSError as e:
            raise pyfuse3.FUSEError(e.errno)

    async def opendir(self, inode, ctx):
        if not os.path.isdir(self.path_of(inode)):
            raise pyfuse3.FUSEError(errno.ENOTDIR)
        return inode

    async def readdir(self, fh, start_id, token):
        folder = self.path_of(fh)
        try:
            names = sorted(os.listdir(folder))
        except OSError as e:
            raise pyfuse3.FUSEError(e.errno)
        # The entry's place in the sorted listing is its id: the next call goes on after it.
        for index in range(start_id, len(names)):
            attributes = self.attributes(os.path.join(folder, names[index]))
            if not pyfuse3.readdir_reply(token, os.fsencode(names[index]), attributes, index + 1):
                break

    async def releasedir(self, fh):
        pass

    async def open(self, inode, flags, ctx):
        if flags & (os.O_WRONLY | os.O_RDWR | os.O_APPEND | os.O_TRUNC):
            raise pyfuse3.FUSEError(errno.EROFS)
        try:
            fd = os.open(self.path_of(inode), os.O_RDONLY)
        except OSError as e:
            raise pyfuse3.FUSEError(e.errno)
        self.open_files[fd] = inode
        # Reads go through the kernel's page cache with its read-ahead, as they do from a real
        # disc's file system; direct_io would instead pass every read() through at the size the
        # program asked for and let no read-ahead happen, which no drive sees. keep_cache keeps
        # what an earlier opening of the file brought into the cache, as a disc's file system
        # does (a program file is opened more than once while it starts); each timed run has a
        # fresh mount, whose files start with nothing cached.
        return pyfuse3.FileInfo(fh=fd, keep_cache=True, direct_io=False)

    async def read(self, fh, off, size):
        inode = self.open_files[fh]
        try:
            data = os.pread(fh, size, off)
        except OSError as e:
            raise pyfuse3.FUSEError(e.errno)
        async with self.drive:
            delay = len(data) / self.bytes_per_second
            if self.head != (inode, off):
                delay += self.seek_seconds
                self.seeks += 1
            self.head = (inode, off + len(data))
            self.reads += 1
            self.bytes += len(data)
            name = os.path.relpath(self.paths[inode], self.source)
            self.bytes_per_file[name] = self.bytes_per_file.get(name, 0) + len(data)
            if self.trace:
                print(f"{name} {off} {len(data)}{' seek' if delay > len(data) / self.bytes_per_second else ''}",
                      file=self.trace, flush=True)
            await trio.sleep(delay)
        return data

    async def release(self, fh):
        self.open_files.pop(fh, None)
        os.close(fh)

    async def statfs(self, ctx):
        s = os.statvfs(self.source)
        result = pyfuse3.StatvfsData()
        for name in ("f_bsize", "f_frsize", "f_blocks", "f_files", "f_namemax"):
            setattr(result, name, getattr(s, name))
        for name in ("f_bfree", "f_bavail", "f_ffree", "f_favail"):
            setattr(result, name, 0)  # a full disc: nothing can be added
        return result


def main():
    if len(sys.argv) != 6:
        sys.exit(__doc__)
    source, mountpoint, rate, seek_ms, figures = sys.argv[1:]
    # Ctrl-C in the terminal reaches every process of the script; the script's own trap takes the
    # mount away, which is what ends this one cleanly, its figures written.
    signal.signal(signal.SIGINT, signal.SIG_IGN)
    disc = ThrottledDisc(os.path.realpath(source), float(rate), float(seek_ms) / 1000)
    options = set(pyfuse3.default_options)
    options |= {"ro", "fsname=disc_speed"}
    pyfuse3.init(disc, mountpoint, options)
    try:
        trio.run(pyfuse3.main)
    finally:
        pyfuse3.close(unmount=False)
    with open(figures, "w") as out:
        json.dump({"bytes": disc.bytes, "reads": disc.reads, "seeks": disc.seeks,
                   "files": disc.bytes_per_file}, out)


if __name__ == "__main__":
    main()
