# The print-sheet generator with a small demo database opened through "打开数据文件", the photo
# named by 姓名, captions from 姓名 and 部门, after "生成". The first sheet it made becomes
# docs/printsheet-sheet.png.
caption="相片冲印版面生成系统"
crop=890x519+0+0

prepare() {
  mkdir -p "$work/photos" "$work/sheets"
  cp "$root/build/bin/morvesta_layt.mdb" "$work/"
  /usr/bin/python3 - "$work/demo.mdb" "$work/photos" <<'PY'
import sqlite3, struct, sys

def photo(w, h, back, shirt, skin=(236, 200, 170), hair=(50, 40, 35)):
    rows = []
    for y in range(h - 1, -1, -1):
        row = bytearray()
        for x in range(w):
            dx, dy = x - w / 2, y - h * 0.36
            if (dx / (w * 0.2)) ** 2 + (dy / (h * 0.2)) ** 2 <= 1:
                c = hair if y < h * 0.24 else skin
            elif y > h * 0.62 and abs(dx) < w * 0.42 - (h - y) * 0.15:
                c = shirt
            else:
                c = back
            row += bytes(c[::-1])
        row += b"\0" * ((4 - len(row) % 4) % 4)
        rows.append(bytes(row))
    pixels = b"".join(rows)
    return (b"BM" + struct.pack("<IHHI", 54 + len(pixels), 0, 0, 54)
            + struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(pixels), 11811, 11811, 0, 0) + pixels)

db = sqlite3.connect(sys.argv[1])
db.execute("create table 人员 (编号 text, 姓名 text, 部门 text)")
people = [("0001", "张伟", "办公室", (70, 130, 200)), ("0002", "王芳", "财务处", (190, 60, 70)),
          ("0003", "李娜", "人事处", (60, 140, 90)), ("0004", "刘洋", "技术部", (60, 60, 70)),
          ("0005", "陈静", "技术部", (120, 80, 160)), ("0006", "杨磊", "后勤处", (200, 140, 40))]
for number, name, dept, shirt in people:
    db.execute("insert into 人员 values (?, ?, ?)", (number, name, dept))
    with open(f"{sys.argv[2]}/{name}.bmp", "wb") as f:
        f.write(photo(177, 236, (225, 235, 245), shirt))
db.commit()
PY
  # 3 x 2 photos of 25 x 35 mm with captions on a 100 x 150 mm sheet at 300 dpi, JPEG sheets.
  {
    printf '%s \r\n' "$work/photos/" "$work/sheets/" BMP JPG 90 1 300 25 35 1 1 1 1
    printf '%s\r\n' 1 3 2
    printf '%s \r\n' 1 100 150 10 8 30 6 7
    printf '%s\r\n' 1 0
  } | settings_file "$work/printsheet_system.ini"
}

act() {
  # "打开数据文件" and the demo database typed into the file dialog.
  xdotool mousemove 60 21 click 1
  sleep 1.5
  xdotool type --delay 20 "$work/demo.mdb"
  xdotool key Return
  sleep 1.5
  # The photo name from 姓名, captions 姓名 and 部门, the preview from 姓名.
  xdotool mousemove 800 49 click 1 sleep 0.3 type --delay 200 "姓名"
  xdotool mousemove 800 145 click 1 sleep 0.3 type --delay 200 "姓名"
  xdotool mousemove 800 173 click 1 sleep 0.3 type --delay 200 "部门"
  xdotool mousemove 800 229 click 1 sleep 0.3 type --delay 200 "姓名"
  xdotool mousemove 120 104 click 1
  sleep 0.5
  # "生成", and the summary closed.
  xdotool mousemove 830 442 click 1
  sleep 3
  xdotool key Return
  sleep 0.5
  convert-im6.q16 "$work/sheets/MV00001.JPG" -resize 50% "$root/docs/printsheet-sheet.png"
}
