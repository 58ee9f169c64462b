#!/usr/bin/python3
"""Writes pictures the way other programs write them, for the interop test.

    make_interop_files.py WRITER FORMAT FOLDER

Draws photo-like sources (plasma with noise, never gradients) at odd sizes as PNM files, has
WRITER turn each into every variant of FORMAT it offers, and writes FOLDER/manifest.tsv, one
row per picture:

    variant  file  reference  tolerance  command

The reference is a PNM file holding the picture as it should be read: the writer's own source
wherever the variant stores it exactly (sources are drawn so that they fit: N colours for a
palette, 4 levels for 2-bit grey), else the writer's own decode back to PNM (palettes it
chooses itself, channels it cuts to 5 bits), else ImageMagick's decode (lossy pictures, CMYK,
what libtiff's tools write: libtiff has no decoder to PNM). Tolerance "level" allows
one level of difference per channel, "psnr" asks for 30 dB. The command is what made the
file, run in FOLDER: the reproducer of a failing row.

References are read as our readers promise to read: colour kept where alpha hides it
(-alpha off), 16-bit samples rounded to 8, orientation applied.

Exit status 0 when every file was written, 77 when the writer is not installed (its name on
standard output), 1 when a writer refused a variant.
"""

import concurrent.futures
import os
import random
import shlex
import shutil
import subprocess
import sys
import threading

SIZES = [(1, 7), (2, 5), (3, 9), (5, 3), (7, 7), (63, 15), (317, 23)]
# ppmtopict refuses pictures under 8 pixels wide. Palette PICTs under 8 pixels wide store their
# rows unpacked, at every width from 1 to 7.
NARROW = [(width, 7) for width in (2, 3, 4, 5, 6)]
SIZES_OF = {("netpbm", "pict"): [(8, 5), (9, 3), (13, 7), (63, 15), (317, 23)],
            ("imagemagick", "pict"): SIZES + NARROW, ("graphicsmagick", "pict"): SIZES + NARROW}

PYTHON = "/usr/bin/python3"

# ----------------------------------------------------------------------------------------------
# Sources


def plasma(width, height, seed):
    """Values in 0..1, smooth over a few pixels with fine noise on top, like a photo."""
    rnd = random.Random(seed)
    layers = []
    for cell, weight in ((11, 0.55), (3, 0.3)):
        columns, rows = width // cell + 2, height // cell + 2
        grid = [[rnd.random() for _ in range(columns)] for _ in range(rows)]
        layers.append((cell, weight, grid))
    values = []
    for y in range(height):
        for x in range(width):
            v = rnd.random() * 0.15
            for cell, weight, grid in layers:
                gx, gy = x / cell, y / cell
                ix, iy = int(gx), int(gy)
                fx, fy = gx - ix, gy - iy
                top = grid[iy][ix] * (1 - fx) + grid[iy][ix + 1] * fx
                bottom = grid[iy + 1][ix] * (1 - fx) + grid[iy + 1][ix + 1] * fx
                v += weight * (top * (1 - fy) + bottom * fy)
            values.append(min(1.0, max(0.0, v)))
    return values


def channels(width, height, count, seed):
    return [plasma(width, height, seed * 7 + c) for c in range(count)]


def quantized(values, levels, maxval=255):
    return [round(round(v * (levels - 1)) * maxval / (levels - 1)) for v in values]


def write_pnm(path, width, height, planes, maxval):
    magic = b"P6" if len(planes) == 3 else b"P5"
    header = b"%s\n%d %d\n%d\n" % (magic, width, height, maxval)
    data = bytearray()
    size = 2 if maxval > 255 else 1
    for i in range(width * height):
        for plane in planes:
            data += plane[i].to_bytes(size, "big")
    with open(path, "wb") as f:
        f.write(header + data)


def write_pbm(path, width, height, bits):
    data = bytearray()
    for y in range(height):
        row = bits[y * width:(y + 1) * width]
        for x in range(0, width, 8):
            byte = 0
            for i, bit in enumerate(row[x:x + 8]):
                byte |= bit << (7 - i)
            data.append(byte)
    with open(path, "wb") as f:
        f.write(b"P4\n%d %d\n" % (width, height) + data)


def palette_planes(width, height, colours, seed):
    rnd = random.Random(seed)
    palette = []
    while len(palette) < colours:
        colour = tuple(rnd.randrange(256) for _ in range(3))
        if colour not in palette:
            palette.append(colour)
    # Neighbouring indices are neighbours in the plasma, so every colour meets others.
    index = [min(colours - 1, int(v * colours)) for v in plasma(width, height, seed)]
    return [[palette[i][c] for i in index] for c in range(3)]


def make_source(kind, width, height, path):
    """Each kind of source, drawn so that the variants fed with it can store it exactly."""
    seed = width * 1000 + height
    if kind == "rgb":
        write_pnm(path, width, height, [quantized(p, 256) for p in channels(width, height, 3, seed)], 255)
    elif kind == "rgb16":
        write_pnm(path, width, height, [quantized(p, 65536, 65535) for p in channels(width, height, 3, seed)], 65535)
    elif kind == "grey":
        write_pnm(path, width, height, [quantized(plasma(width, height, seed), 256)], 255)
    elif kind == "grey16":
        write_pnm(path, width, height, [quantized(plasma(width, height, seed), 65536, 65535)], 65535)
    elif kind in ("grey2", "grey4"):
        levels = 4 if kind == "grey2" else 16
        write_pnm(path, width, height, [quantized(plasma(width, height, seed), levels)], 255)
    elif kind == "bilevel":
        write_pbm(path, width, height, [int(v > 0.5) for v in plasma(width, height, seed)])
    elif kind.startswith("pal"):
        write_pnm(path, width, height, palette_planes(width, height, int(kind[3:]), seed), 255)
    elif kind == "rgb216":
        # A photo in 6 levels a channel: every pixel its own palette entry's neighbour.
        write_pnm(path, width, height, [quantized(p, 6) for p in channels(width, height, 3, seed)], 255)
    elif kind in ("rgb555", "rgb565", "rgb444"):
        bits = {"rgb555": (5, 5, 5), "rgb565": (5, 6, 5), "rgb444": (4, 4, 4)}[kind]
        planes = channels(width, height, 3, seed)
        write_pnm(path, width, height, [quantized(p, 1 << b) for p, b in zip(planes, bits)], 255)
    elif kind == "alpha":
        # Some pixels wholly transparent, some wholly opaque: colour must survive under both.
        values = plasma(width, height, seed + 99)
        write_pnm(path, width, height, [[0 if v < 0.35 else 255 if v > 0.65 else round(v * 255) for v in values]], 255)
    elif kind == "mask":
        values = plasma(width, height, seed + 99)
        write_pnm(path, width, height, [[0 if v < 0.45 else 255 for v in values]], 255)
    else:
        raise ValueError(kind)


SOURCE_EXTENSION = {"bilevel": "pbm", "grey": "pgm", "grey16": "pgm", "grey2": "pgm", "grey4": "pgm",
                    "alpha": "pgm", "mask": "pgm"}


def first_colour(kind, width, height):
    """The colour of the source's top left pixel."""
    seed = width * 1000 + height
    if kind.startswith("pal") and kind[3:].isdigit():
        colour = [plane[0] for plane in palette_planes(width, height, int(kind[3:]), seed)]
    elif kind == "rgb":
        colour = [quantized(p, 256)[0] for p in channels(width, height, 3, seed)]
    else:
        return None
    return tuple(colour)


def source_name(kind, width, height):
    return "%s_%dx%d.%s" % (kind, width, height, SOURCE_EXTENSION.get(kind, "ppm"))


# ----------------------------------------------------------------------------------------------
# Variants: (name, source kind, command, reference, tolerance). The command's {src}, {alpha}
# (a partly transparent mask) and {mask} (a wholly on-or-off mask) name sources, {out} the file
# written, {first} and {first_hex} the source's top left colour (as netpbm and as the Magicks
# name it). Reference "source", "decode" (the writer's own decode) or "magick" (ImageMagick's).

LOSSLESS = "level"
LOSSY = "psnr"


def v(name, source, command, reference="source", tolerance=LOSSLESS):
    return (name, source, command, reference, tolerance)


def im_like(tool, fmt):
    """ImageMagick and GraphicsMagick share most of their options. Palettes are asked for by
    their number of colours, no more than the source has, and without dithering (which would
    cost a second per file and change nothing)."""
    gm = tool.startswith("gm")
    c = tool + " "
    # GraphicsMagick composites with a command of its own; what it writes it names last.
    with_alpha = ("gm composite -compose CopyOpacity {alpha} {src} " if gm
                  else c + "{src} {alpha} -alpha off -compose CopyOpacity -composite ")
    with_mask = with_alpha.replace("{alpha}", "{mask}")
    if fmt == "bmp":
        rows = [
            v("rgb24", "rgb", c + "{src} BMP:{out}"),
            v("rgb24-v3", "rgb", c + "{src} BMP3:{out}"),
            v("rgb24-os2", "rgb", c + "{src} BMP2:{out}"),
            v("pal256", "pal256", c + "{src} +dither -colors 256 BMP:{out}"),
            v("pal256-rle8", "pal256", c + "{src} +dither -colors 256 -compress RLE BMP3:{out}"),
            v("photo-pal256", "rgb216", c + "{src} +dither -colors 256 BMP:{out}"),
            v("pal256-uncompressed", "pal256", c + "{src} +dither -colors 256 -compress None BMP3:{out}"),
            v("pal16", "pal16", c + "{src} +dither -colors 16 -compress None BMP3:{out}"),
            v("pal16-rle", "pal16", c + "{src} +dither -colors 16 -compress RLE BMP3:{out}"),
            v("pal2", "pal2", c + "{src} +dither -colors 2 -compress None BMP3:{out}"),
            v("bilevel", "bilevel", c + "{src} +dither -colors 2 -compress None BMP3:{out}"),
            v("grey", "grey", c + "{src} +dither -colors 256 -compress None BMP3:{out}"),
            v("pal256-os2", "pal256", c + "{src} +dither -colors 256 BMP2:{out}"),
            v("rgba32", "rgb", with_alpha + "BMP:{out}"),
        ]
        if not gm:
            rows += [
                # ImageMagick cuts 16-bit pixels' channels down rather than rounding them: the file
            # holds less than the source, its own decode says what.
            v("rgb565", "rgb565", c + "{src} -define bmp:subtype=RGB565 BMP:{out}", "decode"),
                v("rgb555", "rgb555", c + "{src} -define bmp:subtype=RGB555 BMP:{out}", "decode"),
                v("argb1555", "rgb555", with_mask + "-define bmp:subtype=ARGB1555 BMP:{out}", "decode"),
                v("argb4444", "rgb444", with_alpha + "-define bmp:subtype=ARGB4444 BMP:{out}"),
            ]
        return rows
    if fmt == "png":
        rows = [
            v("rgb8", "rgb", c + "{src} PNG24:{out}"),
            v("rgb16", "rgb16", c + "{src} PNG48:{out}"),
            v("rgba8", "rgb", with_alpha + "PNG32:{out}"),
            v("rgba16", "rgb16", with_alpha + "PNG64:{out}"),
            v("rgb8-interlaced", "rgb", c + "{src} -interlace PNG PNG24:{out}"),
            v("rgb16-interlaced", "rgb16", c + "{src} -interlace PNG PNG48:{out}"),
            v("grey8", "grey", c + "{src} -define png:color-type=0 -define png:bit-depth=8 PNG:{out}"),
            v("grey16", "grey16", c + "{src} -define png:color-type=0 -define png:bit-depth=16 PNG:{out}"),
            v("grey4", "grey4", c + "{src} -define png:color-type=0 -define png:bit-depth=4 PNG:{out}"),
            v("grey2", "grey2", c + "{src} -define png:color-type=0 -define png:bit-depth=2 PNG:{out}"),
            v("grey1", "bilevel", c + "{src} -define png:color-type=0 -define png:bit-depth=1 PNG:{out}"),
            v("grey-alpha8", "grey", with_alpha + "-define png:color-type=4 -define png:bit-depth=8 PNG:{out}"),
            v("grey-alpha16", "grey16", with_alpha + "-define png:color-type=4 -define png:bit-depth=16 PNG:{out}"),
            v("pal256", "pal256", c + "{src} PNG8:{out}"),
            v("pal16", "pal16", c + "{src} -define png:bit-depth=4 PNG8:{out}"),
            v("pal4", "pal4", c + "{src} -define png:bit-depth=2 PNG8:{out}"),
            v("pal2", "pal2", c + "{src} -define png:bit-depth=1 PNG8:{out}"),
            v("pal16-interlaced", "pal16", c + "{src} -interlace PNG PNG8:{out}"),
            # Transparent entries: the writer may store another colour behind them, so a decode
            # says what is stored (ImageMagick's: GraphicsMagick refuses its own palette ones).
            v("pal-trns", "pal16", c + "{src} -transparent '{first_hex}' PNG8:{out}", "magick"),
            v("rgb-trns", "rgb", c + "{src} -transparent '{first_hex}' PNG24:{out}", "magick"),
            v("grey16-interlaced", "grey16", c + "{src} -interlace PNG -define png:color-type=0 -define png:bit-depth=16 PNG:{out}"),
        ]
        if gm:
            # GraphicsMagick's transparent palette entries come out as a tRNS chunk too long for
            # its palette, and with it a cut file no reader takes (1.3.40).
            rows = [row for row in rows if row[0] != "pal-trns"]
            # GraphicsMagick lists PNG48 and PNG64 but writes 16 bits only when asked by depth,
            # and names PNG's interlacing as any other.
            rows = [(n, so, cmd.replace("PNG48:", "-depth 16 PNG:").replace("PNG64:", "-depth 16 PNG:")
                     .replace("-interlace PNG", "-interlace Line"), r, t) for n, so, cmd, r, t in rows]
        return rows
    if fmt == "tiff":
        t = c + "{src} "
        rows = [
            v("rgb-none", "rgb", t + "-compress None TIFF:{out}"),
            v("rgb-lzw", "rgb", t + "-compress LZW TIFF:{out}"),
            v("rgb-lzw-predictor", "rgb", t + "-compress LZW -define tiff:predictor=2 TIFF:{out}"),
            v("rgb-zip", "rgb", t + "-compress Zip TIFF:{out}"),
            v("rgb-zip-predictor", "rgb", t + "-compress Zip -define tiff:predictor=2 TIFF:{out}"),
            v("rgb-packbits", "rgb", t + "-compress RLE TIFF:{out}"),
            v("rgb-jpeg", "rgb", t + "-compress JPEG TIFF:{out}", "magick", LOSSY),
            v("rgb-planar", "rgb", t + "-interlace Plane -compress LZW TIFF:{out}"),
            v("rgb-msb", "rgb", t + "-endian MSB -compress None TIFF:{out}"),
            v("rgb-lsb", "rgb", t + "-endian LSB -compress None TIFF:{out}"),
            v("rgb-strip1", "rgb", t + "-define tiff:rows-per-strip=1 -compress LZW TIFF:{out}"),
            v("rgb-tiles16", "rgb", t + "-define tiff:tile-geometry=16x16 -compress Zip TIFF:{out}"),
            v("rgb-tiles48x32", "rgb", t + "-define tiff:tile-geometry=48x32 -compress None TIFF:{out}"),
            v("rgb16-none", "rgb16", t + "-compress None TIFF:{out}"),
            v("rgb16-msb-planar", "rgb16", t + "-endian MSB -interlace Plane -compress None TIFF:{out}"),
            v("rgb16-zip-predictor", "rgb16", t + "-compress Zip -define tiff:predictor=2 TIFF:{out}"),
            v("rgba", "rgb", with_alpha + "-compress LZW TIFF:{out}"),
            v("grey8", "grey", t + "-compress LZW TIFF:{out}"),
            v("grey16-msb", "grey16", t + "-endian MSB -compress None TIFF:{out}"),
            v("grey4", "grey4", t + "-depth 4 -compress None TIFF:{out}"),
            v("grey2", "grey2", t + "-depth 2 -compress None TIFF:{out}"),
            v("bilevel-none", "bilevel", t + "-compress None TIFF:{out}"),
            v("bilevel-g3", "bilevel", t + "-compress Fax TIFF:{out}"),
            v("bilevel-g4", "bilevel", t + "-compress Group4 TIFF:{out}"),
            v("bilevel-g4-lsb-fill", "bilevel", t + "-compress Group4 -define tiff:fill-order=lsb TIFF:{out}"),
            v("pal256", "pal256", t + "+dither -colors 256 -compress LZW TIFF:{out}"),
            v("pal16", "pal16", t + "+dither -colors 16 -compress None TIFF:{out}"),
            # CMYK as ImageMagick turns it into RGB: GraphicsMagick's PNM of it is the inks as they are.
            v("cmyk", "rgb", t + "-colorspace CMYK -compress LZW TIFF:{out}", "magick"),
            v("cmyk16", "rgb16", t + "-colorspace CMYK -compress None TIFF:{out}", "magick"),
            v("cmyk-alpha8", "rgb", with_alpha + "-depth 8 -colorspace CMYK -compress LZW TIFF:{out}", "magick"),
            v("cmyk-alpha16", "rgb16", with_alpha + "-depth 16 -colorspace CMYK -compress None TIFF:{out}", "magick"),
            v("orientation-5", "rgb", t + "-orient LeftTop -compress None TIFF:{out}", "decode"),
            v("orientation-6", "rgb", t + "-orient RightTop -compress None TIFF:{out}", "decode"),
            v("orientation-3", "rgb", t + "-orient BottomRight -compress None TIFF:{out}", "decode"),
        ]
        if gm:
            rows += [
                v("rgb12", "rgb16", t + "-define tiff:bits-per-sample=12 -compress None TIFF:{out}", "decode"),
                # ImageMagick writes CMYK in one plane whatever it is asked.
                v("cmyk-alpha16-planar", "rgb16", with_alpha + "-depth 16 -colorspace CMYK -interlace Plane -compress Zip TIFF:{out}", "magick"),
                v("rgb-float", "rgb", t + "-define tiff:sample-format=ieeefp -define tiff:bits-per-sample=32 -compress None TIFF:{out}"),
            ]
        else:
            rows += [
                v("rgb-float", "rgb", t + "-define quantum:format=floating-point -depth 32 -compress Zip TIFF:{out}"),
                v("grey-float-predictor", "grey", t + "-define quantum:format=floating-point -depth 32 -compress Zip -define tiff:predictor=3 TIFF:{out}"),
            ]
        return rows
    if fmt == "jpeg":
        j = c + "{src} "
        rows = [
            v("q90", "rgb", j + "-quality 90 JPEG:{out}"),
            v("q100-444", "rgb", j + "-quality 100 -sampling-factor 1x1 JPEG:{out}"),
            v("q75-420", "rgb", j + "-quality 75 -sampling-factor 2x2 JPEG:{out}"),
            v("422", "rgb", j + "-sampling-factor 2x1 JPEG:{out}"),
            v("440", "rgb", j + "-sampling-factor 1x2 JPEG:{out}"),
            v("411", "rgb", j + "-sampling-factor 4x1 JPEG:{out}"),
            v("progressive", "rgb", j + "-interlace Plane JPEG:{out}"),
            v("grey", "grey", j + "JPEG:{out}"),
            v("grey-progressive", "grey", j + "-interlace Plane JPEG:{out}"),
            v("cmyk", "rgb", j + "-colorspace CMYK JPEG:{out}"),
        ]
        if not gm:
            rows += [
                v("arithmetic", "rgb", j + "-define jpeg:arithmetic-coding=true JPEG:{out}"),
                v("optimized", "rgb", j + "-define jpeg:optimize-coding=true JPEG:{out}"),
            ]
        return [(n, s, cmd, "magick", LOSSY) for n, s, cmd, _, _ in rows]
    if fmt == "pict":
        return [
            v("rgb", "rgb", c + "{src} PICT:{out}"),
            v("pal256", "pal256", c + "{src} +dither -colors 256 PICT:{out}"),
            v("photo-pal256", "rgb216", c + "{src} +dither -colors 256 PICT:{out}"),
            v("pal16", "pal16", c + "{src} +dither -colors 16 PICT:{out}"),
            v("pal2", "pal2", c + "{src} +dither -colors 2 PICT:{out}"),
            v("grey", "grey", c + "{src} PICT:{out}"),
        ]
    return []


def netpbm(fmt):
    if fmt == "bmp":
        return [
            v("rgb24-windows", "rgb", "ppmtobmp -windows {src} > {out}"),
            v("rgb24-os2", "rgb", "ppmtobmp -os2 {src} > {out}"),
            v("pal256-windows", "pal256", "ppmtobmp -windows {src} > {out}"),
            v("pal256-os2", "pal256", "ppmtobmp -os2 {src} > {out}"),
            v("pal16-windows", "pal16", "ppmtobmp -windows -bpp=4 {src} > {out}"),
            v("pal16-os2", "pal16", "ppmtobmp -os2 -bpp=4 {src} > {out}"),
            v("pal2-windows", "pal2", "ppmtobmp -windows -bpp=1 {src} > {out}"),
            v("bilevel-windows", "bilevel", "ppmtobmp -windows {src} > {out}"),
            v("grey-windows", "grey", "ppmtobmp -windows {src} > {out}"),
            v("pal256-as-rgb24", "pal256", "ppmtobmp -windows -bpp=24 {src} > {out}"),
        ]
    if fmt == "png":
        return [
            v("rgb8", "rgb", "pnmtopng -force {src} > {out}"),
            v("rgb8-smallest", "rgb", "pnmtopng {src} > {out}"),
            v("rgb16", "rgb16", "pnmtopng {src} > {out}"),
            v("rgb8-interlaced", "rgb", "pnmtopng -force -interlace {src} > {out}"),
            v("rgba8", "rgb", "pnmtopng -force -alpha={alpha} {src} > {out}"),
            v("grey8", "grey", "pnmtopng {src} > {out}"),
            v("grey16", "grey16", "pnmtopng {src} > {out}"),
            v("grey4", "grey4", "pamdepth 15 {src} | pnmtopng > {out}"),
            v("grey2", "grey2", "pamdepth 3 {src} | pnmtopng > {out}"),
            v("grey1", "bilevel", "pnmtopng {src} > {out}"),
            v("grey-alpha", "grey", "pnmtopng -alpha={alpha} {src} > {out}"),
            v("pal256", "pal256", "pnmtopng {src} > {out}"),
            v("pal16", "pal16", "pnmtopng {src} > {out}"),
            v("pal4-interlaced", "pal4", "pnmtopng -interlace {src} > {out}"),
            v("pal2", "pal2", "pnmtopng {src} > {out}"),
            v("pal16-trns", "pal16", "pnmtopng -transparent={first} {src} > {out}"),
            v("rgb-trns", "rgb", "pnmtopng -force -transparent={first} {src} > {out}"),
        ]
    if fmt == "tiff":
        p = "pamtotiff "
        return [
            v("rgb-none", "rgb", p + "-none {src} > {out}"),
            v("rgb-packbits", "rgb", p + "-packbits {src} > {out}"),
            v("rgb-lzw", "rgb", p + "-lzw {src} > {out}"),
            v("rgb-lzw-predictor", "rgb", p + "-lzw -predictor=2 {src} > {out}"),
            v("rgb-flate", "rgb", p + "-flate {src} > {out}"),
            v("rgb-adobeflate-predictor", "rgb", p + "-adobeflate -predictor=2 {src} > {out}"),
            v("rgb-strip1", "rgb", p + "-lzw -rowsperstrip=1 {src} > {out}"),
            v("rgb16", "rgb16", p + "-none {src} > {out}"),
            v("rgb16-lzw-predictor", "rgb16", p + "-lzw -predictor=2 {src} > {out}"),
            v("grey8", "grey", p + "-minisblack {src} > {out}"),
            v("grey8-miniswhite", "grey", p + "-miniswhite {src} > {out}"),
            v("grey16", "grey16", p + "-none {src} > {out}"),
            v("grey4", "grey4", "pamdepth 15 {src} | " + p + "-minisblack > {out}"),
            v("grey2", "grey2", "pamdepth 3 {src} | " + p + "-minisblack > {out}"),
            v("bilevel", "bilevel", p + "-none {src} > {out}"),
            v("bilevel-miniswhite", "bilevel", p + "-miniswhite {src} > {out}"),
            v("bilevel-g3", "bilevel", p + "-g3 {src} > {out}"),
            v("bilevel-g3-2d-fill", "bilevel", p + "-g3 -2d -fill {src} > {out}"),
            v("bilevel-g4", "bilevel", p + "-g4 {src} > {out}"),
            # Not -g4 -lsb2msb: pamtotiff then writes bits that no libtiff reader makes sense of.
            v("pal256", "pal256", p + "-lzw {src} > {out}"),
            v("pal16-indexbits4", "pal16", p + "-indexbits=4 {src} > {out}"),
            v("pal4-indexbits2", "pal4", p + "-indexbits=2 {src} > {out}"),
            v("pal2-indexbits1", "pal2", p + "-indexbits=1 {src} > {out}"),
            v("pal16-truecolor", "pal16", p + "-truecolor {src} > {out}"),
            v("cmyk", "rgb", "pnmtotiffcmyk {src} > {out}", "decode"),
            v("cmyk-lzw", "rgb", "pnmtotiffcmyk -lzw {src} > {out}", "decode"),
        ]
    if fmt == "jpeg":
        j = "pnmtojpeg "
        rows = [
            v("default", "rgb", j + "{src} > {out}"),
            v("q95", "rgb", j + "-quality=95 {src} > {out}"),
            v("progressive", "rgb", j + "-progressive {src} > {out}"),
            v("arithmetic", "rgb", j + "-arithmetic {src} > {out}"),
            v("optimized-restart", "rgb", j + "-optimize -restart=1 {src} > {out}"),
            v("444", "rgb", j + "-sample=1x1,1x1,1x1 {src} > {out}"),
            v("422", "rgb", j + "-sample=2x1,1x1,1x1 {src} > {out}"),
            v("440", "rgb", j + "-sample=1x2,1x1,1x1 {src} > {out}"),
            v("411", "rgb", j + "-sample=4x1,1x1,1x1 {src} > {out}"),
            v("float-smooth", "rgb", j + "-dct=float -smooth=30 {src} > {out}"),
            v("grey", "grey", j + "{src} > {out}"),
            v("greyscale-of-rgb", "rgb", j + "-greyscale {src} > {out}"),
            v("rgb-components", "rgb", j + "-rgb {src} > {out}"),
        ]
        return [(n, s, cmd, "magick", LOSSY) for n, s, cmd, _, _ in rows]
    if fmt == "pict":
        return [
            v("pal256", "pal256", "ppmtopict {src} > {out}"),
            v("pal16", "pal16", "ppmtopict {src} > {out}"),
            v("pal2", "pal2", "ppmtopict {src} > {out}"),
        ]
    return []


def pillow_command(body):
    return PYTHON + ' -c "from PIL import Image; ' + body + '"'


def pillow(fmt):
    src = "Image.open('{src}')"
    rgba = "Image.open('{src}').convert('RGB'); i.putalpha(Image.open('{alpha}').convert('L'))"
    if fmt == "bmp":
        return [
            v("rgb24", "rgb", pillow_command(src + ".save('{out}')")),
            v("pal256", "pal256", pillow_command(src + ".convert('P', palette=Image.ADAPTIVE, colors=256).save('{out}')")),
            v("pal16", "pal16", pillow_command(src + ".convert('P', palette=Image.ADAPTIVE, colors=16).save('{out}')")),
            v("grey", "grey", pillow_command(src + ".convert('L').save('{out}')")),
            v("bilevel", "bilevel", pillow_command(src + ".convert('1').save('{out}')")),
            v("rgba32", "rgb", pillow_command("i = " + rgba + "; i.save('{out}')")),
        ]
    if fmt == "png":
        return [
            v("rgb8", "rgb", pillow_command(src + ".save('{out}')")),
            v("rgb8-optimized", "rgb", pillow_command(src + ".save('{out}', optimize=True)")),
            v("rgba8", "rgb", pillow_command("i = " + rgba + "; i.save('{out}')")),
            v("grey8", "grey", pillow_command(src + ".save('{out}')")),
            v("grey16", "grey16", pillow_command(src + ".save('{out}')")),
            v("grey-alpha", "grey", pillow_command("i = " + src + ".convert('LA'); i.putalpha(Image.open('{alpha}').convert('L')); i.save('{out}')")),
            v("grey1", "bilevel", pillow_command(src + ".save('{out}')")),
            v("pal256", "pal256", pillow_command(src + ".convert('P', palette=Image.ADAPTIVE, colors=256).save('{out}')")),
            v("pal16-bits4", "pal16", pillow_command(src + ".convert('P', palette=Image.ADAPTIVE, colors=16).save('{out}', bits=4)")),
            v("pal4-bits2", "pal4", pillow_command(src + ".convert('P', palette=Image.ADAPTIVE, colors=4).save('{out}', bits=2)")),
            v("pal2-bits1", "pal2", pillow_command(src + ".convert('P', palette=Image.ADAPTIVE, colors=2).save('{out}', bits=1)")),
            v("pal16-trns", "pal16", pillow_command(src + ".convert('P', palette=Image.ADAPTIVE, colors=16).save('{out}', transparency=0)")),
            v("rgb-trns", "pal16", pillow_command("i = " + src + "; i.save('{out}', transparency=i.getpixel((0, 0)))")),
            v("grey-trns", "grey", pillow_command("i = " + src + "; i.save('{out}', transparency=i.getpixel((0, 0)))")),
        ]
    if fmt == "tiff":
        def t(name, source, convert, options):
            return v(name, source, pillow_command(src + convert + ".save('{out}'" + options + ")"))
        return [
            t("rgb-raw", "rgb", "", ""),
            t("rgb-lzw", "rgb", "", ", compression='tiff_lzw'"),
            t("rgb-deflate", "rgb", "", ", compression='tiff_adobe_deflate'"),
            t("rgb-packbits", "rgb", "", ", compression='packbits'"),
            v("rgb-jpeg", "rgb", pillow_command(src + ".save('{out}', compression='jpeg')"), "magick", LOSSY),
            t("grey8", "grey", "", ", compression='tiff_lzw'"),
            # Pillow opens a 16-bit PGM as 32-bit integers: asked for 16 bits, it writes them.
            t("grey16", "grey16", ".convert('I;16')", ""),
            t("grey16-big-endian", "grey16", ".convert('I;16B')", ""),
            t("bilevel-raw", "bilevel", "", ""),
            t("bilevel-g3", "bilevel", "", ", compression='group3'"),
            t("bilevel-g4", "bilevel", "", ", compression='group4'"),
            t("pal256", "pal256", ".convert('P', palette=Image.ADAPTIVE, colors=256)", ""),
            t("pal16", "pal16", ".convert('P', palette=Image.ADAPTIVE, colors=16)", ", compression='packbits'"),
            v("rgba", "rgb", pillow_command("i = " + rgba + "; i.save('{out}', compression='tiff_lzw')")),
            t("cmyk", "rgb", ".convert('CMYK')", ""),
            t("cmyk-lzw", "rgb", ".convert('CMYK')", ", compression='tiff_lzw'"),
            t("grey-float", "grey", ".convert('F').point(lambda x: x / 255)", ""),
        ]
    if fmt == "jpeg":
        def j(name, source, convert, options):
            return v(name, source, pillow_command(src + convert + ".save('{out}'" + options + ")"), "magick", LOSSY)
        rows = [
            j("q90-444", "rgb", "", ", quality=90, subsampling=0"),
            j("q90-422", "rgb", "", ", quality=90, subsampling=1"),
            j("q75-420", "rgb", "", ", quality=75, subsampling=2"),
            j("progressive", "rgb", "", ", progressive=True"),
            j("optimized", "rgb", "", ", optimize=True"),
            j("grey", "grey", "", ""),
            j("cmyk", "rgb", ".convert('CMYK')", ""),
        ]
        for orientation in range(2, 9):
            rows.append(v("exif-orientation-%d" % orientation, "rgb", pillow_command(
                "e = Image.Exif(); e[274] = %d; " % orientation + src + ".save('{out}', quality=95, exif=e)"),
                "magick", LOSSY))
        return rows
    return []


def vips_save(options=""):
    """vips writes the file its name asks for, with the saver's options in brackets."""
    return "vips copy {src} '{out}%s'" % ("[%s]" % options if options else "")


def vips_join(second, options=""):
    return "vips bandjoin '{src} {%s}' '{out}%s'" % (second, "[%s]" % options if options else "")


def vips(fmt):
    if fmt == "png":
        return [
            v("rgb8", "rgb", vips_save()),
            v("rgb8-interlaced", "rgb", vips_save("interlace")),
            v("rgb16", "rgb16", vips_save()),
            v("rgb16-interlaced", "rgb16", vips_save("interlace")),
            v("rgba8", "rgb", vips_join("alpha")),
            v("grey8", "grey", vips_save()),
            v("grey16", "grey16", vips_save()),
            v("grey4", "grey4", vips_save("bitdepth=4")),
            v("grey2", "grey2", vips_save("bitdepth=2")),
            v("grey1", "bilevel", vips_save("bitdepth=1")),
            v("grey-alpha", "grey", vips_join("alpha")),
            v("palette", "rgb", vips_save("palette"), "decode"),
            v("palette-4bit", "pal16", vips_save("palette,bitdepth=4"), "decode"),
        ]
    if fmt == "tiff":
        return [
            v("rgb-none", "rgb", vips_save()),
            v("rgb-lzw", "rgb", vips_save("compression=lzw")),
            v("rgb-lzw-predictor", "rgb", vips_save("compression=lzw,predictor=horizontal")),
            v("rgb-deflate", "rgb", vips_save("compression=deflate,predictor=none")),
            v("rgb-deflate-predictor", "rgb", vips_save("compression=deflate,predictor=horizontal")),
            v("rgb-packbits", "rgb", vips_save("compression=packbits")),
            v("rgb-jpeg", "rgb", vips_save("compression=jpeg"), "magick", LOSSY),
            v("rgb-tiles16", "rgb", vips_save("tile,tile-width=16,tile-height=16,compression=deflate")),
            v("rgb-tiles32x48", "rgb", vips_save("tile,tile-width=32,tile-height=48")),
            v("rgb-pyramid", "rgb", vips_save("tile,pyramid,compression=lzw")),
            v("rgb-bigtiff", "rgb", vips_save("bigtiff")),
            v("rgb16", "rgb16", vips_save()),
            v("rgb16-deflate-predictor", "rgb16", vips_save("compression=deflate,predictor=horizontal")),
            v("rgba", "rgb", vips_join("alpha", "compression=lzw")),
            v("grey8", "grey", vips_save("compression=lzw")),
            v("grey16", "grey16", vips_save()),
            # vips rounds to 4 bits its own way: ImageMagick says what the file holds.
            v("grey4", "grey4", vips_save("bitdepth=4"), "magick"),
            v("grey2", "grey2", vips_save("bitdepth=2")),
            v("bilevel", "bilevel", vips_save("bitdepth=1")),
            v("bilevel-ccittfax4", "bilevel", vips_save("bitdepth=1,compression=ccittfax4")),
            v("bilevel-miniswhite", "bilevel", vips_save("bitdepth=1,miniswhite")),
            v("grey-float", "grey", "vips linear {src} '{out}' 0.00392156862745098 0"),
            v("rgb-float-predictor", "rgb",
              "vips linear {src} '{out}[compression=deflate,predictor=float]' 0.00392156862745098 0"),
            v("cmyk", "rgb", "vips bandjoin '{src} {mask}' t_{out}.v && vips copy t_{out}.v '{out}' --interpretation cmyk",
              "magick"),
        ]
    if fmt == "jpeg":
        rows = [
            v("default", "rgb", vips_save()),
            v("q95", "rgb", vips_save("Q=95")),
            v("444", "rgb", vips_save("subsample-mode=off")),
            v("420", "rgb", vips_save("subsample-mode=on")),
            v("progressive", "rgb", vips_save("interlace")),
            v("optimized-restart", "rgb", vips_save("optimize-coding,restart-interval=1")),
            v("grey", "grey", vips_save()),
        ]
        return [(n, so, cmd, "magick", LOSSY) for n, so, cmd, _, _ in rows]
    return []


class Libvips:
    """libvips in this process. The vips command spends a third of a second loading its
    libraries and modules before each small picture, so its commands run as the calls they make:
    copy, bandjoin and linear, then a save by the name in brackets."""

    INTERPRETATION_CMYK = 15

    def __init__(self):
        import ctypes
        self.ctypes = ctypes
        os.environ["VIPS_CONCURRENCY"] = "1"
        self.lib = ctypes.CDLL("libvips.so.42")
        self.lib.vips_image_new_from_file.restype = ctypes.c_void_p
        self.lib.vips_error_buffer.restype = ctypes.c_char_p
        if self.lib.vips_init(b"make_interop_files") != 0:
            raise RuntimeError("vips_init failed")

    def load(self, name):
        image = self.lib.vips_image_new_from_file(name.encode(), None)
        if not image:
            self.check(1)
        return self.ctypes.c_void_p(image)

    def check(self, status):
        if status != 0:
            message = self.lib.vips_error_buffer().decode()
            self.lib.vips_error_clear()
            raise RuntimeError(message)

    def run(self, command):
        c = self.ctypes
        words = shlex.split(command)
        out = c.c_void_p()
        if words[1] == "copy":
            image = self.load(words[2])
        elif words[1] == "bandjoin":
            first, second = words[2].split()
            self.check(self.lib.vips_bandjoin2(self.load(first), self.load(second), c.byref(out), None))
            image = out
        elif words[1] == "linear":
            scale, offset = float(words[4]), float(words[5])
            self.check(self.lib.vips_linear1(self.load(words[2]), c.byref(out), c.c_double(scale),
                                             c.c_double(offset), None))
            image = out
        else:
            raise ValueError(command)
        target = words[3]
        if "--interpretation" in words:
            # The band joined, then called CMYK, as the command's second vips does through a file.
            tagged = c.c_void_p()
            self.check(self.lib.vips_copy(image, c.byref(tagged), b"interpretation",
                                          c.c_int(self.INTERPRETATION_CMYK), None))
            image, target = tagged, words[-3]
        self.check(self.lib.vips_image_write_to_file(image, target.encode(), None))


def libtiff(fmt):
    if fmt != "tiff":
        return []
    p = "ppm2tiff "
    cp = "ppm2tiff -c none {src} t_{out} && tiffcp "
    tail = " t_{out} {out}"
    cmyk_alpha = "convert {src} {alpha} -alpha off -compose CopyOpacity -composite -colorspace CMYK "
    return [
        v("ppm2tiff-packbits", "rgb", p + "{src} {out}"),
        v("ppm2tiff-lzw-predictor", "rgb", p + "-c lzw:2 {src} {out}"),
        v("ppm2tiff-zip", "rgb", p + "-c zip {src} {out}"),
        v("ppm2tiff-jpeg", "rgb", p + "-c jpeg {src} {out}", "magick", LOSSY),
        v("ppm2tiff-jpeg-rgb", "rgb", p + "-c jpeg:90:r {src} {out}", "magick", LOSSY),
        v("ppm2tiff-strip1", "rgb", p + "-c none -r 1 {src} {out}"),
        v("ppm2tiff-grey", "grey", p + "-c lzw {src} {out}"),
        v("ppm2tiff-bilevel", "bilevel", p + "-c none {src} {out}"),
        v("ppm2tiff-bilevel-g3", "bilevel", p + "-c g3 {src} {out}"),
        v("ppm2tiff-bilevel-g4", "bilevel", p + "-c g4 {src} {out}"),
        v("tiffcp-zip-predictor", "rgb", cp + "-c zip:2" + tail),
        v("tiffcp-lzw-predictor-planar", "rgb", cp + "-c lzw:2 -p separate" + tail),
        v("tiffcp-big-endian", "rgb16", cp + "-B" + tail),
        v("tiffcp-big-endian-lzw-predictor", "rgb16", cp + "-B -c lzw:2" + tail),
        v("tiffcp-little-endian-zip-predictor", "rgb16", cp + "-L -c zip:2" + tail),
        v("tiffcp-tiles16", "rgb", cp + "-t -w 16 -l 16 -c packbits" + tail),
        v("tiffcp-tiles48x32-planar", "rgb", cp + "-t -w 48 -l 32 -p separate" + tail),
        v("tiffcp-strip1", "rgb", cp + "-r 1 -c zip" + tail),
        v("tiffcp-bigtiff", "rgb", cp + "-8 -c lzw" + tail),
        v("tiffcp-zstd-predictor", "rgb", cp + "-c zstd:p2" + tail),
        v("tiffcp-lzma", "rgb", cp + "-c lzma" + tail),
        v("tiffcp-jpeg-ycbcr", "rgb", cp + "-c jpeg:r" + tail, "magick", LOSSY),
        v("tiffcp-grey16-big-endian", "grey16", cp + "-B -c zip:2" + tail),
        v("tiffcp-bilevel-g3-2d-fill", "bilevel", cp + "-c g3:2d:fill" + tail),
        v("tiffcp-bilevel-g4-lsb2msb", "bilevel", cp + "-c g4 -f lsb2msb" + tail),
        v("tiffcp-bilevel-lsb2msb", "bilevel", cp + "-f lsb2msb" + tail),
        # libtiff's tools write no CMYK of their own: ImageMagick's, its planes separated by tiffcp
        # (which separates 8-bit samples only).
        v("tiffcp-cmyk-alpha-planar", "rgb", cmyk_alpha + "TIFF:t_{out} && tiffcp -p separate -c zip" + tail, "magick"),
        # libtiff has no decoder to PNM: ImageMagick says what these store.
        v("tiff2bw", "rgb", "ppm2tiff -c none {src} t_{out} && tiff2bw t_{out} {out}", "magick"),
        v("tiffmedian", "rgb", "ppm2tiff -c none {src} t_{out} && tiffmedian t_{out} {out}", "magick"),
        v("tiffdither", "grey", "ppm2tiff -c none {src} t_{out} && tiffdither t_{out} {out}", "magick"),
    ]


def libjpeg(fmt):
    if fmt != "jpeg":
        return []
    b = "cjpeg -quality 85 {src} > t_{out} && jpegtran "
    rows = [
        v("cjpeg-default", "rgb", "cjpeg {src} > {out}"),
        v("cjpeg-q95", "rgb", "cjpeg -quality 95 {src} > {out}"),
        v("cjpeg-grey", "grey", "cjpeg {src} > {out}"),
        v("cjpeg-grayscale-of-rgb", "rgb", "cjpeg -grayscale {src} > {out}"),
        v("cjpeg-rgb", "rgb", "cjpeg -rgb {src} > {out}"),
        v("cjpeg-444", "rgb", "cjpeg -sample 1x1 {src} > {out}"),
        v("cjpeg-422", "rgb", "cjpeg -sample 2x1 {src} > {out}"),
        v("cjpeg-440", "rgb", "cjpeg -sample 1x2 {src} > {out}"),
        v("cjpeg-411", "rgb", "cjpeg -sample 4x1 {src} > {out}"),
        v("cjpeg-progressive", "rgb", "cjpeg -progressive {src} > {out}"),
        v("cjpeg-arithmetic", "rgb", "cjpeg -arithmetic {src} > {out}"),
        v("cjpeg-progressive-arithmetic", "rgb", "cjpeg -progressive -arithmetic {src} > {out}"),
        v("cjpeg-optimize-restart", "rgb", "cjpeg -optimize -restart 1 {src} > {out}"),
        v("cjpeg-float-smooth", "rgb", "cjpeg -dct float -smooth 40 {src} > {out}"),
        v("jpegtran-progressive", "rgb", b + "-progressive t_{out} > {out}"),
        v("jpegtran-arithmetic", "rgb", b + "-arithmetic t_{out} > {out}"),
        v("jpegtran-optimize-restart", "rgb", b + "-optimize -restart 2 t_{out} > {out}"),
        v("jpegtran-grayscale", "rgb", b + "-grayscale t_{out} > {out}"),
        v("jpegtran-rotate90", "rgb", b + "-rotate 90 t_{out} > {out}"),
        v("jpegtran-transpose-trim", "rgb", b + "-transpose -trim t_{out} > {out}"),
    ]
    return [(n, s, cmd, "magick", LOSSY) for n, s, cmd, _, _ in rows]


# ----------------------------------------------------------------------------------------------
# Writers: the programs each needs, its variants, and how it decodes its own files.

# Both Magicks write a PNM at the depth of the file they read (15 levels for a 4-bit palette,
# whatever its colours): the reference is written at 16 bits, which rounds to the 8 we read.
def magick_decode(out, ref):
    return "convert %s[0] -auto-orient -alpha off -depth 16 ppm:%s" % (out, ref)


NETPBM_DECODERS = {"bmp": "bmptopnm", "png": "pngtopam", "tiff": "tifftopnm", "pict": "picttoppm"}

WRITERS = {
    "imagemagick": (["convert"], lambda fmt: im_like("convert", fmt), magick_decode),
    "graphicsmagick": (["gm"], lambda fmt: im_like("gm convert", fmt),
                       lambda out, ref: "gm convert %s[0] -auto-orient +matte -depth 16 ppm:%s" % (out, ref)),
    "netpbm": (["pnmtopng", "ppmtobmp", "pamtotiff", "pnmtojpeg", "ppmtopict", "pamdepth"], netpbm, None),
    "pillow": ([PYTHON], pillow, None),
    "vips": (["vips"], vips, lambda out, ref: "vips copy %s %s" % (out, ref)),
    "libtiff": (["ppm2tiff", "tiffcp", "tiff2bw", "tiffmedian", "tiffdither"], libtiff, None),
    "libjpeg-turbo": (["cjpeg", "jpegtran"], libjpeg, None),
}

EXTENSIONS = {"bmp": "bmp", "png": "png", "tiff": "tif", "jpeg": "jpg", "pict": "pct"}


def missing_programs(writer):
    programs, _, _ = WRITERS[writer]
    missing = [p for p in programs if shutil.which(p) is None]
    if writer == "pillow" and not missing:
        if subprocess.run([PYTHON, "-c", "import PIL"], capture_output=True).returncode != 0:
            missing.append("python3-pil")
    return missing


# The writers run side by side; their own threads would only fight over the same cores.
ONE_THREAD = dict(os.environ, MAGICK_THREAD_LIMIT="1", OMP_NUM_THREADS="1", VIPS_CONCURRENCY="1")

# Starting ImageMagick or GraphicsMagick costs more than the small pictures do, so their commands
# run several to a process: ImageMagick's in parentheses that keep each command's settings to
# itself, GraphicsMagick's through its batch mode. Each row's own command writes the same file.
BATCH = 12


def magick_batch(commands):
    groups = []
    for command in commands:
        arguments = command[len("convert "):].rsplit(" ", 1)
        groups.append("'(' %s -write %s +delete ')'" % tuple(arguments))
    return "convert -respect-parentheses %s xc:black null:" % " ".join(groups)


def process_commands(commands, folder):
    """Shell commands that do what the given commands do, in fewer processes."""
    magick = [c for c in commands if c.startswith("convert ") and ">" not in c and "&&" not in c]
    gm = [c for c in commands if c.startswith("gm ") and ">" not in c and "&&" not in c]
    alone = [c for c in commands if c not in magick and c not in gm]
    batched = []
    for i in range(0, len(magick), BATCH):
        batched.append(magick_batch(magick[i:i + BATCH]))
    for i in range(0, len(gm), BATCH):
        script = "gm_batch_%d.txt" % i
        with open(os.path.join(folder, script), "w") as f:
            f.write("".join(c[len("gm "):] + "\n" for c in gm[i:i + BATCH]))
        batched.append("gm batch -stop-on-error on " + script)
    return batched + alone


LIBVIPS = []
LIBVIPS_START = threading.Lock()


def run(command, folder):
    """Runs one command in the folder, which is this process's working folder too."""
    try:
        if command.startswith("vips "):
            with LIBVIPS_START:
                if not LIBVIPS:
                    LIBVIPS.append(Libvips())
            LIBVIPS[0].run(command)
            return 0, ""
        if command.startswith(PYTHON + ' -c "'):
            # Pillow runs in this very interpreter: the same code without a process of its own.
            exec(command[len(PYTHON + ' -c "'):-1], {})
            return 0, ""
    except Exception as error:  # the writer's refusal, reported like a failed command's
        return 1, repr(error)
    result = subprocess.run(command, shell=True, cwd=folder, capture_output=True, text=True, env=ONE_THREAD)
    return result.returncode, result.stderr


def run_all(commands, folder):
    """Runs the commands side by side; the failures' messages."""
    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 4) as pool:
        results = pool.map(lambda c: (c,) + run(c, folder), commands)
        return ["%s failed (%d): %s" % (c, status, errors.strip()) for c, status, errors in results if status]


def main():
    if len(sys.argv) != 4 or sys.argv[1] not in WRITERS or sys.argv[2] not in EXTENSIONS:
        sys.stderr.write("usage: make_interop_files.py {%s} {%s} FOLDER\n"
                         % ("|".join(WRITERS), "|".join(EXTENSIONS)))
        return 2
    writer, fmt, folder = sys.argv[1], sys.argv[2], os.path.abspath(sys.argv[3])
    missing = missing_programs(writer)
    decodes = any(row[3] == "decode" for row in WRITERS[writer][1](fmt))
    if writer == "netpbm" and decodes and shutil.which(NETPBM_DECODERS[fmt]) is None:
        missing.append(NETPBM_DECODERS[fmt])
    # Lossy pictures, and those no writer's tool decodes, are judged by ImageMagick's decode.
    if shutil.which("convert") is None:
        missing.append("convert")
    if missing:
        print(" ".join(missing))
        return 77
    _, variants, decode = WRITERS[writer]
    if writer == "netpbm" and fmt in NETPBM_DECODERS:
        decode = lambda out, ref: "%s %s > %s" % (NETPBM_DECODERS[fmt], out, ref)
    os.makedirs(folder, exist_ok=True)
    os.chdir(folder)

    rows = []
    sources = set()
    for name, source, command, reference, tolerance in variants(fmt):
        for width, height in SIZES_OF.get((writer, fmt), SIZES):
            out = "%s_%dx%d.%s" % (name, width, height, EXTENSIONS[fmt])
            names = {"src": source_name(source, width, height),
                     "alpha": source_name("alpha", width, height),
                     "mask": source_name("mask", width, height)}
            sources.add((source, width, height))
            if "{alpha}" in command:
                sources.add(("alpha", width, height))
            if "{mask}" in command:
                sources.add(("mask", width, height))
            first = first_colour(source, width, height) or (0, 0, 0)
            written = command.format(out=out, first="rgb:%02x/%02x/%02x" % first,
                                     first_hex="#%02x%02x%02x" % first, **names)
            if reference == "source":
                ref, make_ref = names["src"], None
            else:
                ref = "ref_" + out + ".ppm"
                make_ref = (magick_decode if reference == "magick" else decode)(out, ref)
            rows.append((name, out, ref, tolerance, written, make_ref))

    for kind, width, height in sorted(sources):
        make_source(kind, width, height, os.path.join(folder, source_name(kind, width, height)))

    for commands in ([r[4] for r in rows], [r[5] for r in rows if r[5]]):
        failures = run_all(process_commands(commands, folder), folder)
        if failures:
            sys.stderr.write("\n".join(failures) + "\n")
            return 1
    with open(os.path.join(folder, "manifest.tsv"), "w") as manifest:
        for name, out, ref, tolerance, written, _ in rows:
            manifest.write("\t".join((name, out, ref, tolerance, written)) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
