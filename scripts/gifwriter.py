"""Small GIF and PNG writers for the icons built into the UI plug-in and for
the decoder's test images: variable-length-code LZW as GIF readers expect it,
with a clear code first and a new one whenever the table is full."""
import struct
import zlib


class BitWriter:
    def __init__(self):
        self.bytes = bytearray()
        self.value = 0
        self.count = 0

    def write(self, code, size):
        self.value |= code << self.count
        self.count += size
        while self.count >= 8:
            self.bytes.append(self.value & 0xFF)
            self.value >>= 8
            self.count -= 8

    def finish(self):
        if self.count:
            self.bytes.append(self.value & 0xFF)
        return bytes(self.bytes)


def lzw_codes(indices, min_code_size):
    """The code stream of the indices as (code, size) pairs, clear code first."""
    clear = 1 << min_code_size
    end = clear + 1
    codes = []
    size = min_code_size + 1
    table = {(i,): i for i in range(clear)}
    next_code = end + 1
    codes.append((clear, size))
    prefix = ()
    fresh = True
    for index in indices:
        candidate = prefix + (index,)
        if candidate in table:
            prefix = candidate
            continue
        codes.append((table[prefix], size))
        table[candidate] = next_code
        next_code += 1
        # The reader's table lags one entry behind; it widens its codes once
        # it holds as many entries as the current size can name.
        if next_code > (1 << size) and size < 12:
            size += 1
        fresh = False
        if next_code >= 4096:
            codes.append((clear, size))
            table = {(i,): i for i in range(clear)}
            size = min_code_size + 1
            next_code = end + 1
            fresh = True
        prefix = (index,)
    if prefix:
        codes.append((table[prefix], size))
        # The reader adds an entry for this last code too (not for the first
        # after a clear) and may widen before it reads the end code.
        if not fresh and next_code < 4096 and next_code >= (1 << size) and size < 12:
            size += 1
    codes.append((end, size))
    return codes


def lzw_data(indices, min_code_size):
    bits = BitWriter()
    for code, size in lzw_codes(indices, min_code_size):
        bits.write(code, size)
    return bits.finish()


def sub_blocks(data, terminate=True, size=255):
    out = bytearray()
    for start in range(0, len(data), size):
        chunk = data[start:start + size]
        out.append(len(chunk))
        out += chunk
    if terminate:
        out.append(0)
    return bytes(out)


def interlaced_order(height):
    rows = []
    for start, step in ((0, 8), (4, 8), (2, 4), (1, 2)):
        rows += list(range(start, height, step))
    return rows


def gif(width, height, palette, pixels, version=b"GIF89a", transparent=None, interlaced=False,
        min_code_size=None, extra=(), trailer=True, block_size=255):
    """pixels: row-major colour indices; palette: list of (r, g, b) with a
    power-of-two length from 2 to 256; extra: indices coded after the image;
    block_size: the data's sub-block length (1 to 255)."""
    depth = max(1, (len(palette) - 1).bit_length())
    table = list(palette) + [(0, 0, 0)] * ((1 << depth) - len(palette))
    out = bytearray(version)
    out += struct.pack("<HHBBB", width, height, 0x80 | (depth - 1) << 4 | (depth - 1), 0, 0)
    for rgb in table:
        out += bytes(rgb)
    if transparent is not None:
        out += b"!\xf9\x04" + bytes([1, 0, 0, transparent]) + b"\x00"
    out += b"," + struct.pack("<HHHHB", 0, 0, width, height, 0x40 if interlaced else 0)
    rows = interlaced_order(height) if interlaced else range(height)
    ordered = [pixels[row * width + x] for row in rows for x in range(width)] + list(extra)
    code_size = min_code_size or max(2, depth)
    out.append(code_size)
    out += sub_blocks(lzw_data(ordered, code_size), size=block_size)
    if trailer:
        out += b";"
    return bytes(out)


def png(width, height, rgb):
    """An 8-bit RGB PNG of one colour."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    raw = b"".join(b"\x00" + bytes(rgb) * width for _ in range(height))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))
