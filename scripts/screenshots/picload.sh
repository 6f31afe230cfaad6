# The import tool after storing a folder of JPEG photos into the demo database's photo column:
# the folder chosen, the progress bar full, and the preview showing a stored photo.
caption="像片导入"
crop=900x600+0+0

prepare() {
  # The photos lie in the start folder, named by the people's numbers.
  portrait '#9cc3e6' '#2f4f7f' "$work/0001.jpg"
  portrait '#e6d29c' '#7f2f2f' "$work/0002.jpg"
  portrait '#b5e0b0' '#3f3f3f' "$work/0003.jpg"
  portrait '#e0b0c8' '#2f6f4f' "$work/0004.jpg"
  /usr/bin/python3 - "$work/demo.mdb" <<'PY'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
db.execute("create table 人员 (编号 text, 姓名 text, 部门 text, 照片 blob)")
for row in [("0001", "张伟", "办公室"), ("0002", "王芳", "财务处"), ("0003", "李娜", "人事处"),
            ("0004", "刘洋", "技术部")]:
    db.execute("insert into 人员 (编号, 姓名, 部门) values (?, ?, ?)", row)
db.commit()
PY
  data_settings "$work/mvtool_picload.ini" "$work/demo.mdb" 人员
}

act() {
  # "打开默认数据", the third button of the panel's row.
  xdotool mousemove 220 21 click 1
  sleep 1
  # "选择像片路径": the folder dialog opens on the start folder; its "确定".
  xdotool mousemove 798 36 click 1
  sleep 1
  xdotool mousemove 583 497 click 1
  sleep 0.5
  # The key column 编号 and the photo column 照片, picked from their lists.
  xdotool mousemove 868 135 click 1 sleep 0.5 key Return
  xdotool mousemove 868 185 click 1 sleep 0.5 key Down Down Down Return
  sleep 0.3
  # "确定", the question and the end message answered with Enter; then the second person.
  xdotool mousemove 798 216 click 1
  sleep 1
  xdotool key Return
  sleep 2
  xdotool key Return
  sleep 0.5
  xdotool mousemove 120 104 click 1
}
