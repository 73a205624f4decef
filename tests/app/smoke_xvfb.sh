#!/usr/bin/env bash
# Starts the real program in a real X server on a fresh data folder, checks
# that the main window "Corvane" appears and the database was made, then
# presses "Exit" and expects a clean end.
set -u
exe="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export CORVANE_APPDATA="$work/appdata"
export CORVANE_SETTINGS_FILE="$work/settings.ini"
mkdir -p "$CORVANE_APPDATA"
unset QT_QPA_PLATFORM

cat > "$work/inner.sh" <<'INNER'
#!/usr/bin/env bash
set -u
source "$2"
"$1" &
pid=$!
win=$(main_window "$pid")
if [ -z "$win" ]; then
  echo "the main window did not appear"; kill "$pid"; exit 1
fi
if [ ! -f "$CORVANE_APPDATA/Brevant/Corvane/Database.mdb" ]; then
  echo "Database.mdb was not created"; kill "$pid"; exit 1
fi
# "Exit" sits at 11640,120 (2040 x 405 twips) in the client area below the
# menu bar (about 25 pixels high): its middle is about 844,21+25 pixels.
xdotool mousemove --window "$win" 844 46 click 1
for _ in $(seq 1 50); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
  echo "the program did not end after Exit"; kill "$pid"; exit 1
fi
wait "$pid"
INNER
chmod +x "$work/inner.sh"
xvfb-run -a -s "-screen 0 1280x800x24" "$work/inner.sh" "$exe" \
  "$(dirname "$0")/../common/mainwindow.sh"
