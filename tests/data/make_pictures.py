#!/usr/bin/env python3
"""Writes the small pictures the platform tests load (standard library only).

The 3x2 pictures hold these pixels, top row first:
    red      green    blue
    white    black    #123456
"""
import struct
import zlib

PIXELS = [[(255, 0, 0), (0, 255, 0), (0, 0, 255)],
          [(255, 255, 255), (0, 0, 0), (0x12, 0x34, 0x56)]]


def bmp(rows, bits=24, top_down=False):
    h, w = len(rows), len(rows[0])
    stride = (w * bits // 8 + 3) & ~3
    data = b''
    for row in (rows if top_down else reversed(rows)):  # normally bottom-up
        line = b''.join(bytes((b, g, r)) + (b'\xff' if bits == 32 else b'') for r, g, b in row)
        data += line + b'\0' * (stride - len(line))
    header = struct.pack('<IiiHHIIiiII', 40, w, -h if top_down else h, 1, bits, 0, len(data),
                         2835, 2835, 0, 0)
    return b'BM' + struct.pack('<IHHI', 14 + len(header) + len(data), 0, 0, 14 + len(header)) + header + data


def png(rows, alpha=None):
    h, w = len(rows), len(rows[0])
    colour_type = 6 if alpha else 2
    raw = b''
    for y, row in enumerate(rows):
        raw += b'\0'
        for x, (r, g, b) in enumerate(row):
            raw += bytes((r, g, b)) + (bytes((alpha[y][x],)) if alpha else b'')

    def chunk(kind, body):
        return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body))
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, colour_type, 0, 0, 0))
            + chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))


def png_1bit_black(w, h):
    """A black 1-bit greyscale PNG: the most pixels a few bytes can hold."""
    raw = (b'\0' + bytes((w + 7) // 8)) * h

    def chunk(kind, body):
        return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body))
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 1, 0, 0, 0, 0))
            + chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))


def write(name, data):
    with open(name, 'wb') as f:
        f.write(data)


bmp24 = bmp(PIXELS)
write('pixels_3x2.bmp', bmp24)
write('pixels_3x2_truncated.bmp', bmp24[:-8])  # loses most of the top row
write('pixels_3x2_topdown.bmp', bmp(PIXELS, bits=32, top_down=True))
pic = png(PIXELS)
write('pixels_3x2.png', pic)
write('pixels_3x2_truncated.png', pic[:pic.index(b'IDAT') + 12])  # cut inside the image data
# Found by fuzz/load_picture_fuzz: an empty first IDAT chunk (legal) made stb
# 2.27 memcpy to a null pointer. It loads like the plain file.
empty_idat = struct.pack('>I', 0) + b'IDAT' + struct.pack('>I', zlib.crc32(b'IDAT'))
write('pixels_3x2_empty_idat.png', pic[:33] + empty_idat + pic[33:])  # after the IHDR
# Found by fuzz/load_picture_fuzz: an IDAT chunk claiming 2 GB in a short file
# made stb 2.27 allocate it all.
write('png_idat_claims_2gb.png', pic[:33] + struct.pack('>I', 0x7FFFFFF0) + b'IDAT' + bytes(16))
write('pixels_3x2_alpha.png', png(PIXELS, alpha=[[255, 0, 128], [0, 255, 7]]))
# 16-bit PNM is refused (stb 2.27 decodes it wrongly).
write('gray_2x1_16bit.pgm', b'P5 2 1 65535\n' + struct.pack('>HH', 0x1234, 0xABCD))
# Found by fuzz/load_picture_fuzz: a 16-bit PGM that made stb 2.27 read past its buffer.
write('fuzz_pnm16_overread.pgm', b'P5\n6\n06\n673\x01')


def jpeg(dc_table=0, ac_table=0, quant_table=0, extra_dht=b''):
    """An 8x8 grey baseline JPEG of one block: DC difference 0, then end of block."""
    def seg(marker, body):
        return bytes((0xFF, marker)) + struct.pack('>H', len(body) + 2) + body
    one_code = bytes((1,) + (0,) * 15)  # a single code of length 1 ...
    return (b'\xff\xd8' + seg(0xDB, b'\x00' + b'\x01' * 64)
            + seg(0xC0, struct.pack('>BHHB', 8, 8, 8, 1) + bytes((1, 0x11, quant_table)))
            + seg(0xC4, b'\x00' + one_code + b'\x00')  # ... for DC difference category 0
            + seg(0xC4, b'\x10' + one_code + b'\x00')  # ... for end of block
            + extra_dht
            + seg(0xDA, bytes((1, 1, dc_table << 4 | ac_table, 0, 63, 0)))
            + b'\x3f' + b'\xff\xd9')  # codes 0 and 0, padded with ones


write('gray_8x8.jpg', jpeg())
# Found by fuzz/load_picture_fuzz: a scan using tables the file never defined
# made stb 2.27 decode with uninitialised memory.
write('jpeg_undefined_tables.jpg', jpeg(ac_table=1, quant_table=2))
# A Huffman table of 510 codes (valid lengths) overran stb 2.27's arrays of 256.
write('jpeg_huffman_overflow.jpg', jpeg(extra_dht=b'\xff\xc4' + struct.pack('>H', 2 + 17 + 510)
                                        + b'\x13' + bytes((0,) * 14 + (255, 255)) + bytes(510)))
# Found by replaying the fuzz corpus under UBSan: stb 2.27 overflowed an int
# reading this width.
write('pnm_huge_width.pgm', b'P5 99999999999 1 255\n\x00')
write('garbage.bmp', b'BM this is not a picture, only a name that says so\n')
write('empty.png', b'')
# A valid picture of 4 KB, just above the largest one loaded (TBitmap::MaxPixels,
# 2^25 pixels): refused by its header, before it is decoded.
write('png_above_size_limit.png', png_1bit_black(5793, 5793))
