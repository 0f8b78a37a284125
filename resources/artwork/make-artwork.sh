#!/bin/sh
# Draws Velmora's own pictures with ImageMagick 6 (convert) into resources/images and
# resources/icons. The results are committed, so building the program never needs
# ImageMagick; run this again only after changing a picture here.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
res=$(dirname "$here")
img=$res/images
icons=$res/icons/hicolor
mkdir -p "$img"

# No dates or comments in the files, so the same script gives the same bytes.
png() {
    out=$1
    shift
    convert "$@" -strip -define png:exclude-chunks=date,time "PNG32:$img/$out"
}
gif() {
    out=$1
    shift
    convert "$@" +dither -strip "GIF:$img/$out"
}

# Palette shared by the pictures.
blue='#3D7FD1' blueDark='#1B3F75'
orange='#F08C00' orangeDark='#A86000' orangeLight='#FFC16B'
green='#3CA03C' greenDark='#23702A' greenLight='#8ED88E'
red='#D93A3A' redDark='#8A1E1E'
grey='#8C8C8C' greyDark='#5A5A5A' greyLight='#C8C8C8'

# ---- Report pictures ---------------------------------------------------------------

# One bar of the 3-D chart as drawing commands: front face, lit top and shaded side.
# bar x top front topFace side outline
bar() {
    x=$1 t=$2
    echo "stroke '$6' fill '$3' rectangle $x,$t $((x + 8)),34" \
        "fill '$4' polygon $x,$t $((x + 4)),$((t - 3)) $((x + 12)),$((t - 3)) $((x + 8)),$t" \
        "fill '$5' polygon $((x + 8)),$t $((x + 12)),$((t - 3)) $((x + 12)),31 $((x + 8)),34"
}
gif pic1.gif -size 51x45 xc:none +antialias \
    -stroke "$greyDark" -fill '#B4B4B4' -draw 'polygon 2,36 9,30 49,30 42,36' \
    -fill "$grey" -draw 'rectangle 2,36 42,41' \
    -fill '#6E6E6E' -draw 'polygon 42,36 49,30 49,35 42,41' \
    -draw "$(bar 7 16 "$orange" "$orangeLight" '#C06E00' "$orangeDark")" \
    -draw "$(bar 19 7 "$green" "$greenLight" '#2C7F2C' "$greenDark")" \
    -draw "$(bar 31 21 "$blue" '#8DB8EE' '#2A5FA8' "$blueDark")"

gif pic2.gif -size 14x14 xc:none +antialias \
    -stroke '#D08A00' -fill '#FFE97A' -draw 'polygon 1,0 9,0 12,3 12,13 1,13' \
    -fill '#F5C842' -draw 'polygon 9,0 9,3 12,3' \
    -stroke "$orange" -draw 'line 3,5 10,5' -draw 'line 3,8 10,8' -draw 'line 3,11 8,11'

# A rounded badge with a white S; pic5 is the same in orange.
badge() {
    out=$1 fill=$2 light=$3 edge=$4
    gif "$out" -size 16x16 xc:none +antialias \
        -stroke "$edge" -fill "$fill" -draw 'roundrectangle 0,0 15,15 4,4' \
        -stroke none -fill "$light" -draw 'roundrectangle 2,1 13,3 2,1' \
        -antialias -fill white -font DejaVu-Sans-Bold -pointsize 11 -gravity center -annotate +0+1 S
}
badge pic3.gif '#4DA8EC' '#86C7F5' '#2A80C4'
badge pic5.gif '#FFA236' '#FFC57F' '#C86A00'

# A small bar chart on white; pic6 is the same in red.
chart() {
    out=$1 fill=$2 edge=$3
    gif "$out" -size 16x16 xc:white +antialias \
        -stroke '#707070' -draw 'line 1,1 1,14' -draw 'line 1,14 14,14' \
        -stroke "$edge" -fill "$fill" \
        -draw 'rectangle 3,8 5,13' -draw 'rectangle 7,3 9,13' -draw 'rectangle 11,6 13,13'
}
chart pic4.gif '#4DBB4D' "$greenDark"
chart pic6.gif '#E85050' '#A02020'

gif pic7.gif -size 300x10 xc:'#9ACD32'
gif pic8.gif -size 300x10 xc:'#E03C3C'

gif pic9.gif -size 11x12 xc:none +antialias \
    -stroke '#14235E' -fill '#3A56A8' -draw 'rectangle 3,0 10,8' \
    -fill '#24408E' -draw 'rectangle 0,3 7,11' \
    -stroke '#9FB4EC' -draw 'line 2,6 5,6' -draw 'line 2,8 5,8'

gif 20.gif -size 10x11 xc:none +antialias \
    -stroke "$grey" -fill '#E6E6E6' -draw 'polygon 0,0 6,0 9,3 9,10 0,10' \
    -fill "$greyLight" -draw 'polygon 6,0 6,3 9,3' \
    -stroke '#9A9A9A' -draw 'line 2,5 7,5' -draw 'line 2,7 7,7' -draw 'line 2,9 5,9'

# A blue window holding a grid of squares.
grid=''
for y in 12 18 24; do
    for x in 4 11 18 25; do
        case "$x,$y" in
        11,18 | 25,12) fill='#9CC0F2' ;;
        *) fill='#4A8AE8' ;;
        esac
        grid="$grid fill '$fill' rectangle $x,$y $((x + 3)),$((y + 3))"
    done
done
gif blue32_066.gif -size 32x32 xc:none +antialias \
    -stroke "$blueDark" -fill '#EAF2FD' -draw 'rectangle 1,3 30,29' \
    -stroke none -fill '#2F6FD6' -draw 'rectangle 2,4 29,9' \
    -fill white -draw 'rectangle 25,6 27,7' \
    -draw "$grid"

# ---- Statistics window buttons -----------------------------------------------------

# A glossy button face: a light upper half over a deeper lower half, thin dark frame.
button() {
    out=$1 width=$2 top1=$3 top2=$4 bottom1=$5 bottom2=$6 frame=$7
    inner=$((width - 2))
    gif "$out" -size "${inner}x19" "gradient:$top1-$top2" -size "${inner}x20" "gradient:$bottom1-$bottom2" \
        -append -bordercolor "$frame" -border 1
}
button period-current.gif 101 '#C4E0FB' '#79B1EA' '#3F7FD0' '#66A3EC' "$blueDark"
button period-other.gif 101 '#FAC4C4' '#EC7C7C' '#C83434' '#E46060' "$redDark"
button action-button.gif 60 '#FFE2B8' '#FFB552' '#EC8400' '#FFA530' '#7A4300'

# ---- Roster, day popup ---------------------------------------------------------------

png person.png -size 24x24 xc:none \
    -stroke '#2D5597' -strokewidth 1 -fill '#4A7BC8' \
    -draw 'path "M 3.5,22.5 C 3.5,15.5 7,12.5 12,12.5 C 17,12.5 20.5,15.5 20.5,22.5 Z"' \
    -draw 'circle 12,7 12,2.5'

# An eraser, pink and blue, over the line it rubs out.
png popup-clear.png -size 13x12 xc:none \
    -stroke "$greyLight" -draw 'line 0.5,11 12.5,11' \
    -stroke '#555555' -strokewidth 0.8 \
    -draw "translate 6.5,5.5 rotate -35 fill '#64B5F6' roundrectangle -5.8,-2.6 5.8,2.6 1.2,1.2 fill '#F48FB1' roundrectangle -5.8,-2.6 -0.5,2.6 1.2,1.2"

# A pencil writing toward the lower left.
png popup-note.png -size 11x12 xc:none \
    -stroke '#8A6500' -strokewidth 0.7 \
    -draw "translate 5.5,6 rotate 135 fill '#F9C22E' rectangle -4,-1.8 3,1.8 fill '#F48FB1' rectangle -6.2,-1.8 -4,1.8 fill '#F3D9A8' polygon 3,-1.8 6.8,0 3,1.8 stroke none fill '#333333' polygon 5.4,-0.7 6.8,0 5.4,0.7"

# ---- Welcome panel -------------------------------------------------------------------

# A gear over a page: the welcome settings.
teeth=''
for angle in 0 45 90 135 180 225 270 315; do
    teeth="$teeth push graphic-context translate 32,32 rotate $angle rectangle -2.6,-14.5 2.6,-9 pop graphic-context"
done
png welcome-settings.png -size 48x48 xc:none \
    -stroke "$grey" -strokewidth 1.2 -fill white -draw 'polygon 6,3 28,3 36,11 36,44 6,44' \
    -fill '#E2E2E2' -draw 'polygon 28,3 28,11 36,11' \
    -stroke '#B4B4B4' -draw 'line 11,16 30,16' -draw 'line 11,21 30,21' -draw 'line 11,26 24,26' \
    -stroke "$blueDark" -fill "$blue" -draw "$teeth" -draw 'circle 32,32 32,21.5' \
    -fill white -draw 'circle 32,32 32,28'

# A calendar page with coloured days and a small house beside it.
days=''
i=0
for y in 27 36 45 54; do
    for x in 9 19 29 39 49; do
        i=$((i + 1))
        case $i in
        2 | 13) fill='#F26B6B' ;; 4) fill='#FFF080' ;; 7) fill='#5CC05C' ;; 9) fill='#5C9CF0' ;;
        11) fill='#FF9A9A' ;; 15) fill='#BFFFBF' ;; 18) fill='#FF90C8' ;;
        *) fill='#EDEDED' ;;
        esac
        days="$days fill '$fill' rectangle $x,$y $((x + 7)),$((y + 6))"
    done
done
png welcome-decoration.png -size 90x72 xc:none \
    -stroke "$grey" -strokewidth 1.2 -fill white -draw 'roundrectangle 4,8 62,66 4,4' \
    -stroke none -fill "$red" -draw 'roundrectangle 4.6,8.6 61.4,22 3.5,3.5' -draw 'rectangle 4.6,16 61.4,22' \
    -stroke '#D0D0D0' -strokewidth 1 -draw "$days" \
    -stroke none -fill "$greyDark" -draw 'roundrectangle 15,3 19,13 2,2' -draw 'roundrectangle 47,3 51,13 2,2' \
    -stroke '#7A3A18' -strokewidth 1.2 -fill '#A0481C' -draw 'rectangle 78,32 83,42' \
    -fill '#FFE3A3' -stroke '#B07A20' -draw 'rectangle 60,45 84,68' \
    -fill '#E2703A' -stroke '#A0481C' -draw 'polygon 55,47 72,31 89,47' \
    -fill '#A0622D' -stroke '#7A4A20' -draw 'rectangle 68,55 75,68' \
    -fill '#9CD0F5' -stroke '#B07A20' -draw 'rectangle 62,50 66,54' -draw 'rectangle 78,50 82,54'

# Two people: the names of the roster.
png icon-names.png -size 16x15 xc:none \
    -stroke '#5A76A8' -strokewidth 0.8 -fill '#9DB4DE' \
    -draw 'path "M 7.5,12 C 7.5,8.8 9,7.6 11.2,7.6 C 13.4,7.6 15.5,8.8 15.5,12 Z"' -draw 'circle 11.2,3.8 11.2,1.2' \
    -stroke '#2D5597' -fill '#4A7BC8' \
    -draw 'path "M 0.5,14.5 C 0.5,10.6 2.6,8.8 6,8.8 C 9.4,8.8 11.5,10.6 11.5,14.5 Z"' -draw 'circle 6,4.8 6,1.8'

# A gold key: the login password.
png icon-password.png -size 16x16 xc:none \
    -stroke '#9A7410' -strokewidth 0.9 -fill '#F2C230' \
    -draw 'translate 5,5 rotate 45 rectangle 2,-1.3 13.5,1.3 rectangle 8.5,1.3 10,3.6 rectangle 11.5,1.3 13,3' \
    -draw 'circle 5,5 5,1' -fill '#FFF6D0' -draw 'circle 5,5 5,3.6'

png icon-help.png -size 16x16 xc:none \
    -stroke "$blueDark" -fill "$blue" -draw 'circle 7.5,7.5 7.5,0.5' \
    -stroke none -fill white -font DejaVu-Sans-Bold -pointsize 11 -gravity center -annotate +0+0 '?'

png icon-home.png -size 12x13 xc:none -strokewidth 0.9 \
    -stroke '#B07A20' -fill '#FFE3A3' -draw 'rectangle 2,6 10,12.5' \
    -stroke '#A0481C' -fill '#E2703A' -draw 'polygon 0.5,6.5 6,1 11.5,6.5' \
    -stroke none -fill '#A0622D' -draw 'rectangle 5,8.5 7,12.5'

png icon-more.png -size 41x11 xc:none \
    -stroke "$orangeDark" -fill "$orange" -draw 'roundrectangle 0,0 40,10 3,3' \
    -stroke none -fill white -draw 'polygon 32,3 36,5.5 32,8' \
    -font DejaVu-Sans-Bold -pointsize 7.5 -gravity west -annotate +4+0 'MORE'

# ---- Login window ----------------------------------------------------------------------

# A padlock; the window shows it with its left 6 pixels cut off.
shackle='roundrectangle 29,14 61,70 16,16' # its lower part hides behind the body
png login.png -size 86x96 xc:none \
    -fill none -stroke "$greyDark" -strokewidth 9 -draw "$shackle" \
    -stroke '#B8B8B8' -strokewidth 4 -draw "$shackle" \
    -stroke '#9A6E10' -strokewidth 2 -fill '#F2B632' -draw 'roundrectangle 15,44 75,90 7,7' \
    -stroke none -fill '#F8D26A' -draw 'roundrectangle 19,47 71,60 5,5' \
    -fill '#4A3A10' -draw 'circle 45,64 45,58' -draw 'polygon 41,66 49,66 51,81 39,81'

# ---- Welcome settings window -------------------------------------------------------------

png settings-text.png -size 29x18 xc:none \
    -stroke "$blueDark" -fill "$blue" -draw 'roundrectangle 0,0 28,17 3,3' \
    -stroke white -strokewidth 1.6 -draw 'line 5,5 23,5' -draw 'line 5,9 23,9' -draw 'line 5,13 17,13'

png settings-links.png -size 29x18 xc:none \
    -stroke "$greenDark" -fill "$green" -draw 'roundrectangle 0,0 28,17 3,3' \
    -stroke none -fill white -draw 'circle 6,5 6,3.6' -draw 'circle 6,9 6,7.6' -draw 'circle 6,13 6,11.6' \
    -stroke white -strokewidth 1.4 -draw 'line 10,5 23,5' -draw 'line 10,9 23,9' -draw 'line 10,13 20,13'

# ---- Application icon ----------------------------------------------------------------------

# The two smallest sizes are drawn pixel by pixel, where a scaled-down page would blur:
# the same page, rings and coloured days on a grid that meets the pixels.
# smallIcon size body header rings cell stepX stepY firstX firstY columns rows
smallIcon() {
    size=$1 body=$2 header=$3 rings=$4 cell=$5 stepX=$6 stepY=$7 x0=$8 y0=$9
    shift 9
    columns=$1 rows=$2
    set -- '#f26b6b' '#ffe45c' '#e4e4e4' '#4dbb4d' '#e4e4e4' '#3d7fd1' '#ff90c8' '#e4e4e4' '#f26b6b' \
        '#e4e4e4' '#ff9a9a' '#f0a030'
    cells=''
    row=0
    while [ $row -lt "$rows" ]; do
        column=0
        while [ $column -lt "$columns" ]; do
            x=$((x0 + column * stepX)) y=$((y0 + row * stepY))
            cells="$cells fill '$1' rectangle $x,$y $((x + cell - 1)),$((y + cell - 1))"
            shift
            column=$((column + 1))
        done
        row=$((row + 1))
    done
    dir=$icons/${size}x$size/apps
    mkdir -p "$dir"
    convert -size "${size}x$size" xc:none +antialias \
        -stroke '#5a5a5a' -fill white -draw "rectangle $body" \
        -stroke none -fill '#d93a3a' -draw "rectangle $header" \
        -draw "$cells" -fill '#5a5a5a' -draw "$rings" \
        -strip -define png:exclude-chunks=date,time "PNG32:$dir/velmora.png"
}
smallIcon 16 '1,1 14,15' '2,2 13,4' 'rectangle 4,0 4,2 rectangle 11,0 11,2' 2 4 3 3 6 3 3
smallIcon 24 '1,3 22,22' '2,4 21,6' 'rectangle 6,1 7,5 rectangle 16,1 17,5' 3 5 5 3 8 4 3

svg=$icons/scalable/apps/velmora.svg
for size in 32 48 64 128 256; do
    dir=$icons/${size}x$size/apps
    mkdir -p "$dir"
    convert -background none -density 72 "$svg" -resize "${size}x$size" \
        -strip -define png:exclude-chunks=date,time "PNG32:$dir/velmora.png"
done
