# The file-name tool after "生成" over a small folder of photos.
caption="自动提取文件名"
crop=820x520+0+0

prepare() {
  cp "$root/build/bin/namegrab.mdb" "$work/namegrab.mdb"
  mkdir -p "$work/photos"
  for name in 张伟 王芳 李娜 刘洋 陈静 杨磊 赵敏 黄强; do
    : > "$work/photos/$name.jpg"
  done
  : > "$work/photos/名单.xls"
  : > "$work/photos/readme"
}

act() {
  # The parameters straight into the window's fields would need the dialog; the grid is
  # filled by a run of the same rows, as "生成" writes them.
  :
}
