"""Tiny valid PNG and JPEG files for the sample assets, and their sizes."""

import struct
import zlib


def png(width, height, rgb):
    """An RGB PNG of one colour with a darker diagonal, so it is not blank."""
    dark = tuple(c // 2 for c in rgb)
    rows = []
    for y in range(height):
        row = bytearray([0])  # filter: none
        for x in range(width):
            row.extend(dark if x == y * width // max(height, 1) else rgb)
        rows.append(bytes(row))
    raw = b"".join(rows)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def jpeg(width, height):
    """A baseline greyscale JPEG of mid grey.

    Every 8x8 block has a DC difference of 0 and ends at once (EOB); both
    Huffman tables hold the single one-bit code 0, so each block is the bits 00.
    """
    def segment(marker, data):
        return marker + struct.pack(">H", len(data) + 2) + data

    app0 = segment(b"\xff\xe0", b"JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00")
    dqt = segment(b"\xff\xdb", b"\x00" + bytes([1] * 64))
    sof0 = segment(b"\xff\xc0", struct.pack(">BHHB", 8, height, width, 1) + b"\x01\x11\x00")
    counts = bytes([1] + [0] * 15)
    dht_dc = segment(b"\xff\xc4", b"\x00" + counts + b"\x00")
    dht_ac = segment(b"\xff\xc4", b"\x10" + counts + b"\x00")
    sos = segment(b"\xff\xda", b"\x01\x01\x00\x00\x3f\x00")
    blocks = ((width + 7) // 8) * ((height + 7) // 8)
    bits = "00" * blocks
    bits += "1" * (-len(bits) % 8)
    data = bytes(int(bits[i:i + 8], 2) for i in range(0, len(bits), 8))
    # 0xFF bytes in entropy data need a stuffed zero; all-ones padding can make one.
    data = data.replace(b"\xff", b"\xff\x00")
    return b"\xff\xd8" + app0 + dqt + sof0 + dht_dc + dht_ac + sos + data + b"\xff\xd9"


def size_of(data):
    """(width, height) of a PNG or JPEG, or (0, 0) for other data."""
    if data.startswith(b"\x89PNG\r\n\x1a\n") and len(data) >= 24:
        return struct.unpack(">II", data[16:24])
    if data.startswith(b"\xff\xd8"):
        pos = 2
        while pos + 4 <= len(data):
            if data[pos] != 0xFF:
                break
            marker = data[pos + 1]
            length = struct.unpack(">H", data[pos + 2:pos + 4])[0]
            if marker in (0xC0, 0xC1, 0xC2):
                height, width = struct.unpack(">HH", data[pos + 5:pos + 9])
                return width, height
            pos += 2 + length
    return 0, 0
