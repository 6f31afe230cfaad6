# Shared by the installer's scripts (sourced, not run). Started from the installer window a
# script has no terminal, so it opens one to talk to the user, or falls back to message windows.

# Shows a message in a window, with whichever message program the desktop has; false when it
# has none.
message_box() {
    if command -v zenity >/dev/null 2>&1; then
        zenity --info --no-markup --title="证照批量处理工具" --text="$1"
    elif command -v kdialog >/dev/null 2>&1; then
        kdialog --title "证照批量处理工具" --msgbox "$1"
    elif command -v xmessage >/dev/null 2>&1; then
        xmessage -center "$1"
    else
        return 1
    fi
}

# Re-runs the calling script in a terminal window when it has none. When no terminal program
# can be started, says so in a message window and goes on without one: every later message
# then comes in a window too.
open_terminal() {
    if [ -t 1 ] || [ -n "${ZZ_IN_TERMINAL:-}" ]; then
        return 0
    fi
    ZZ_IN_TERMINAL=1
    export ZZ_IN_TERMINAL
    for terminal in x-terminal-emulator xterm; do
        if command -v "$terminal" >/dev/null 2>&1 && "$terminal" -e "$1"; then
            exit 0
        fi
    done
    message_box "无法打开终端窗口：没有找到可以启动的终端程序（x-terminal-emulator 或 xterm）。
安装将在没有终端的情况下进行，结果会显示在消息窗口中。" || printf '%s\n' "没有找到可以启动的终端程序。" >&2
}

# Shows a message and, in a terminal, waits until the user has read it.
tell() {
    if [ -t 1 ]; then
        printf '%s\n\n按回车键关闭。' "$1"
        read -r _
    else
        message_box "$1" || printf '%s\n' "$1" >&2
    fi
}

# register_driver <name> <description> <library file name> <Debian package>
# Registers an ODBC driver of a Debian package for the current user (~/.odbcinst.ini),
# replacing an earlier registration of the same name.
register_driver() {
    library=""
    for candidate in /usr/lib/*/odbc/"$3" /usr/lib/odbc/"$3"; do
        if [ -f "$candidate" ]; then
            library="$candidate"
            break
        fi
    done
    if [ -z "$library" ]; then
        tell "未找到 $1 的ODBC驱动程序。请先以管理员身份安装 Debian 软件包 $4：
sudo apt-get install $4"
        return 1
    fi
    ini="$HOME/.odbcinst.ini"
    kept=$(mktemp "$ini.XXXXXX") || return 1
    if [ -f "$ini" ]; then
        awk -v name="[$1]" '
            /^[ \t]*\[/ { skip = (tolower($0) == tolower(name)) }
            !skip { print }' "$ini" >"$kept"
    fi
    printf '\n[%s]\nDescription=%s\nDriver=%s\nUsageCount=1\n' "$1" "$2" "$library" >>"$kept"
    mv "$kept" "$ini"
    tell "已为当前用户注册ODBC驱动程序 $1（$library）。"
}
