#!/usr/bin/env python3
"""Writes the zip archives that bench/zip_open.sh opens: small files that cost a careless reader
seconds or hundreds of megabytes, and an ordinary story beside them for the baseline.

Usage: zip_cases.py FOLDER
"""
import os
import struct
import sys
import zlib


def local_header(name, data, method=0, size=None, crc=None):
    """The header of an entry whose stored bytes are `data`: `size` unpacked, stored unless
    `method` says otherwise."""
    crc = zlib.crc32(data) if crc is None else crc
    size = len(data) if size is None else size
    return struct.pack('<IHHHHHIIIHH', 0x04034B50, 20, 0, method, 0, 0, crc, len(data), size,
                       len(name), 0) + name


def central_record(name, data_size, offset, method=0, crc=0, size=None, external=0):
    size = data_size if size is None else size
    return struct.pack('<IHHHHHHIIIHHHHHII', 0x02014B50, 20, 20, 0, method, 0, 0, crc, data_size,
                       size, len(name), 0, 0, 0, 0, external, offset) + name


def end_record(entries, cd_size, cd_offset):
    return struct.pack('<IHHHHIIH', 0x06054B50, 0, 0, entries, entries, cd_size, cd_offset, 0)


def zip64_end(entries, cd_size, cd_offset, at):
    record = struct.pack('<IQHHIIQQQQ', 0x06064B50, 44, 45, 45, 0, 0, entries, entries, cd_size,
                         cd_offset)
    locator = struct.pack('<IIQI', 0x07064B50, 0, at, 1)
    return record + locator + end_record(0xFFFF, 0xFFFFFFFF, 0xFFFFFFFF)


def archive(files, method=0, deflated=None):
    """An ordinary archive of (name, bytes), stored or deflated."""
    body = b''
    directory = b''
    for name, data in files:
        packed = data
        if method == 8:
            packed = deflated(data) if deflated else raw_deflate(data)
        offset = len(body)
        body += local_header(name, packed, method, len(data), zlib.crc32(data)) + packed
        directory += central_record(name, len(packed), offset, method, zlib.crc32(data), len(data))
    return body + directory + end_record(len(files), len(directory), len(body))


def raw_deflate(data):
    compressor = zlib.compressobj(9, zlib.DEFLATED, -15)
    return compressor.compress(data) + compressor.flush()


def story_files():
    return [(b'credits', b'A Test\x00Someone\x00Here\x00'), (b'banner', b'\xff'),
            (b'story', b'Once upon a time.\r')]


def write(folder, name, data):
    with open(os.path.join(folder, name), 'wb') as out:
        out.write(data)


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    write(folder, 'story.zip', archive(story_files()))

    # Entries whose lengths are told only after their data (as a zip written to a pipe says
    # them), each a megabyte of zeros deflated to a kilobyte, and no central directory: a
    # reader that walks the entries inflates all of each to find where the next begins.
    zeros = raw_deflate(bytes(1 << 20))
    crc = zlib.crc32(bytes(1 << 20))
    entries = b''
    for i in range(1000):
        name = b'P%03d.PIC' % i
        entries += struct.pack('<IHHHHHIIIHH', 0x04034B50, 20, 8, 8, 0, 0, 0, 0, 0, len(name),
                               0) + name + zeros + struct.pack('<IIII', 0x08074B50, crc,
                                                                len(zeros), 1 << 20)
    write(folder, 'no-directory.zip', entries)

    # A zip header and then 4 GB of nothing: a sparse file that costs no disk.
    with open(os.path.join(folder, 'sparse.zip'), 'wb') as out:
        out.write(local_header(b'story', b'', size=0))
        out.truncate(4 << 30)

    # A million folder records in a central directory of 51 MB, for an archive of no files.
    records = b''.join(
        central_record(b'd%06d/' % i, 0, 0, external=0o40755 << 16) for i in range(1_000_000))
    body = local_header(b'd/', b'')
    write(folder, 'million.zip',
          body + records + zip64_end(1_000_000, len(records), len(body), len(body) + len(records)))

    # The same count told truthfully as 65,535 entries in a plain end record.
    records = records[:65535 * len(central_record(b'd000000/', 0, 0))]
    write(folder, 'many.zip', body + records + end_record(65535, len(records), len(body)))

    # 1,000 entries of a megabyte of zeros each, deflated to a kilobyte each: a gigabyte to a
    # reader that inflates what it does not keep.
    zeros = raw_deflate(bytes(1 << 20))
    bomb = story_files() + [(b'P%03d.PIC' % i, bytes(1 << 20)) for i in range(1000)]
    write(folder, 'bomb.zip', archive(bomb, 8, lambda data: zeros if len(data) == 1 << 20 else
                                      raw_deflate(data)))

    # One entry of 4 GB of zeros, deflated to 4 MB.
    compressor = zlib.compressobj(9, zlib.DEFLATED, -15)
    chunk = bytes(1 << 24)
    packed = b''.join(compressor.compress(chunk) for _ in range(256)) + compressor.flush()
    crc = 0
    for _ in range(256):
        crc = zlib.crc32(chunk, crc)
    header = struct.pack('<IHHHHHIIIHH', 0x04034B50, 20, 0, 8, 0, 0, crc, len(packed),
                         0xFFFFFFFF, 5, 0) + b'story'
    directory = central_record(b'story', len(packed), 0, 8, crc, 0xFFFFFFFF)
    write(folder, 'huge-entry.zip',
          header + packed + directory + end_record(1, len(directory), len(header) + len(packed)))


if __name__ == '__main__':
    main()
