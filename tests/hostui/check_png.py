#!/usr/bin/env python3
"""Reads a PNG with zlib and struct only and checks it.

check_png.py FILE WIDTH HEIGHT [dark:X,Y | light:X,Y | red:X,Y]...
Prints "ok" or what is wrong.
"""
import struct
import sys
import zlib


def read_png(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        crc = struct.unpack(">I", data[pos + 8 + length:pos + 12 + length])[0]
        if zlib.crc32(kind + body) & 0xffffffff != crc:
            raise ValueError("bad CRC in " + kind.decode())
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    width, height, depth, colour = header[0], header[1], header[2], header[3]
    channels = {2: 3, 6: 4}[colour]
    if depth != 8:
        raise ValueError("depth %d" % depth)
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, prev = [], bytearray(stride)
    for y in range(height):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return width, height, channels, rows


def main():
    path, want_w, want_h = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    width, height, channels, rows = read_png(path)
    if (width, height) != (want_w, want_h):
        print("size %dx%d, wanted %dx%d" % (width, height, want_w, want_h))
        return 1
    for check in sys.argv[4:]:
        kind, point = check.split(":")
        x, y = (int(v) for v in point.split(","))
        r, g, b = rows[y][x * channels:x * channels + 3]
        ok = {"dark": max(r, g, b) < 100, "light": min(r, g, b) > 200,
              "red": r > 200 and g < 60 and b < 60}[kind]
        if not ok:
            print("%s at %d,%d is (%d, %d, %d)" % (kind, x, y, r, g, b))
            return 1
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
