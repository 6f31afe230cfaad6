# The fetch tool with its data link dialog docked in the main window, as "打开数据链接" shows it.
caption="按数据库字段取相片"
crop=900x560+0+0

prepare() {
  :
}

act() {
  # "打开数据链接", the second button of the panel's row; the dialog docks a second later.
  xdotool mousemove 135 21 click 1
  sleep 2
  # The data source, typed into its field.
  xdotool mousemove 460 262 click 1 sleep 0.2 type "/srv/zhengzhao/people.mdb"
}
