#!/usr/bin/env bash
# Draws the images of the resource archive with ImageMagick. The PNGs are
# committed; run this again after changing a drawing:
#   resources/images/make-images.sh
# Colours: the shell's blue #008EDE and dark blue #004B96, white text, and one
# accent colour per boot entry.
set -euo pipefail
cd "$(dirname "$0")"
command -v convert >/dev/null || { echo "make-images: ImageMagick's convert is missing" >&2; exit 1; }

font=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
bold=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
blue='#008EDE'
dark='#004B96'
# No time stamps or other varying chunks, so that a rerun gives the same bytes.
out() { local file=$1; shift; convert "$@" -strip -define png:exclude-chunks=date,time "PNG32:$file"; }

# The emblem: a white ring around a "K" on transparent ground, drawn at any size.
emblem() { # size ring-colour letter-colour file
  local s=$1 r=$(( $1 / 2 )) w=$(( $1 / 12 > 1 ? $1 / 12 : 1 ))
  out "$4" -size "${s}x${s}" xc:none \
    -fill none -stroke "$2" -strokewidth "$w" -draw "circle $r,$r $r,$(( w ))" \
    -stroke none -fill "$3" -font "$bold" -pointsize $(( s * 6 / 10 )) -gravity center \
    -annotate +0+0 K
}

# Logo column of the boot menu (398x500 beside the 2-pixel separator).
emblem 120 white white /tmp/kv-emblem-$$.png
out bootmenu_logo.png -size 398x500 "gradient:$blue-#0A78C2" \
  /tmp/kv-emblem-$$.png -gravity north -geometry +0+110 -composite \
  -fill white -font "$bold" -pointsize 40 -gravity north -annotate +0+260 Kelvane \
  -font "$font" -pointsize 28 -annotate +0+312 Recovery \
  -fill '#CFE8F8' -pointsize 14 -gravity south -annotate +0+28 'Backup and recovery'
rm -f /tmp/kv-emblem-$$.png

# The vertical line between the logo column and the entries.
out bootmenu_separator.png -size 2x250 "gradient:$blue-white" \
  \( -size 2x250 "gradient:white-$blue" \) -append

# Background of the tile view in the default layout.
out background.png -size 400x500 'gradient:white-#E2EDF7'

# Small icons: the link button, the application's main icon, its logo.
emblem 16 "$blue" "$blue" kelvane_link_16.png
out main16.png -size 16x16 xc:none -fill "$dark" -draw 'roundrectangle 0,0 15,15 3,3' \
  -fill white -font "$bold" -pointsize 12 -gravity center -annotate +0+0 K
emblem 40 "$blue" "$blue" /tmp/kv-emblem-$$.png
out kelvane_logo.png -size 160x40 xc:none /tmp/kv-emblem-$$.png -gravity west -composite \
  -fill "$dark" -font "$bold" -pointsize 22 -gravity west -annotate +46+0 Kelvane
rm -f /tmp/kv-emblem-$$.png

# Boot entry icons, 48x48: a coloured disc with a white symbol.
icon() { # file colour drawing...
  local file=$1 colour=$2; shift 2
  out "$file" -size 48x48 xc:none -fill "$colour" -stroke "$dark" -strokewidth 1 \
    -draw 'circle 24,24 24,2' -stroke none -fill white "$@"
}
# start: a play triangle
icon icon_start_48.png '#2FA84F' -draw 'polygon 18,13 37,24 18,35'
# safe start: a shield with a tick
icon icon_start_safe_48.png '#2E86C1' \
  -draw 'path "M 24,11 L 35,15 L 35,24 Q 35,33 24,38 Q 13,33 13,24 L 13,15 Z"' \
  -fill '#2E86C1' -draw 'polygon 19,24 23,29 30,19 28,17 23,25 21,22'
# original: a turning-back arrow
icon icon_original_48.png '#E67E22' \
  -fill none -stroke white -strokewidth 4 -draw 'arc 13,13 35,35 -60,200' \
  -stroke none -fill white -draw 'polygon 27,9 37,15 27,21'
# continue: a window frame with an arrow into it
icon icon_continue_48.png '#7F8C8D' \
  -draw 'rectangle 13,15 35,33' -fill '#7F8C8D' -draw 'rectangle 15,20 33,31' \
  -fill white -draw 'polygon 19,23 26,23 26,20 31,25.5 26,31 26,28 19,28'

# The warning icon of the operation dialog, 32x32.
out fox_attention_ico_32.png -size 32x32 xc:none -fill '#F5C400' -stroke '#8A6D00' -strokewidth 1 \
  -draw 'polygon 16,2 30,29 2,29' -stroke none -fill black \
  -draw 'rectangle 14.5,10 17.5,21' -draw 'rectangle 14.5,23.5 17.5,26.5'

# The password dialog's pictures: a 320x60 banner and a 32x32 key.
out password_banner.png -size 60x320 "gradient:$blue-$dark" -rotate -90 \
  -fill white -font "$bold" -pointsize 22 -gravity west -annotate +16+0 Kelvane \
  -fill '#CFE8F8' -font "$font" -pointsize 13 -gravity east -annotate +16+0 'Password required'
out password_icon_32.png -size 32x32 xc:none -fill '#F5C400' -stroke '#8A6D00' -strokewidth 1 \
  -draw 'circle 10,16 10,8' -draw 'rectangle 16,14 30,18' -draw 'rectangle 24,18 27,23' \
  -stroke none -fill none -stroke '#8A6D00' -draw 'circle 10,16 10,13'

# Small strips of three states (normal, hot, pressed) stacked downwards:
# the copy button of the error dialog, the knowledge-base button and the
# two details chevrons of the message box.
strip() { # file size drawing...
  local file=$1 s=$2; shift 2
  out /tmp/kv-strip-$$.png -size "${s}x${s}" xc:none "$@"
  convert /tmp/kv-strip-$$.png \( /tmp/kv-strip-$$.png -modulate 120 \) \
    \( /tmp/kv-strip-$$.png -modulate 80 \) -append -strip -define png:exclude-chunks=date,time "PNG32:$file"
  rm -f /tmp/kv-strip-$$.png
}
strip copy_details_16.png 16 -fill white -stroke "$dark" -draw 'rectangle 1,1 10,12' \
  -draw 'rectangle 5,4 14,15'
strip knowledge_base_16.png 16 -fill "$blue" -stroke "$dark" -draw 'circle 8,8 8,1' \
  -stroke none -fill white -font "$bold" -pointsize 11 -gravity center -annotate +0+0 '?'
strip details_less_19.png 19 -fill none -stroke "$dark" -strokewidth 2 \
  -draw 'polyline 4,9 9.5,4 15,9' -draw 'polyline 4,15 9.5,10 15,15'
strip details_more_19.png 19 -fill none -stroke "$dark" -strokewidth 2 \
  -draw 'polyline 4,4 9.5,9 15,4' -draw 'polyline 4,10 9.5,15 15,10'

# Pictures built into the shell library (compiled in, not packed into the
# archive): the boot-menu layout's button strips, 24x72 (three 24x24 states,
# normal, hot, pressed): a red power symbol and an exit arrow; and the
# 270x56 dark blue rounded rectangle behind the hot entry.
strip power_off_24.png 24 -fill none -stroke '#D32F2F' -strokewidth 3 \
  -draw 'arc 4,5 20,21 -50,230' -draw 'line 12,2 12,12'
strip exit_24.png 24 -fill none -stroke white -strokewidth 2 -draw 'polyline 13,4 4,4 4,20 13,20' \
  -stroke none -fill '#D32F2F' -draw 'polygon 9,10 15,10 15,6 22,12 15,18 15,14 9,14'
out bootmenu_item.png -size 270x56 xc:none -fill "$dark" -stroke '#0A5FB0' -strokewidth 1 \
  -draw 'roundrectangle 0.5,0.5 269.5,55.5 8,8'
