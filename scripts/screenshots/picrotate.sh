# The rotation tool after a folder run: the first picture of the folder beside its turn.
caption="图像旋转"
crop=860x460+0+0

prepare() {
  mkdir -p "$work/photos"
  local i=0
  for colours in "#6a9fd4 #2c4f7c #f1c9a5" "#d4a76a #7c5a2c #e8b894" "#8fc79a #2c6b3c #f3d2b3"; do
    # shellcheck disable=SC2086
    set -- $colours
    i=$((i + 1))
    /usr/bin/convert-im6.q16 -size 300x400 "gradient:$1-$2" \
      -fill "$3" -draw "ellipse 150,170 70,90 0,360" \
      -fill "#333333" -draw "ellipse 150,400 120,110 180,360" \
      -quality 90 "$work/photos/photo$i.jpg"
  done
}

act() {
  # The output folder: the folder dialog opens on the start folder, which "确定" takes.
  local main dialog
  main=$(xdotool search --name "$caption" | head -n 1)
  xdotool mousemove 790 89 click 1
  sleep 1.5
  dialog=$(xdotool search --onlyvisible --class picrotate | grep -v "^$main$" | head -n 1)
  xdotool windowfocus --sync "$dialog" key Return
  sleep 0.5
  # "多张", then any picture of the folder through the open dialog.
  xdotool mousemove 672 159 click 1
  xdotool mousemove 790 59 click 1
  sleep 1.5
  xdotool type --delay 20 "$work/photos/photo1.jpg"
  xdotool key Return
  sleep 1
  # "右90°", "旋转", the final message, then "第一页".
  xdotool mousemove 574 229 click 1
  xdotool mousemove 716 430 click 1
  sleep 3
  xdotool key Return
  sleep 0.5
  xdotool mousemove 192 337 click 1
  xdotool mousemove 600 300
}
