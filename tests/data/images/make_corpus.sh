#!/usr/bin/env bash
# Writes the image files the reader tests open, each made by another program
# than ours (ImageMagick, netpbm, libtiff's and libjpeg's tools, exiftool,
# Inkscape), and next to each the writer's own decode of it as raw 8-bit RGBA
# rows, top-down (<file>.rgba), which the tests compare our pixels with.
# Run from anywhere; needs imagemagick netpbm libtiff-tools
# libjpeg-turbo-progs libimage-exiftool-perl inkscape (Debian packages). The
# files are committed, so the tests themselves need none of these.
set -euo pipefail
cd "$(dirname "$0")"
IM=/usr/bin/convert # the real ImageMagick, not a wrapper earlier on PATH
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# 24 x 16, not symmetric, so flips and turns show; few colours, so palette
# formats hold it exactly.
$IM -size 24x16 xc:white \
    -fill '#e02010' -draw 'rectangle 0,0 11,7' \
    -fill '#2060c0' -draw 'rectangle 12,0 23,7' \
    -fill '#30a050' -draw 'rectangle 0,8 11,15' \
    -fill '#e0c020' -draw 'rectangle 15,10 21,13' \
    -fill black -draw 'point 0,0' \
    -depth 8 -type TrueColor "$work/base.ppm"
# The same with alpha: clear, half and opaque bands.
$IM "$work/base.ppm" \( -size 24x16 xc:white -fill 'gray(50%)' -draw 'rectangle 0,0 7,15' \
    -fill black -draw 'rectangle 8,0 11,15' \) -alpha off -compose copy_opacity -composite \
    -depth 8 "$work/alpha.png"
# A smooth picture for the lossy coders.
$IM -size 24x16 gradient:'#ff4000-#0040ff' -depth 8 "$work/smooth.ppm"

# The writer's decode as raw RGBA. ImageMagick is the reference for the
# files it writes, netpbm's readers for netpbm's, and so on.
im_ref() { $IM "$1[0]" -auto-orient -depth 8 "rgba:$1.rgba"; }
pnm_ref() { $2 "$1" >"$work/ref.pnm" && $IM "$work/ref.pnm" -depth 8 "rgba:$1.rgba"; }
pam_ref() { $2 "$1" >"$work/ref.pam" && $IM "$work/ref.pam" -depth 8 "rgba:$1.rgba"; }

# ---- BMP
$IM "$work/base.ppm" BMP3:bmp24_im.bmp && im_ref bmp24_im.bmp
ppmtobmp -bpp=24 "$work/base.ppm" >bmp24_netpbm.bmp 2>/dev/null && pnm_ref bmp24_netpbm.bmp bmptopnm
ppmtobmp -bpp=4 "$work/base.ppm" >bmp4_netpbm.bmp 2>/dev/null && pnm_ref bmp4_netpbm.bmp bmptopnm
ppmtobmp -bpp=8 "$work/base.ppm" >bmp8_netpbm.bmp 2>/dev/null && pnm_ref bmp8_netpbm.bmp bmptopnm
ppmtobmp -os2 "$work/base.ppm" >bmp_os2_netpbm.bmp 2>/dev/null && pnm_ref bmp_os2_netpbm.bmp bmptopnm
$IM "$work/base.ppm" BMP2:bmp_os2_im.bmp && im_ref bmp_os2_im.bmp
$IM "$work/base.ppm" -type Palette -compress RLE BMP3:bmp8_rle_im.bmp && im_ref bmp8_rle_im.bmp
$IM "$work/base.ppm" -define bmp:subtype=RGB565 bmp16_565_im.bmp && im_ref bmp16_565_im.bmp
$IM "$work/base.ppm" -define bmp:subtype=RGB555 bmp16_555_im.bmp && im_ref bmp16_555_im.bmp
$IM "$work/alpha.png" BMP:bmp32_alpha_im.bmp && im_ref bmp32_alpha_im.bmp
# 32 bits with the fourth byte zero, as Windows' own bitmap writer stores
# them: netpbm's 24-bit rows widened; netpbm's reader is the reference.
python3 - "$work/base.ppm" <<'PY'
import struct, sys
src = open('bmp24_netpbm.bmp', 'rb').read()
off = struct.unpack('<I', src[10:14])[0]
w, h = struct.unpack('<ii', src[18:26])
row24 = (w * 3 + 3) // 4 * 4
rows = b''.join(b''.join(src[off + y * row24 + 3 * x: off + y * row24 + 3 * x + 3] + b'\0' for x in range(w))
                for y in range(h))
head = b'BM' + struct.pack('<IHHI', 54 + len(rows), 0, 0, 54)
info = struct.pack('<IiiHHIIiiII', 40, w, h, 1, 32, 0, len(rows), 2835, 2835, 0, 0)
open('bmp32_zero_alpha.bmp', 'wb').write(head + info + rows)
PY
pnm_ref bmp32_zero_alpha.bmp bmptopnm

# ---- TGA
$IM "$work/base.ppm" -compress none tga24_im.tga && im_ref tga24_im.tga
$IM "$work/alpha.png" -compress RLE tga32_rle_im.tga && im_ref tga32_rle_im.tga
$IM "$work/alpha.png" -compress none tga32_im.tga && im_ref tga32_im.tga
pamtotga -rgb "$work/base.ppm" >tga24_rle_netpbm.tga 2>/dev/null && pnm_ref tga24_rle_netpbm.tga tgatoppm
pamtotga -cmap "$work/base.ppm" >tga8_cmap_netpbm.tga 2>/dev/null && pnm_ref tga8_cmap_netpbm.tga tgatoppm

# ---- PSD
$IM "$work/base.ppm" -depth 8 psd_rgb_im.psd && im_ref psd_rgb_im.psd
# ImageMagick's reader changes the colours of half-transparent pixels of
# its own transparent documents (they do not survive its round trip): the
# reference is the picture it was given.
$IM "$work/alpha.png" -depth 8 psd_rgba_im.psd
$IM "$work/alpha.png" -depth 8 -compress none psd_rgba_raw_im.psd
$IM "$work/alpha.png" -depth 8 rgba:psd_rgba_im.psd.rgba
cp psd_rgba_im.psd.rgba psd_rgba_raw_im.psd.rgba
$IM "$work/base.ppm" -depth 8 -colorspace CMYK psd_cmyk_im.psd && im_ref psd_cmyk_im.psd
# ImageMagick cannot read back its own indexed documents (they carry no
# colour count): the reference is the picture it was given, which its
# palette holds exactly.
$IM "$work/base.ppm" -depth 8 -type Palette psd_indexed_im.psd
$IM "$work/base.ppm" -depth 8 rgba:psd_indexed_im.psd.rgba
$IM "$work/base.ppm" -depth 8 -colorspace Gray psd_grey_im.psd && im_ref psd_grey_im.psd
$IM "$work/base.ppm" -depth 16 psd_rgb16_im.psd && im_ref psd_rgb16_im.psd
$IM "$work/base.ppm" -monochrome psd_bitmap_im.psd && im_ref psd_bitmap_im.psd

# ---- PNG (ImageMagick): the picture the scene's image import test opens
$IM "$work/alpha.png" -depth 8 PNG32:png_alpha_im.png && im_ref png_alpha_im.png

# ---- JPEG and GIF (ImageMagick): the pictures the image open commands' tests open
$IM "$work/smooth.ppm" -quality 92 jpeg_im.jpg && im_ref jpeg_im.jpg
$IM "$work/base.ppm" gif_im.gif && im_ref gif_im.gif

# ---- JPEG (libjpeg-turbo's tools; Exif orientation by exiftool)
cjpeg -quality 95 "$work/smooth.ppm" >jpeg_baseline.jpg && pnm_ref jpeg_baseline.jpg djpeg
cjpeg -quality 95 -progressive "$work/smooth.ppm" >jpeg_progressive.jpeg && pnm_ref jpeg_progressive.jpeg djpeg
cjpeg -quality 95 -grayscale "$work/smooth.ppm" >jpeg_grey.jpg && pnm_ref jpeg_grey.jpg djpeg
for o in 3 6 8; do
    cjpeg -quality 95 "$work/base.ppm" >"jpeg_orient$o.jpg"
    exiftool -q -overwrite_original -n -Orientation=$o "jpeg_orient$o.jpg"
    im_ref "jpeg_orient$o.jpg"
done

# ---- TIFF (libtiff's tools)
ppm2tiff -c none "$work/base.ppm" tiff_none.tif && $IM tiff_none.tif -depth 8 rgba:tiff_none.tif.rgba
ppm2tiff -c lzw "$work/base.ppm" tiff_lzw.tiff && $IM tiff_lzw.tiff -depth 8 rgba:tiff_lzw.tiff.rgba
ppm2tiff -c packbits "$work/base.ppm" tiff_packbits.tif && $IM tiff_packbits.tif -depth 8 rgba:tiff_packbits.tif.rgba
tiffcp -c zip tiff_none.tif tiff_zip.tif && $IM tiff_zip.tif -depth 8 rgba:tiff_zip.tif.rgba
$IM "$work/base.ppm" -type Palette tiff_palette_im.tif && im_ref tiff_palette_im.tif
for o in 5 6; do
    cp tiff_none.tif "tiff_orient$o.tif"
    tiffset -s 274 $o "tiff_orient$o.tif"
    im_ref "tiff_orient$o.tif"
done

# ---- GIF, PNG, PCX, ICO, WBMP (netpbm)
ppmtogif -transparent='#2060c0' "$work/base.ppm" >gif_netpbm.gif 2>/dev/null
giftopnm -alphaout="$work/gif_alpha.pgm" gif_netpbm.gif >"$work/gif.ppm"
$IM "$work/gif.ppm" "$work/gif_alpha.pgm" -alpha off -compose copy_opacity -composite -depth 8 rgba:gif_netpbm.gif.rgba
pngtopam -alphapam "$work/alpha.png" >"$work/alpha.pam"
pamtopng "$work/alpha.pam" >png_alpha_netpbm.png && pam_ref png_alpha_netpbm.png "pngtopam -alphapam"
ppmtopcx -8bit "$work/base.ppm" >pcx8_netpbm.pcx 2>/dev/null && pnm_ref pcx8_netpbm.pcx pcxtoppm
ppmtopcx -24bit "$work/base.ppm" >pcx24_netpbm.pcx 2>/dev/null && pnm_ref pcx24_netpbm.pcx pcxtoppm
pamtowinicon "$work/alpha.pam" >ico_netpbm.ico && pam_ref ico_netpbm.ico winicontopam
$IM "$work/base.ppm" -threshold 50% pbm:- | pbmtowbmp >wbmp_netpbm.wbmp && pnm_ref wbmp_netpbm.wbmp wbmptopbm

# ---- Metafiles (Inkscape's WMF and EMF export); no pixel reference: the
# tests check the size and where the colours are.
cat >"$work/draw.svg" <<'SVG'
<svg xmlns="http://www.w3.org/2000/svg" width="120" height="80" viewBox="0 0 120 80">
  <rect x="10" y="10" width="50" height="40" fill="#ff0000"/>
  <circle cx="90" cy="40" r="25" fill="#0000ff"/>
  <path d="M10 70 H110" stroke="#009900" stroke-width="4"/>
</svg>
SVG
inkscape "$work/draw.svg" --export-filename=meta_inkscape.wmf >/dev/null 2>&1
inkscape "$work/draw.svg" --export-filename=meta_inkscape.emf >/dev/null 2>&1

# The raw references of pictures that carry no alpha are fine as they are;
# the palette pictures above hold the base picture exactly.
ls -la
