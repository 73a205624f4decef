#!/usr/bin/env bash
# Starts the real program in a real X server with the desktop's
# accessibility bus (a D-Bus session of its own, AT-SPI activated on it) and
# walks its main window as a screen reader does (atspi_walk.py).
set -u
exe="$1"
here="$(cd "$(dirname "$0")" && pwd)"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export CORVANE_APPDATA="$work/appdata"
export CORVANE_SETTINGS_FILE="$work/settings.ini"
mkdir -p "$CORVANE_APPDATA"
unset QT_QPA_PLATFORM

# Three students, brought in as an office would.
printf 'First Name,Last Name,City\nAnn,Smith,Lyon\nBob,Young,Cork\nCy,Hale,Graz\n' > "$work/students.csv"

cat > "$work/inner.sh" <<'INNER'
#!/usr/bin/env bash
set -u
exe="$1"; here="$2"; work="$3"
source "$here/../common/mainwindow.sh"
# The first start makes the register; ended as a logout ends it.
"$exe" &
pid=$!
win=$(main_window "$pid")
[ -n "$win" ] || { echo "the main window did not appear"; kill "$pid"; exit 1; }
kill -TERM "$pid"
wait "$pid"
"$exe" --import students "$work/students.csv" >/dev/null || { echo "the import failed"; exit 1; }
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
"$exe" &
pid=$!
win=$(main_window "$pid")
[ -n "$win" ] || { echo "the main window did not appear"; kill "$pid"; exit 1; }
/usr/bin/python3 "$here/atspi_walk.py" 3
rc=$?
kill "$pid"
wait "$pid" 2>/dev/null
exit $rc
INNER
chmod +x "$work/inner.sh"
xvfb-run -a -s "-screen 0 1280x800x24" dbus-run-session -- "$work/inner.sh" "$exe" "$here" "$work" 2>&1 |
  grep -v -e 'dbus-daemon' -e 'SpiRegistry' -e 'XDG_RUNTIME_DIR'
exit "${PIPESTATUS[0]}"
