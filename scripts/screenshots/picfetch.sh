# The fetch tool with a small demo database opened through "打开默认数据".
caption="按数据库字段取相片"
crop=900x560+0+0

prepare() {
  /usr/bin/python3 - "$work/demo.mdb" <<'PY'
import sqlite3, struct, sys
def bmp(w, h, rgb):
    row = bytes(rgb[::-1]) * w
    row += b"\0" * ((4 - len(row) % 4) % 4)
    pixels = row * h
    return (b"BM" + struct.pack("<IHHI", 54 + len(pixels), 0, 0, 54)
            + struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(pixels), 3780, 3780, 0, 0) + pixels)
db = sqlite3.connect(sys.argv[1])
db.execute("create table 人员 (编号 text, 姓名 text, 部门 text, 照片 blob)")
people = [("0001", "张伟", "办公室", (90, 140, 200)), ("0002", "王芳", "财务处", (200, 120, 90)),
          ("0003", "李娜", "人事处", (120, 180, 120)), ("0004", "刘洋", "技术部", (180, 160, 90))]
for number, name, dept, colour in people:
    db.execute("insert into 人员 values (?, ?, ?, ?)", (number, name, dept, bmp(90, 120, colour)))
db.commit()
PY
  printf 'file\r\nProvider=Microsoft.Jet.OLEDB.4.0;Data Source=%s;Persist Security Info=False\r\nmdb\r\n人员\r\n' \
    "$work/demo.mdb" > "$work/mvtool_picfetch.ini"
}

act() {
  # "打开默认数据", the third button of the panel's row; then the naming and photo columns,
  # and a click on the second person for the preview.
  xdotool mousemove 220 21 click 1
  sleep 1
  xdotool mousemove 780 57 click 1 sleep 0.3 key Down
  xdotool mousemove 780 107 click 1 sleep 0.3 key Down Down Down Down
  xdotool mousemove 120 88 click 1
}
