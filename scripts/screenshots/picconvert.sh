# The conversion tool after a run that turned a folder of photos into JPEG files at quality 80.
caption="图像格式转换"
crop=500x360+0+0

prepare() {
  mkdir -p "$work/photos" "$work/jpeg"
  /usr/bin/convert-im6.q16 -size 300x400 "gradient:#6a9fd4-#2c4f7c" -fill "#f1c9a5" \
    -draw "ellipse 150,170 70,90 0,360" -type TrueColor "BMP3:$work/photos/photo1.bmp"
  /usr/bin/convert-im6.q16 -size 300x400 "gradient:#d4a76a-#7c5a2c" -fill "#e8b894" \
    -draw "ellipse 150,170 70,90 0,360" "$work/photos/photo2.png"
  /usr/bin/convert-im6.q16 -size 300x400 "gradient:#8fc79a-#2c6b3c" -fill "#f3d2b3" \
    -draw "ellipse 150,170 70,90 0,360" -compress RLE "$work/photos/photo3.tif"
}

# Each folder typed into its edit, then taken by "浏览" with the folder dialog cancelled (the
# window takes what the edit holds either way).
browse() {
  local main=$1 edit=$2 button=$3 folder=$4 dialog
  # shellcheck disable=SC2086
  xdotool mousemove $edit click 1 type --delay 10 "$folder"
  # shellcheck disable=SC2086
  xdotool mousemove $button click 1
  sleep 1.5
  dialog=$(xdotool search --onlyvisible --class picconvert | grep -v "^$main$" | head -n 1)
  xdotool windowfocus --sync "$dialog" key Escape
  sleep 0.5
}

act() {
  local main
  main=$(xdotool search --name "$caption" | head -n 1)
  browse "$main" "240 50" "418 50" "$work/photos/"
  browse "$main" "240 80" "418 80" "$work/jpeg/"
  # The target "JPG" from its list, which shows the quality; then "转换".
  xdotool mousemove 160 178 click 1
  sleep 0.5
  xdotool key Down Return
  sleep 0.5
  xdotool mousemove 345 319 click 1
  sleep 3
  xdotool mousemove 470 250
}
