# The fetch tool with a small demo database opened through "打开默认数据", the preview showing a
# JPEG photo (the common case), the ID number column as wide as its numbers.
caption="按数据库字段取相片"
crop=900x560+0+0

prepare() {
  portrait '#9cc3e6' '#2f4f7f' "$work/1.jpg"
  portrait '#e6d29c' '#7f2f2f' "$work/2.jpg"
  portrait '#b5e0b0' '#3f3f3f' "$work/3.jpg"
  portrait '#e0b0c8' '#2f6f4f' "$work/4.jpg"
  /usr/bin/python3 - "$work" <<'PY'
import sqlite3, sys
work = sys.argv[1]
db = sqlite3.connect(work + "/demo.mdb")
db.execute("create table 人员 (编号 text, 姓名 text, 身份证号 text, 部门 text, 照片 blob)")
people = [("0001", "张伟", "110101198503071234", "办公室"), ("0002", "王芳", "310104199011250028", "财务处"),
          ("0003", "李娜", "440106198807153321", "人事处"), ("0004", "刘洋", "510107199202284415", "技术部")]
for i, (number, name, card, dept) in enumerate(people, 1):
    with open(f"{work}/{i}.jpg", "rb") as photo:
        db.execute("insert into 人员 values (?, ?, ?, ?, ?)", (number, name, card, dept, photo.read()))
db.commit()
PY
  rm "$work"/[1-4].jpg
  data_settings "$work/mvtool_picfetch.ini" "$work/demo.mdb" 人员
}

act() {
  # "打开默认数据", the third button of the panel's row; then the naming and photo columns,
  # and a click on the second person for the preview.
  xdotool mousemove 220 21 click 1
  sleep 1
  xdotool mousemove 780 57 click 1 sleep 0.3 key Down
  xdotool mousemove 780 107 click 1 sleep 0.3 key Down Down Down Down Down
  xdotool mousemove 120 104 click 1
}
