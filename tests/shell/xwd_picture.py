#!/usr/bin/env python3
"""Reads an xwd dump of a 24-bit Xvfb screen (24 or 32 bits per pixel,
ZPixmap, least significant byte first) and prints "W H X0 Y0 X1 Y1": its
size and the box of lit (not black) pixels, X1/Y1 exclusive, on a grid of
every second pixel. With a second argument the picture is also written
there as a PNG to look at.
"""
import struct
import sys
import zlib

data = open(sys.argv[1], "rb").read()
header = struct.unpack(">25I", data[:100])
header_size, width, height = header[0], header[4], header[5]
byte_order, bits_per_pixel, bytes_per_line, ncolors = header[7], header[11], header[12], header[19]
if bits_per_pixel not in (24, 32) or byte_order != 0:
    sys.exit("unsupported xwd: %d bits per pixel, byte order %d" % (bits_per_pixel, byte_order))
step = bits_per_pixel // 8
start = header_size + ncolors * 12


def rgb(x, y):
    at = start + y * bytes_per_line + x * step
    return data[at + 2], data[at + 1], data[at]


x0 = y0 = 1 << 30
x1 = y1 = 0
for y in range(0, height, 2):
    row = data[start + y * bytes_per_line: start + y * bytes_per_line + width * step]
    lit = [i * 2 for i, (b, g, r) in enumerate(zip(row[0::2 * step], row[1::2 * step], row[2::2 * step]))
           if b + g + r > 30]
    if lit:
        x0, y0, x1, y1 = min(x0, lit[0]), min(y0, y), max(x1, lit[-1] + 1), max(y1, y + 1)
if x1 == 0:
    x0 = y0 = 0

if len(sys.argv) > 2:
    raw = b"".join(b"\0" + bytes(c for x in range(width) for c in rgb(x, y)) for y in range(height))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b"")
    open(sys.argv[2], "wb").write(png)
print(width, height, x0, y0, x1, y1)
