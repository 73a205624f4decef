# Sourced by the tests that start the real program under Xvfb.
# main_window <pid>: waits up to 15 s for the main window "Corvane" of the
# program running as <pid> and prints its X window id; prints nothing when it
# did not appear or the program ended first.
main_window() {
  local pid="$1" win=""
  for _ in $(seq 1 150); do
    win=$(xdotool search --name '^Corvane$' 2>/dev/null | head -n 1)
    [ -n "$win" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  echo "$win"
}
