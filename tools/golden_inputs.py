#!/usr/bin/env python3
"""Writes the input pictures of the golden cases in tests/data/golden: one RGB PNG per case, each into
its case folder (xp.png into xp/, ...), in which every pixel names its own position
(R = x mod 256, G = y mod 256, B = 0x80 | x div 256 | (y div 256) << 3), so that a misplaced copy in the
expected files shows where it came from. Case folders that are missing are made.

    tools/golden_inputs.py tests/data/golden
"""
import os
import struct
import sys
import zlib

PICTURES = {
    "xp.png": (192, 128),      # RPG Maker XP: two frames
    "2k.png": (480, 256),      # RPG Maker 2000/2003 chipset
    "sim.png": (384, 1024),    # Sim RPG Maker tileset
    "other.png": (256, 384),   # two stacked 8x6 blocks
    "vx.png": (512, 384),      # RPG Maker VX/Ace A2 sheet
    "mv.png": (288, 144),      # three RPG Maker MV/MZ autotiles side by side
    "vx_A1.png": (512, 384),   # RPG Maker VX/Ace A1 sheet, told from A2 by its name
    "vx_A3.png": (512, 256),   # RPG Maker VX/Ace A3 sheet
    "vx_A4.png": (512, 480),   # RPG Maker VX/Ace A4 sheet
    "mv_A1.png": (768, 576),   # RPG Maker MV/MZ A1 sheet
    "xp_tileset.png": (256, 256),   # RPG Maker XP tileset of 8 x 8 plain tiles
    "vx_B.png": (512, 512),    # RPG Maker VX/Ace B sheet
    "mv_B.png": (768, 768),    # RPG Maker MV/MZ B sheet
}


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def png(width, height):
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows += bytes((x & 0xFF, y & 0xFF, 0x80 | (x >> 8) | ((y >> 8) << 3)))
    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(bytes(rows), 9))
            + chunk(b"IEND", b""))


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "."
    for name, (width, height) in PICTURES.items():
        case = os.path.join(folder, os.path.splitext(name)[0])
        os.makedirs(case, exist_ok=True)
        with open(os.path.join(case, name), "wb") as out:
            out.write(png(width, height))


if __name__ == "__main__":
    main()
