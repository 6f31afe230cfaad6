# The file-name tool after "生成" over a small folder of photos, the type "JPG" picked in the
# parameter window.
caption="自动提取文件名"
crop=900x540+0+0

prepare() {
  cp "$root/build/bin/namegrab.mdb" "$work/namegrab.mdb"
  mkdir -p "$work/photos"
  local person
  for person in 张伟 王芳 李娜 刘洋 陈静 杨磊 赵敏 黄强; do
    : > "$work/photos/$person.jpg"
  done
  : > "$work/photos/名单.xls"
}

act() {
  # "参数设置": the folder typed, Tab past "浏览" to the type list, its third item, "确定".
  xdotool mousemove 335 518 click 1
  sleep 1
  xdotool type "$work/photos"
  xdotool key Tab Tab Down Down Tab space
  sleep 0.5
  # "生成", then the closing message's OK.
  xdotool mousemove 421 518 click 1
  sleep 1
  xdotool key Return
}
