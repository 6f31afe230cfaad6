# The contrast tool with a dull photo open and "自动调整" checked: the photo beside its
# stretched preview.
caption="对比度调整"
crop=880x480+0+0

prepare() {
  # A faded portrait: every tone squeezed into the middle of the range.
  /usr/bin/convert-im6.q16 -size 300x400 "gradient:#8a9bb0-#5f6b7a" \
    -fill "#c7ab98" -draw "ellipse 150,170 70,90 0,360" \
    -fill "#6a5a55" -draw "ellipse 150,95 72,40 180,360" \
    -fill "#4f5566" -draw "ellipse 150,400 120,110 180,360" \
    -quality 90 "$work/photo.jpg"
}

act() {
  # The output folder: the folder dialog opens on the start folder, which "确定" takes.
  local main dialog
  main=$(xdotool search --name "$caption" | head -n 1)
  xdotool mousemove 810 157 click 1
  sleep 1.5
  dialog=$(xdotool search --onlyvisible --class piccontrast | grep -v "^$main$" | head -n 1)
  xdotool windowfocus --sync "$dialog" key Return
  sleep 0.5
  # The photo through the open dialog.
  xdotool mousemove 810 128 click 1
  sleep 1.5
  xdotool type --delay 20 "$work/photo.jpg"
  xdotool key Return
  sleep 1
  # "自动调整", then "确定", and "是" to the question whether the result may replace the photo
  # in its own folder.
  xdotool mousemove 511 324 click 1
  sleep 1
  xdotool mousemove 736 450 click 1
  sleep 1
  xdotool mousemove 535 222 click 1
  sleep 1
  xdotool mousemove 600 400
}
