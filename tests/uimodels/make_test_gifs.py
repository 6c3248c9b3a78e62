#!/usr/bin/env python3
"""Writes the icon decoder's test images into a folder (argument 1): GIFs from
the project's LZW writer, and broken ones made by hand."""
import os
import random
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
import gifwriter  # noqa: E402
from gifwriter import BitWriter, gif, sub_blocks  # noqa: E402

PALETTE4 = [(10, 20, 30), (40, 50, 60), (70, 80, 90), (100, 110, 120)]
PIXELS = [0, 1, 2, 3, 3, 2, 1, 0]  # 4 x 2


def grey(n, base=0):
    step = 256 // n
    return [(base + i * step - base * i // n,) * 3 for i in range(n)]


def raw_image(codes, min_code_size=2, width=2, height=2):
    """A GIF whose code stream is given as (code, size) pairs."""
    head = gif(width, height, PALETTE4, [0] * (width * height))
    head = head[:head.index(b",") + 10]
    bits = BitWriter()
    for code, size in codes:
        bits.write(code, size)
    return head + bytes([min_code_size]) + sub_blocks(bits.finish()) + b";"


COLOUR_A = (200, 201, 202)
COLOUR_B = (100, 101, 102)
EXPECTED = {}


def expect(name, palette, pixels, transparent=None):
    """The buffers a decoder must fill: name.a.rgb and name.b.rgb."""
    for suffix, colour in (("a", COLOUR_A), ("b", COLOUR_B)):
        EXPECTED[name + "." + suffix + ".rgb"] = b"".join(
            bytes(colour if index == transparent else palette[index]) for index in pixels)


def truncated():
    """32 x 32 pixels of which the data end after two whole sub-blocks: the
    byte left is the next block's length, which has no byte after it."""
    rng = random.Random(25)
    pixels = [rng.randrange(16) for _ in range(32 * 32)]
    expect("truncated.gif", grey(16, 15), pixels)
    whole = gif(32, 32, grey(16, 15), pixels, trailer=False)
    data = gifwriter.lzw_data(pixels, 4)
    head = whole[:len(whole) - len(sub_blocks(data))]
    return head + sub_blocks(data[:510], terminate=False) + bytes([255])


def images():
    expect("basic89.gif", PALETTE4, PIXELS)
    expect("basic87.gif", PALETTE4, PIXELS)
    expect("transparent.gif", PALETTE4, [0, 1, 1, 2], transparent=1)
    expect("interlaced16.gif", grey(16), list(range(16)))
    yield "basic89.gif", gif(4, 2, PALETTE4, PIXELS)
    yield "basic87.gif", gif(4, 2, PALETTE4, PIXELS, version=b"GIF87a")
    yield "gif88.gif", b"GIF88a" + gif(4, 2, PALETTE4, PIXELS)[6:]
    yield "trailer_first.gif", gif(4, 2, PALETTE4, PIXELS)[:13 + 12] + b";" + gif(4, 2, PALETTE4, PIXELS)[25:]
    yield "transparent.gif", gif(2, 2, PALETTE4, [0, 1, 1, 2], transparent=1)
    yield "interlaced16.gif", gif(1, 16, grey(16), list(range(16)), interlaced=True)
    yield "truncated.gif", truncated()
    yield "extra.gif", gif(2, 2, PALETTE4, [0, 1, 2, 3], extra=[1, 2, 3])
    rng = random.Random(47)
    noise = [rng.randrange(256) for _ in range(128 * 128)]
    expect("random128.gif", grey(256), noise)
    yield "random128.gif", gif(128, 128, grey(256), noise)
    # Sub-blocks shorter than a code: valid, and each code spans blocks.
    small = [rng.randrange(256) for _ in range(24 * 24)]
    for size in (1, 2, 3):
        expect("blocks%d.gif" % size, grey(256), small)
        yield "blocks%d.gif" % size, gif(24, 24, grey(256), small, block_size=size)
    yield "png.gif", gifwriter.png(4, 4, (1, 2, 3))
    # Hardening: a minimum code size of 12, a side over the limit, a first
    # code after the clear that is no colour, a table entry that is its own
    # prefix.
    yield "codesize12.gif", raw_image([(4096, 13), (1, 13)], min_code_size=12)
    yield "wide.gif", gif(2000, 1, PALETTE4, [0] * 2000)
    yield "index_beyond_map.gif", raw_image([(256, 9), (300, 9), (1, 9), (257, 9)], min_code_size=8)
    # clear, 0, then 7 (past the table), 1, and 7 again, now its own prefix.
    yield "circular.gif", raw_image([(4, 3), (0, 3), (7, 3), (1, 3), (7, 4), (5, 4)], width=4, height=4)


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    for name, data in images():
        with open(os.path.join(folder, name), "wb") as out:
            out.write(data)
    if len(sys.argv) > 2 and sys.argv[2] == "--images-only":
        return
    for name, data in EXPECTED.items():
        with open(os.path.join(folder, name), "wb") as out:
            out.write(data)


if __name__ == "__main__":
    main()
