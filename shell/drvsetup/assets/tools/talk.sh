# Shared by the installer's scripts (sourced, not run). Started from the installer window a
# script has no terminal, so it opens one to talk to the user, or falls back to xmessage.

# Re-runs the calling script in a terminal window when it has none and one can be opened.
open_terminal() {
    if [ ! -t 1 ] && [ -z "${ZZ_IN_TERMINAL:-}" ] && command -v x-terminal-emulator >/dev/null 2>&1; then
        ZZ_IN_TERMINAL=1
        export ZZ_IN_TERMINAL
        exec x-terminal-emulator -e "$1"
    fi
}

# Shows a message and, in a terminal, waits until the user has read it.
tell() {
    if [ -t 1 ]; then
        printf '%s\n\n按回车键关闭。' "$1"
        read -r _
    elif command -v xmessage >/dev/null 2>&1; then
        xmessage -center "$1"
    else
        printf '%s\n' "$1" >&2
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
