# The renaming tool with a small demo database opened through "打开默认数据" and both names chosen.
caption="图片名称转换"
crop=900x560+0+0

prepare() {
  /usr/bin/python3 - "$work/demo.mdb" <<'PY'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
db.execute("create table 人员 (编号 text, 姓名 text, 部门 text, 身份证号 text)")
people = [("0001", "张伟", "办公室", "110101198001010011"), ("0002", "王芳", "财务处", "110101198502020022"),
          ("0003", "李娜", "人事处", "110101199003030033"), ("0004", "刘洋", "技术部", "110101199204040044"),
          ("0005", "陈静", "技术部", "110101199505050055")]
db.executemany("insert into 人员 values (?, ?, ?, ?)", people)
db.commit()
PY
  data_settings "$work/mvtool_picrename.ini" "$work/demo.mdb" 人员
}

act() {
  # "打开默认数据", the third button of the panel's row; then the old name 编号-姓名 (the
  # connector picked from its list) and the new name, the ID number alone.
  xdotool mousemove 220 21 click 1
  sleep 1
  xdotool mousemove 800 49 click 1 sleep 0.3 key Down Up
  xdotool mousemove 800 77 click 1 sleep 0.3 key Down Down Down
  xdotool mousemove 800 105 click 1 sleep 0.3 type --delay 200 "姓名"
  xdotool mousemove 800 174 click 1 sleep 0.3 type --delay 200 "身份证号"
  xdotool mousemove 120 104 click 1
}
