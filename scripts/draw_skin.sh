#!/usr/bin/env bash
# Draws every image of the bundled installation with ImageMagick: the "dusk" skin (backgrounds,
# layer panels, floaters, selection underlays, dialog pieces, keyboard caps, icons), the template
# image and the thumbnails of the sample files. The results are committed, so a run needs no
# generator; rerun this after changing a picture and commit what changed.
# Usage: scripts/draw_skin.sh [DATA_DIR]   (default: the data/ folder beside this script)
set -euo pipefail

C=/usr/bin/convert
FONTS=/usr/share/fonts/truetype/dejavu
SANS=$FONTS/DejaVuSans.ttf
BOLD=$FONTS/DejaVuSans-Bold.ttf
MONO=$FONTS/DejaVuSansMono.ttf

DATA=${1:-$(cd "$(dirname "$0")/.." && pwd)/data}
SKIN=$DATA/skin/dusk
IMG=$SKIN/images
ICO=$SKIN/icons
KEY=$SKIN/keys
mkdir -p "$IMG" "$ICO" "$KEY" "$DATA/games/Puzzles" "$DATA/apps" "$DATA/icons"

# The palette. Menu windows are flat PANEL, so the shaded labels of the menus sit on their own colour.
PANEL='#162238'
BORDER='#2e4a70'
SHINE='#24395a'
TEXT='#cfdbeb'
DIM='#8ea3c2'
AMBER_HI='#ffcf78'
AMBER='#ffb547'
AMBER_LO='#f59433'
INK='#1d1200'
BAR_TOP='#0c1424'
BAR_BOTTOM='#131e33'

# Every picture is written as 32-bit RGBA: SDL_image then keeps its alpha channel.
out() { echo "PNG32:$1"; }

# A rounded rectangle mask, white on transparent: W H RADIUS.
mask() { $C -size "$1x$2" xc:none -fill white -draw "roundrectangle 0,0 $(($1 - 1)),$(($2 - 1)) $3,$3" "$4"; }

# --------------------------------------------------------------------------------------------
# Backgrounds, 320x240, opaque.

background_night() {
    $C -size 320x240 xc: -sparse-color Bilinear '0,0 #14213f 319,0 #1b1a48 0,239 #0a1226 319,239 #281a3e' \
        \( -size 320x240 xc:none -fill '#2fb2c455' -draw 'ellipse 60,40 120,70 0,360' -blur 0x30 \) -compose screen -composite \
        \( -size 320x240 xc:none -fill '#e0689055' -draw 'ellipse 290,230 130,80 0,360' -blur 0x35 \) -compose screen -composite \
        \( -size 320x240 xc:none -stroke '#7fd8ff30' -strokewidth 14 -fill none -draw 'bezier -20,170 80,120 200,200 340,110' -blur 0x8 \) -compose screen -composite \
        \( -size 320x240 xc:none -stroke '#c58cff28' -strokewidth 8 -fill none -draw 'bezier -20,190 100,150 220,220 340,140' -blur 0x5 \) -compose screen -composite \
        \( -size 320x240 xc:gray50 -seed 11 +noise Random -channel R -separate +channel -threshold 99.6% \
           \( -size 320x240 xc:gray50 -seed 12 +noise Random -channel R -separate +channel -level 20%,100% \) -compose multiply -composite \) \
        -compose screen -composite -compose over -alpha off "$(out "$IMG/background_night.png")"
}

background_dusk() {
    $C -size 320x240 gradient:'#18163a'-'#6a2f52' \
        \( -size 320x90 gradient:'#6a2f5200'-'#e58a4dcc' \) -geometry +0+150 -compose over -composite +geometry \
        \( -size 320x240 xc:none -fill '#ffb36a66' -draw 'circle 225,176 225,196' -blur 0x6 \) -compose screen -composite \
        \( -size 320x240 xc:none -fill '#2b1a3a' -draw 'path "M 0,196 C 60,170 110,188 160,180 S 260,160 320,186 L 320,240 L 0,240 Z"' \) -compose over -composite \
        \( -size 320x240 xc:none -fill '#160f26' -draw 'path "M 0,214 C 70,196 140,222 210,206 S 290,200 320,210 L 320,240 L 0,240 Z"' \) -compose over -composite \
        \( -size 320x240 xc:gray50 -seed 21 +noise Random -channel R -separate +channel -threshold 99.75% \
           -size 320x240 gradient:white-black -compose multiply -composite \) -compose screen -composite \
        -compose over -alpha off "$(out "$IMG/background_dusk.png")"
}

background_aurora() {
    $C -size 320x240 gradient:'#0c1830'-'#0b2a36' \
        \( -size 320x240 xc:none -stroke '#43e0b055' -strokewidth 26 -fill none -draw 'bezier -30,90 70,30 170,130 350,50' -blur 0x14 \) -compose screen -composite \
        \( -size 320x240 xc:none -stroke '#5ab8ff44' -strokewidth 16 -fill none -draw 'bezier -30,120 90,70 200,150 350,90' -blur 0x10 \) -compose screen -composite \
        \( -size 320x240 xc:none -stroke '#a07cff33' -strokewidth 10 -fill none -draw 'bezier -30,60 110,20 210,90 350,30' -blur 0x8 \) -compose screen -composite \
        \( -size 320x240 xc:gray50 -seed 31 +noise Random -channel R -separate +channel -threshold 99.65% \
           \( -size 320x240 xc:gray50 -seed 32 +noise Random -channel R -separate +channel -level 25%,100% \) -compose multiply -composite \) \
        -compose screen -composite \
        \( -size 320x240 xc:none +stroke -fill '#07101c' -draw 'path "M 0,222 L 30,206 L 52,214 L 80,196 L 112,212 L 150,200 L 190,216 L 226,198 L 262,212 L 296,202 L 320,210 L 320,240 L 0,240 Z"' \) -compose over -composite \
        -compose over -alpha off "$(out "$IMG/background_aurora.png")"
}

# --------------------------------------------------------------------------------------------
# Panels. A shape is a white mask on a black canvas; a panel is its drop shadow, its flat fill
# and a one-pixel border taken from the mask's inner edge.

TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT

# shape CANVAS_W CANVAS_H X Y W H RADIUS SQUARE_TOP(0/1) OUT
shape() {
    local cw=$1 ch=$2 x=$3 y=$4 w=$5 h=$6 r=$7 square=$8 o=$9
    local draw="roundrectangle $x,$y $((x + w - 1)),$((y + h - 1)) $r,$r"
    [ "$square" = 1 ] && draw="$draw rectangle $x,$y $((x + w - 1)),$((y + r + 1))"
    $C -size "${cw}x${ch}" xc:black -fill white -draw "$draw" "$o"
}

# paint CANVAS MASK FILL BORDER [SHADOW_OPACITY]: lays shadow, fill and border of MASK over CANVAS.
paint() {
    local canvas=$1 m=$2 fill=$3 border=$4 shadow=${5:-0.55}
    local size
    size=$($C "$m" -format '%wx%h' info:)
    $C "$canvas" \
        \( -size "$size" xc:black \( "$m" -morphology Dilate Disk:1 -blur 0x3 -roll +0+2 -evaluate multiply "$shadow" \) -alpha off -compose copyopacity -composite \) -compose over -composite \
        \( -size "$size" xc:"$fill" "$m" -alpha off -compose copyopacity -composite \) -compose over -composite \
        \( -size "$size" xc:"$border" \( "$m" -morphology EdgeIn Diamond:1 \) -alpha off -compose copyopacity -composite \) -compose over -composite \
        "$(out "$canvas")"
}

# paint_gradient CANVAS MASK TOP BOTTOM BORDER: the same with a vertical gradient fill and no shadow.
paint_gradient() {
    local canvas=$1 m=$2 top=$3 bottom=$4 border=$5
    local w h
    w=$($C "$m" -format '%w' info:)
    h=$($C "$m" -format '%h' info:)
    $C "$canvas" \
        \( -size "${w}x${h}" gradient:"$top"-"$bottom" "$m" -alpha off -compose copyopacity -composite \) -compose over -composite \
        \( -size "${w}x${h}" xc:"$border" \( "$m" -morphology EdgeIn Diamond:1 \) -alpha off -compose copyopacity -composite \) -compose over -composite \
        "$(out "$canvas")"
}

canvas() { $C -size "$1x$2" xc:none "$(out "$3")"; }

# A header tab, 16 pixels high: an amber dot and a spaced caption.
# tab CANVAS X Y W CAPTION
tab() {
    local canvas=$1 x=$2 y=$3 w=$4 caption=$5
    local size
    size=$($C "$canvas" -format '%wx%h' info:)
    local cw=${size%x*} ch=${size#*x}
    $C -size "$size" xc:black -fill white \
        -draw "roundrectangle $x,$y $((x + w - 1)),$((y + 20)) 5,5" -draw "rectangle $x,$((y + 16)) $((x + w - 1)),$ch" \
        \( -size "$size" xc:black -fill white -draw "rectangle 0,$y $cw,$((y + 15))" \) -compose multiply -composite "$TMP/tab.png"
    local g="$TMP/tabfill.png"
    $C -size "$size" xc:'#1d2f4f' \( -size "${cw}x16" gradient:'#2c4670'-'#1e3153' \) -geometry +0+"$y" -compose over -composite "$g"
    $C "$canvas" \
        \( "$g" "$TMP/tab.png" -alpha off -compose copyopacity -composite \) -compose over -composite \
        \( -size "$size" xc:"$BORDER" \( "$TMP/tab.png" -morphology EdgeIn Diamond:1 \
             \( -size "$size" xc:white -fill black -draw "rectangle 0,$((y + 15)) $cw,$ch" \) -compose multiply -composite \) \
           -alpha off -compose copyopacity -composite \) -compose over -composite \
        -fill "$AMBER" -draw "circle $((x + 9)),$((y + 8)) $((x + 11)),$((y + 9))" \
        -font "$BOLD" -pointsize 8 -kerning 1.2 -fill '#a9c1e0' -annotate +$((x + 16))+$((y + 11)) "$caption" \
        "$(out "$canvas")"
}

# L0, the home card: a greeting above a flat menu window (18,66 284x96), one row of big icons.
home_layer() {
    local o=$IMG/layer_home.png
    canvas 320 224 "$o"
    shape 320 224 10 26 300 142 8 0 "$TMP/m.png"
    paint "$o" "$TMP/m.png" "$PANEL" "$BORDER"
    shape 320 224 11 27 298 140 7 0 "$TMP/h.png"
    $C "$TMP/h.png" -fill black -draw "rectangle 0,62 320,224" "$TMP/h.png"
    $C "$o" \( -size 320x224 xc:"$PANEL" \( -size 320x36 gradient:'#243a5e'-"$PANEL" \) -geometry +0+27 -compose over -composite +geometry \
             "$TMP/h.png" -alpha off -compose copyopacity -composite \) -compose over -composite \
        -fill "$SHINE" -draw "line 22,62 297,62" \
        -font "$BOLD" -pointsize 14 -fill '#eef3fa' -annotate +24+45 "Welcome" \
        -font "$SANS" -pointsize 9 -fill "$DIM" -annotate +25+57 "Choose a group to play or run, or browse your files" \
        "$(out "$o")"
}

# L1, the group column (4,40 104x180), under the BOOKMARKS header.
group_layer() {
    local o=$IMG/layer_group.png
    canvas 110 224 "$o"
    shape 110 224 4 40 104 180 6 1 "$TMP/m.png"
    paint "$o" "$TMP/m.png" "$PANEL" "$BORDER"
}

# L2, the bookmark listing (112,40 204x180), under the FILES header.
bookmark_layer() {
    local o=$IMG/layer_bookmark.png
    canvas 320 224 "$o"
    shape 320 224 112 40 204 180 6 1 "$TMP/m.png"
    paint "$o" "$TMP/m.png" "$PANEL" "$BORDER"
}

# L3, the two panes of the file manager with their own headers; the front-end writes the folder
# each pane lists in its header, after the mark.
files_layer() {
    local o=$IMG/layer_files.png
    canvas 320 224 "$o"
    shape 320 224 4 40 154 180 6 1 "$TMP/m.png"
    paint "$o" "$TMP/m.png" "$PANEL" "$BORDER"
    shape 320 224 162 40 154 180 6 1 "$TMP/m.png"
    paint "$o" "$TMP/m.png" "$PANEL" "$BORDER"
    tab "$o" 4 24 154 ""
    tab "$o" 162 24 154 ""
}

# L4, the context menu: a side sheet on the right with its own header, and at the bottom the hint
# strip of the context menu, which covers the one of the layer below while the sheet is up. Where
# the sheet would cover the menu it acts on, the front-end opens the layer 184 pixels to the left
# (mirrored): the layer is 504 wide, its strip runs its whole width, and the hints lie where both
# places show them, under the sheet (x 184 to 320).
context_layer() {
    local o=$IMG/layer_context.png
    canvas 504 240 "$o"
    shape 504 240 188 40 128 180 6 1 "$TMP/m.png"
    paint "$o" "$TMP/m.png" '#1a2944' '#3b5a85' 0.8
    tab "$o" 188 24 128 "OPTIONS"
    HINT_W=504 HINT_GAP=6 hint_strip "$TMP/context_hints.png" "B" "Do" "▲ ▼" "Choose" "X" "Close"
    # Opaque, so that nothing of the strip below shows through.
    $C "$o" \( "$TMP/context_hints.png" -channel A -evaluate set 100% +channel \) -geometry +0+224 -compose over -composite "$(out "$o")"
}

home_layer
group_layer
bookmark_layer
files_layer

# --------------------------------------------------------------------------------------------
# Floaters.

# F4, the title bar across the top: the left end stays plain for the pass-rate readout.
title_bar() {
    local o=$IMG/titlebar.png
    $C -size 320x22 gradient:"$BAR_TOP"-"$BAR_BOTTOM" \
        \( -size 320x1 xc:"$AMBER" -alpha set -channel A -fx 'min(1,1.8*sin(pi*(i+0.5)/w))' +channel \) \
        -geometry +0+21 -compose over -composite +geometry \
        -fill "$AMBER" -draw "path 'M 220,16 C 222,9 227,5 234,4 C 232,10 228,14 221,16 Z'" \
        -stroke "$INK" -strokewidth 0.8 -draw "line 221,16 230,8" +stroke \
        -font "$BOLD" -pointsize 9 -kerning 2.2 -fill '#e8eef7' -annotate +239+15 "QUILLMATE" \
        -alpha set "$(out "$o")"
}

# A hint: a rounded amber key cap with its button name, then what it does.
hint() {
    local key=$1 text=$2 o=$3
    $C -background none -font "$BOLD" -pointsize 7 -fill "$INK" label:"$key" -trim +repage \
        -bordercolor none -border 3x2 "$TMP/k.png"
    local w h
    w=$($C "$TMP/k.png" -format '%w' info:)
    h=$($C "$TMP/k.png" -format '%h' info:)
    [ "$w" -lt 11 ] && w=11
    $C -size "${w}x11" xc:none -fill "$AMBER" -draw "roundrectangle 0,0 $((w - 1)),10 3,3" \
        "$TMP/k.png" -gravity center -compose over -composite "$TMP/cap.png"
    $C -background none -font "$SANS" -pointsize 8 -fill "$DIM" label:"$text" "$TMP/t.png"
    $C -background none "$TMP/cap.png" \( -size 4x1 xc:none \) "$TMP/t.png" -gravity center +append "$o"
}

# hint_strip OUT KEY TEXT [KEY TEXT...]: the hints centred on a strip HINT_W pixels wide (320
# unless set) and 16 high, HINT_GAP pixels apart (14 unless set).
hint_strip() {
    local o=$1
    shift
    local parts=() n=0
    while [ $# -gt 0 ]; do
        hint "$1" "$2" "$TMP/hint$n.png"
        [ $n -gt 0 ] && parts+=("(" -size "${HINT_GAP:-14}x1" xc:none ")")
        parts+=("$TMP/hint$n.png")
        n=$((n + 1))
        shift 2
    done
    $C -background none "${parts[@]}" -gravity center +append "$TMP/hints.png"
    local w=${HINT_W:-320}
    $C -size "${w}x16" gradient:"$BAR_BOTTOM"-"$BAR_TOP" -alpha set -channel A -evaluate set 94% +channel \
        -fill "$BORDER" -draw "line 0,0 $((w - 1)),0" \
        "$TMP/hints.png" -gravity center -geometry +0+1 -compose over -composite "$(out "$o")"
}

# F2 and F3: the headers of the group column and of the listing.
headers() {
    canvas 104 16 "$IMG/header_bookmarks.png"
    tab "$IMG/header_bookmarks.png" 0 0 104 "BOOKMARKS"
    canvas 204 16 "$IMG/header_files.png"
    tab "$IMG/header_files.png" 0 0 204 "FILES"
}

# --------------------------------------------------------------------------------------------
# Selection underlays. A bar lies behind a whole row of a list, a card behind an icon and its label.

# glossy W H RADIUS OUT: amber, lighter at the top, with a bright top line.
glossy() {
    local w=$1 h=$2 r=$3 o=$4
    mask "$w" "$h" "$r" "$TMP/sel.png"
    $C -size "${w}x${h}" gradient:"$AMBER_HI"-"$AMBER_LO" \
        -fill '#ffe6b0' -draw "line $r,1 $((w - r - 1)),1" \
        "$TMP/sel.png" -compose copyopacity -composite "$(out "$o")"
}

bar() { glossy "$1" "$2" 4 "$IMG/select_bar_$1x$2.png"; }
card() { glossy "$1" "$2" 7 "$IMG/select_card_$1x$2.png"; }

# The selected label's underline: stretched to the cell's width, with soft ends.
underline() {
    $C -size 64x2 xc:'#9a4a12' \( -size 64x2 gradient:white-white -fx 'min(1,min(i,w-1-i)/6)' \) \
        -alpha off -compose copyopacity -composite "$(out "$IMG/select_underline.png")"
}

# The scroll bar beside a list: a dim track and an amber thumb, two pixels wide, with soft ends.
# Both are stretched along the bar by repeating their middle row.
scroll_bar() {
    $C -size 2x8 xc:"$SHINE" \( -size 2x8 gradient:white-white -fx 'min(1,(0.5+min(j,h-1-j))/2)' \) \
        -alpha off -compose copyopacity -composite "$(out "$IMG/scroll_track.png")"
    $C -size 2x8 xc:"$AMBER" \( -size 2x8 gradient:white-white -fx 'min(1,(0.5+min(j,h-1-j))/2)' \) \
        -alpha off -compose copyopacity -composite "$(out "$IMG/scroll_thumb.png")"
}

# --------------------------------------------------------------------------------------------
# The dialog frame: a flat body with a thin border under an amber rule; the dialog's title is drawn
# in amber on the top 18 rows, which the keyboard's panel leaves plain. The top and bottom edges are
# one-pixel columns, tiled; the middle band is drawn once, cut to the box.

dialog_pieces() {
    local d=$IMG/dialog body='#182740' edge='#3b5a85'
    mkdir -p "$d"
    # Top, 18 high: the body with rounded corners, bordered, under a two-pixel amber rule.
    $C -size 20x18 xc:"$body" -fill "$AMBER" -draw "rectangle 0,0 19,1" -fill "$edge" -draw "line 0,2 0,17 line 19,2 19,17" \
        \( -size 20x18 xc:none -fill white -draw "roundrectangle 0,0 19,30 6,6" \) -compose copyopacity -composite "$TMP/strip.png"
    $C "$TMP/strip.png" -crop 10x18+0+0 +repage "$(out "$d/topleft.png")"
    $C "$TMP/strip.png" -crop 10x18+10+0 +repage "$(out "$d/topright.png")"
    $C -size 1x18 xc:"$body" -fill "$AMBER" -draw "rectangle 0,0 0,1" "$(out "$d/top.png")"
    # Sides and centre of the middle band, tall enough for any box.
    $C -size 10x240 xc:"$body" -fill "$edge" -draw "line 0,0 0,239" "$(out "$d/left.png")"
    $C -size 10x240 xc:"$body" -fill "$edge" -draw "line 9,0 9,239" "$(out "$d/right.png")"
    $C -size 320x240 xc:"$body" "$(out "$d/center.png")"
    # Bottom edge, 10 high, with rounded corners.
    $C -size 20x10 xc:none -fill "$body" -stroke "$edge" -draw "roundrectangle 0,-12 19,9 6,6" "$TMP/bottom.png"
    $C "$TMP/bottom.png" -crop 10x10+0+0 +repage "$(out "$d/bottomleft.png")"
    $C "$TMP/bottom.png" -crop 10x10+10+0 +repage "$(out "$d/bottomright.png")"
    $C -size 1x10 xc:"$body" -fill "$edge" -draw "point 0,9" "$(out "$d/bottom.png")"
}

# --------------------------------------------------------------------------------------------
# Keyboard caps, 26x32, with the glow behind the selected one and its underline.

cap() {
    local o=$1 top=${2:-'#2e4469'} bottom=${3:-'#213353'}
    $C -size 26x32 xc:none -fill '#111b2e' -draw "roundrectangle 0,2 25,31 5,5" \
        \( -size 26x30 gradient:"$top"-"$bottom" \( -size 26x30 xc:none -fill white -draw "roundrectangle 0,0 25,29 5,5" \) -compose copyopacity -composite \) \
        -geometry +0+0 -compose over -composite +geometry \
        \( -size 26x30 xc:none -fill none -stroke '#44628f' -draw "roundrectangle 0.5,0.5 24.5,28.5 5,5" \) -compose over -composite \
        "$(out "$o")"
}

# glyph_cap OUT TEXT [FONT] [SIZE] [FILL] [CAP_TOP CAP_BOTTOM]: a cap with a symbol drawn on it.
glyph_cap() {
    local o=$1 text=$2 font=${3:-$SANS} size=${4:-13} fill=${5:-'#e4ebf5'}
    cap "$TMP/cap.png" "${6:-#2e4469}" "${7:-#213353}"
    $C "$TMP/cap.png" -font "$font" -pointsize "$size" -fill "$fill" -gravity center -annotate +0-1 "$text" "$(out "$o")"
}

keys() {
    cap "$KEY/key.png"
    glyph_cap "$KEY/shift.png" "⇧" "$SANS" 15
    glyph_cap "$KEY/shift_on.png" "⬆" "$SANS" 13 "$AMBER_HI"
    glyph_cap "$KEY/caps.png" "⇪" "$SANS" 15
    glyph_cap "$KEY/backspace.png" "⌫" "$SANS" 14
    glyph_cap "$KEY/left.png" "◀" "$SANS" 11
    glyph_cap "$KEY/right.png" "▶" "$SANS" 11
    glyph_cap "$KEY/space.png" "␣" "$SANS" 15
    # An amber tick on a plain cap: an amber cap would look like the selected key.
    glyph_cap "$KEY/done.png" "✔" "$SANS" 14 "$AMBER_HI"
    glyph_cap "$KEY/digits.png" "123" "$BOLD" 9
    glyph_cap "$KEY/letters.png" "abc" "$BOLD" 9
    mask 32 38 6 "$TMP/g.png"
    $C -size 32x38 gradient:"$AMBER_HI"-"$AMBER_LO" "$TMP/g.png" -compose copyopacity -composite "$(out "$KEY/glow.png")"
    $C -size 28x2 xc:"$AMBER_HI" \( -size 28x2 xc:black -fill white -draw "rectangle 6,0 21,1" \) \
        -alpha off -compose copyopacity -composite "$(out "$KEY/underline.png")"
}

# --------------------------------------------------------------------------------------------
# Icons, 64x64: a glossy rounded tile in its own colour with a white symbol. Menus scale them down.

# tile OUT TOP BOTTOM [DRAW ARGUMENTS...]: the arguments draw the symbol over the tile.
tile() {
    local o=$1 top=$2 bottom=$3
    shift 3
    $C -size 64x64 xc:none \
        \( -size 64x64 xc:none -fill '#00000090' -draw "roundrectangle 5,6 58,61 13,13" -blur 0x2 \) -compose over -composite \
        \( -size 56x56 gradient:"$top"-"$bottom" \( -size 56x56 xc:none -fill white -draw "roundrectangle 0,0 55,55 13,13" \) -compose copyopacity -composite \) \
        -geometry +4+3 -compose over -composite +geometry \
        \( -size 64x64 xc:none -fill '#ffffff26' -draw "roundrectangle 4,3 59,30 13,13" \
           \( -size 64x64 xc:none -fill white -draw "roundrectangle 4,3 59,58 13,13" \) -compose dstin -composite \) -compose over -composite \
        -fill white -stroke none "$@" "$(out "$o")"
}

icons() {
    # The file manager: two panes side by side.
    tile "$ICO/files.png" '#3cc8b4' '#13857a' \
        -fill none -stroke white -strokewidth 3 -draw "roundrectangle 14,17 49,45 4,4" -draw "line 32,18 32,44" \
        -stroke none -fill white -draw "rectangle 18,23 28,25" -draw "rectangle 18,29 26,31" -draw "rectangle 18,35 28,37" \
        -draw "rectangle 36,23 45,25" -draw "rectangle 36,29 43,31"
    # Games: a game pad.
    tile "$ICO/games.png" '#9b7cff' '#5a3cc8' \
        -draw "roundrectangle 12,22 51,44 11,11" -fill '#6a4bd6' \
        -draw "rectangle 19,31 29,35" -draw "rectangle 22,28 26,38" \
        -draw "circle 40,30 42.5,30" -draw "circle 45,36 47.5,36"
    # Applications: four tiles.
    tile "$ICO/apps.png" '#5aa8ff' '#2466d1' \
        -draw "roundrectangle 15,14 29,28 4,4" -draw "roundrectangle 34,14 48,28 4,4" \
        -draw "roundrectangle 15,33 29,47 4,4" -fill '#ffd27a' -draw "roundrectangle 34,33 48,47 4,4"
    # Programs: a terminal prompt.
    tile "$ICO/programs.png" '#56688f' '#2b3858' \
        -fill '#0f1728' -draw "roundrectangle 12,15 51,47 4,4" \
        -fill none -stroke '#7ef0b0' -strokewidth 3 -draw "polyline 19,24 26,31 19,38" \
        -stroke none -fill white -draw "rectangle 29,36 40,38"
    # A game without a picture of its own: a cartridge.
    tile "$ICO/game.png" '#ff7aa8' '#c8366e' \
        -draw "polygon 18,14 46,14 46,44 42,48 22,48 18,44" -fill '#c8366e' \
        -draw "rectangle 23,19 41,33" -fill white -draw "rectangle 22,40 25,48" -draw "rectangle 28,40 31,48" \
        -draw "rectangle 34,40 37,48" -draw "rectangle 40,40 42,46"
    # Recently played: a clock face whose hands stand at ten past ten, with a turning arrow.
    tile "$ICO/recent.png" '#ff9f5a' '#d1582a' \
        -fill none -stroke white -strokewidth 4 -draw "arc 14,15 50,51 -60,250" \
        -stroke none -fill white -draw "polygon 44,12 52,24 39,23" \
        -stroke white -strokewidth 4 -draw "line 32,33 32,22" -draw "line 32,33 40,38" \
        -stroke none -fill '#ffd27a' -draw "circle 32,33 34.5,33"
    # Favourites: a star.
    tile "$ICO/favourites.png" '#ff7aa8' '#c8366e' \
        -fill '#ffd27a' -draw "polygon 32,14 37,27 50,27 40,35 43,48 32,41 21,48 24,35 14,27 27,27" \
        -fill white -draw "polygon 32,14 37,27 32,27 27,27"
    # Settings: three sliders.
    tile "$ICO/settings.png" '#8e9bb5' '#4a5673' \
        -draw "rectangle 14,19 49,21" -draw "rectangle 14,31 49,33" -draw "rectangle 14,43 49,45" \
        -fill '#ffd27a' -draw "roundrectangle 20,15 27,25 2,2" -draw "roundrectangle 37,27 44,37 2,2" \
        -draw "roundrectangle 26,39 33,49 2,2"
    # The view modes.
    tile "$ICO/viewlist.png" '#50668e' '#2a3a5a' \
        -draw "rectangle 14,17 20,23" -draw "rectangle 24,18 49,22" \
        -draw "rectangle 14,29 20,35" -draw "rectangle 24,30 49,34" \
        -draw "rectangle 14,41 20,47" -draw "rectangle 24,42 46,46"
    tile "$ICO/viewicon.png" '#50668e' '#2a3a5a' \
        -draw "roundrectangle 14,14 29,29 3,3" -draw "roundrectangle 34,14 49,29 3,3" \
        -draw "roundrectangle 14,34 29,49 3,3" -draw "roundrectangle 34,34 49,49 3,3"
    tile "$ICO/viewbig.png" '#50668e' '#2a3a5a' \
        -draw "roundrectangle 16,13 47,40 4,4" -draw "rectangle 20,45 43,48"
    tile "$ICO/viewdetails.png" '#50668e' '#2a3a5a' \
        -draw "rectangle 14,15 49,17" -draw "rectangle 14,22 49,24" -draw "rectangle 14,29 49,31" \
        -draw "rectangle 14,36 49,38" -draw "rectangle 14,43 40,45" \
        -fill '#ffd27a' -draw "rectangle 14,15 18,17" -draw "rectangle 14,22 18,24" -draw "rectangle 14,29 18,31" \
        -draw "rectangle 14,36 18,38" -draw "rectangle 14,43 18,45"
    # The file commands.
    tile "$ICO/rename.png" '#5aa8ff' '#2466d1' \
        -draw "polygon 40,14 49,23 27,45 16,48 19,37" -fill '#2466d1' -draw "polygon 19,37 27,45 16,48" \
        -fill '#ffd27a' -draw "polygon 40,14 49,23 45,27 36,18"
    tile "$ICO/copy.png" '#3cc8b4' '#13857a' \
        -fill '#bff3ea' -draw "roundrectangle 14,13 37,40 3,3" \
        -fill white -stroke '#13857a' -strokewidth 2 -draw "roundrectangle 25,23 48,50 3,3" \
        -stroke none -fill '#13857a' -draw "rectangle 30,30 43,31" -draw "rectangle 30,36 43,37" -draw "rectangle 30,42 39,43"
    tile "$ICO/move.png" '#9b7cff' '#5a3cc8' \
        -draw "roundrectangle 12,16 31,46 3,3" -fill '#ffd27a' \
        -draw "polygon 30,28 40,28 40,21 52,31 40,41 40,34 30,34"
    tile "$ICO/delete.png" '#ff6f61' '#c8322a' \
        -draw "rectangle 17,19 46,22" -draw "rectangle 27,14 36,18" \
        -draw "polygon 20,25 43,25 41,49 22,49" -fill '#c8322a' \
        -draw "rectangle 25,29 27,45" -draw "rectangle 31,29 33,45" -draw "rectangle 37,29 39,45"
    tile "$ICO/newfolder.png" '#ffc45a' '#e0861f' \
        -fill '#fff1d0' -draw "polygon 12,19 26,19 30,23 51,23 51,47 12,47" \
        -fill '#e0861f' -draw "rectangle 29,29 34,43" -draw "rectangle 25,33 38,38"

    # Files and folders of a listing: a sheet of paper and an amber folder, without a tile.
    $C -size 64x64 xc:none \
        \( -size 64x64 xc:none -fill '#00000080' -draw "polygon 14,6 40,6 52,18 52,60 14,60" -blur 0x2 \) -compose over -composite \
        \( -size 64x64 gradient:'#f4f7fb'-'#c9d5e6' \( -size 64x64 xc:none -fill white -draw "polygon 12,4 38,4 50,16 50,58 12,58" \) -compose copyopacity -composite \) -compose over -composite \
        -fill '#9fb2cc' -draw "polygon 38,4 38,16 50,16" \
        -fill '#8ea3c2' -draw "rectangle 19,26 43,28" -draw "rectangle 19,33 43,35" -draw "rectangle 19,40 43,42" -draw "rectangle 19,47 34,49" \
        "$(out "$ICO/default.png")"
    $C -size 64x64 xc:none \
        \( -size 64x64 xc:none -fill '#00000080' -draw "roundrectangle 6,18 58,56 5,5" -blur 0x2 \) -compose over -composite \
        -fill '#d9871f' -draw "path 'M 6,14 Q 6,10 10,10 L 24,10 L 29,15 L 54,15 Q 58,15 58,19 L 58,50 Q 58,54 54,54 L 10,54 Q 6,54 6,50 Z'" \
        \( -size 64x40 gradient:'#ffd36e'-'#f2a53a' \( -size 64x40 xc:none -fill white -draw "roundrectangle 4,0 59,35 5,5" \) -compose copyopacity -composite \) \
        -geometry +0+20 -compose over -composite +geometry \
        -fill '#fff0c8' -draw "line 9,21 54,21" \
        "$(out "$ICO/folder.png")"
}

# --------------------------------------------------------------------------------------------
# Thumbnails of the sample files, 96x72 with rounded corners: a little box art for each game.

# art OUT TOP BOTTOM TITLE [DRAW ARGUMENTS...]
art() {
    local o=$1 top=$2 bottom=$3 title=$4
    shift 4
    $C -size 96x72 gradient:"$top"-"$bottom" "$@" \
        \( -size 96x18 xc:'#00000070' \) -geometry +0+54 -compose over -composite +geometry \
        -font "$BOLD" -pointsize 9 -kerning 1 -fill white -gravity south -annotate +0+4 "$title" -gravity northwest \
        \( -size 96x72 xc:none -fill white -draw "roundrectangle 0,0 95,71 7,7" \) -compose dstin -composite \
        "$(out "$o")"
}

thumbnails() {
    art "$DATA/games/Star Runner.png" '#0b1026' '#2b1b54' "STAR RUNNER" \
        \( -size 96x72 xc:gray50 -seed 5 +noise Random -channel R -separate +channel -threshold 98.8% -transparent black \) -compose screen -composite \
        -fill '#ff9d3a' -draw "polygon 30,40 18,36 18,44" -fill '#ffd27a' -draw "polygon 26,40 20,38 20,42" \
        -fill '#dfe8ff' -draw "polygon 62,40 32,31 36,40 32,49" -fill '#5ab8ff' -draw "polygon 50,40 42,37 42,43" \
        -fill '#ffd27a' -draw "circle 78,16 78,21"
    art "$DATA/games/Block Drop.png" '#3a1f6e' '#1c1240' "BLOCK DROP" \
        -fill '#ff6f61' -draw "rectangle 20,42 29,51" -draw "rectangle 30,42 39,51" -draw "rectangle 30,32 39,41" \
        -fill '#3cc8b4' -draw "rectangle 40,42 49,51" -draw "rectangle 50,42 59,51" -draw "rectangle 60,42 69,51" -draw "rectangle 60,32 69,41" \
        -fill '#ffc45a' -draw "rectangle 42,8 51,17" -draw "rectangle 52,8 61,17" -draw "rectangle 42,18 51,27" -draw "rectangle 52,18 61,27" \
        -fill '#5aa8ff' -draw "rectangle 70,42 79,51" -draw "rectangle 20,32 29,41"
    local grid=() x y
    for y in 0 1 2; do
        for x in 0 1 2 3 4; do
            if [ $(((x * 3 + y * 5) % 4)) -lt 2 ]; then grid+=(-fill '#ffd27a'); else grid+=(-fill '#2b3858'); fi
            grid+=(-draw "roundrectangle $((19 + x * 12)),$((8 + y * 14)) $((28 + x * 12)),$((18 + y * 14)) 2,2")
        done
    done
    art "$DATA/games/Puzzles/Lights Out.png" '#141d33' '#0b1120' "LIGHTS OUT" "${grid[@]}"
    art "$DATA/icons/Tiny Golf.png" '#7cc8ff' '#cdeeff' "TINY GOLF" \
        -fill '#ffffff' -draw "ellipse 22,14 10,4 0,360" -draw "ellipse 70,10 8,3 0,360" \
        -fill '#3fa34d' -draw "path 'M 0,50 C 20,34 50,36 96,44 L 96,72 L 0,72 Z'" \
        -fill '#2b7a37' -draw "ellipse 66,44 9,2.5 0,360" \
        -stroke '#5a3c1a' -strokewidth 1.5 -draw "line 66,44 66,18" -stroke none \
        -fill '#ff6f61' -draw "polygon 66,18 80,22 66,26" -fill white -draw "circle 30,44 32,44"
    art "$DATA/apps/hello.png" '#1b263d' '#0f1728' "HELLO" \
        -fill '#0b111d' -draw "roundrectangle 10,8 85,50 4,4" -fill '#2e4a70' -draw "rectangle 10,8 85,14" \
        -fill '#ff6f61' -draw "circle 15,11 16.5,11" -fill '#ffc45a' -draw "circle 21,11 22.5,11" -fill '#3cc8b4' -draw "circle 27,11 28.5,11" \
        -font "$MONO" -pointsize 9 -fill '#7ef0b0' -annotate +15+28 '$ ./hello.sh' -fill '#cfdbeb' -annotate +15+40 'Hello!'
}

# The template image: a few transparent pixels whose 32-bit RGBA format every menu renders into.
template() { $C -size 4x4 xc:none "$(out "$DATA/tp.png")"; }

# --------------------------------------------------------------------------------------------

background_night
background_dusk
background_aurora
home_layer
group_layer
bookmark_layer
files_layer
title_bar
# The top menu is one row: only B and the stick's left and right act there.
hint_strip "$IMG/hints_home.png" "B" "Open" "◀ ▶" "Choose"
# Browsing: also START (the letter jump of a listing sorted by name) and L / R (a page).
HINT_GAP=6 hint_strip "$IMG/hints_browse.png" "B" "Open" "X" "Back" "Y" "Options" "SELECT" "Switch" "START" "A-Z" \
    "L R" "Page"
context_layer
headers
# Lists: top menu, group column, listing and its compact mode, panes and their compact mode, context menu.
bar 280 22
bar 94 24
bar 94 16
bar 194 22
bar 194 16
bar 144 20
bar 144 16
bar 118 24
# Icon grids and big cards: top menu, group column, listing, panes.
card 70 72
card 92 64
card 92 86
card 94 56
card 94 86
card 140 56
card 140 86
underline
scroll_bar
$C -size 4x4 xc:none "$(out "$IMG/none.png")"
dialog_pieces
keys
icons
thumbnails
template

# Without dates and comments, an unchanged picture comes out byte for byte the same.
find "$DATA" -name '*.png' -print0 | while IFS= read -r -d '' png; do
    $C "$png" -strip -define png:exclude-chunks=date,time "PNG32:$png"
done
