#!/usr/bin/env bash
# Makes the Debian package with scripts/package.sh from the build folder the
# tests run from (the program they tested, built once), unpacks it into a
# temporary root and checks it as the desktop, AppStream, man and dpkg would;
# then starts the unpacked program on a fresh data folder, where it must make
# the register from the installed template, and prints a report from it.
#   test_package.sh <source folder> <build folder>
set -uo pipefail
source_dir="$1"
build_dir="$2"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

deb=$("$source_dir/scripts/package.sh" --from "$build_dir" "$work/package" | tail -n 1)
if [ ! -f "$deb" ]; then
  echo "FAIL: scripts/package.sh made no package"
  exit 1
fi
echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes"
case "$(basename "$deb")" in
  corvane_*_"$(dpkg --print-architecture)".deb) ;;
  *) fail "the package is not named corvane_<version>_<arch>.deb" ;;
esac

# --- control: dependencies computed from the linked libraries, no scripts
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for lib in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6sql6 \
           libqt6printsupport6 libsqlite3-0; do
  # dpkg-shlibdeps writes each with the lowest version the symbols need.
  grep -Eq "(^|, )${lib//+/\\+} \(>= [^)]+\)" <<<"$depends" || fail "Depends lacks a computed $lib"
done
grep -Eq "(^|, )libqt6sql6-sqlite(,|$)" <<<"$depends" || fail "Depends lacks the SQLite driver"
for field in Maintainer Section Description; do
  [ -n "$(dpkg-deb -f "$deb" "$field")" ] || fail "the control file has no $field"
done
members=$(dpkg-deb --ctrl-tarfile "$deb" | tar -t | grep -vx '\./' | sort | tr '\n' ' ')
[ "$members" = "./control ./md5sums " ] || fail "the control area holds more than control and md5sums: $members"

# --- contents: the program and the files it reads, nothing from the build's tests
dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' | grep -v '/$' | sort >"$work/contents"
expected="/usr/bin/corvane
/usr/share/applications/org.brevant.Corvane.desktop
/usr/share/corvane/dbBlank.mdb
/usr/share/doc/corvane/changelog.gz
/usr/share/doc/corvane/copyright
/usr/share/icons/hicolor/128x128/apps/org.brevant.Corvane.png
/usr/share/icons/hicolor/16x16/apps/org.brevant.Corvane.png
/usr/share/icons/hicolor/22x22/apps/org.brevant.Corvane.png
/usr/share/icons/hicolor/24x24/apps/org.brevant.Corvane.png
/usr/share/icons/hicolor/256x256/apps/org.brevant.Corvane.png
/usr/share/icons/hicolor/32x32/apps/org.brevant.Corvane.png
/usr/share/icons/hicolor/48x48/apps/org.brevant.Corvane.png
/usr/share/icons/hicolor/64x64/apps/org.brevant.Corvane.png
/usr/share/icons/hicolor/scalable/apps/org.brevant.Corvane.svg
/usr/share/man/man1/corvane.1.gz
/usr/share/metainfo/org.brevant.Corvane.metainfo.xml"
if ! diff -u <(echo "$expected") "$work/contents"; then
  fail "the package holds other files than the program's"
fi
if dpkg-deb -c "$deb" | awk '{print $2}' | grep -vqx 'root/root'; then
  fail "files in the package are not owned by root"
fi

root="$work/root"
dpkg-deb -x "$deb" "$root"

# --- desktop entry, metainfo, icons, manual page
desktop="$root/usr/share/applications/org.brevant.Corvane.desktop"
if ! out=$(desktop-file-validate "$desktop" 2>&1) || grep -Eq 'error|warning' <<<"$out"; then
  fail "desktop-file-validate: $out"
fi
appstreamcli validate --no-net "$root/usr/share/metainfo/org.brevant.Corvane.metainfo.xml" ||
  fail "appstreamcli validate rejects the metainfo"
for side in 16 22 24 32 48 64 128 256; do
  png="$root/usr/share/icons/hicolor/${side}x${side}/apps/org.brevant.Corvane.png"
  file -b "$png" | grep -q "^PNG image data, $side x $side," || fail "the ${side}x${side} icon is not a PNG of that size"
done

# The release notes name the packaged version as their newest.
version=$(dpkg-deb -f "$deb" Version)
zcat "$root/usr/share/doc/corvane/changelog.gz" | head -n 1 | grep -q "^corvane ($version) " ||
  fail "the changelog's newest entry is not version $version"
grep -q "<release version=\"$version\"" "$root/usr/share/metainfo/org.brevant.Corvane.metainfo.xml" ||
  fail "the metainfo has no release $version"

man_text=$(MANWIDTH=80 LC_ALL=C.UTF-8 man --warnings -l "$root/usr/share/man/man1/corvane.1.gz" 2>"$work/man.err")
[ -s "$work/man.err" ] && fail "the manual page renders with warnings: $(cat "$work/man.err")"
for part in NAME SYNOPSIS OPTIONS "EXIT STATUS" FILES --export-pdf --search --from --to \
            --backup --restore --check --help --version Database.mdb dbBlank.mdb; do
  grep -q -- "$part" <<<"$man_text" || fail "the manual page does not mention $part"
done

# --- the unpacked program on a fresh data folder
corvane="$root/usr/bin/corvane"
export CORVANE_APPDATA="$work/appdata"
export CORVANE_SETTINGS_FILE="$work/settings.ini"
unset CORVANE_PROGRAM_DIR QT_QPA_PLATFORM
mkdir -p "$CORVANE_APPDATA"
database="$CORVANE_APPDATA/Brevant/Corvane/Database.mdb"

# The version, and the libraries the installed program really uses.
version_text=$("$corvane" --version) || fail "--version ended with status $?"
grep -q "^Corvane $version" <<<"$version_text" || fail "--version does not say $version: $version_text"
grep -q "Qt 6\..*SQLite 3\." <<<"$version_text" || fail "--version names no Qt or SQLite: $version_text"
# A mistake on the command line opens no window: usage, status 2.
"$corvane" --no-such-option 2>/dev/null
[ $? -eq 2 ] || fail "an unknown option did not end with status 2"
[ ! -e "$database" ] || fail "an unknown option created the register"

# The first start, in a real X server: the main window must come up on a
# register made from the installed template. The program is then ended; the
# smoke test checks a user's own way out.
cat >"$work/first-start.sh" <<'INNER'
#!/usr/bin/env bash
set -u
source "$2"
"$1" &
pid=$!
win=$(main_window "$pid")
status=0
if [ -z "$win" ]; then
  echo "the main window did not appear"
  status=1
else
  # Qt hands the window manager the sizes up to 128: 256 is over X's request limit.
  icons=$(xprop -id "$win" _NET_WM_ICON | grep -ao 'Icon ([0-9]* x [0-9]*)' | tr '\n' ' ')
  for side in 16 22 24 32 48 64 128; do
    if ! grep -q "Icon ($side x $side)" <<<"$icons"; then
      echo "the main window's icon has no $side x $side size: $icons"
      status=1
    fi
  done
fi
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
exit $status
INNER
chmod +x "$work/first-start.sh"
LC_ALL=C.UTF-8 xvfb-run -a -s "-screen 0 1280x800x24" "$work/first-start.sh" "$corvane" \
  "$source_dir/tests/common/mainwindow.sh" ||
  fail "the unpacked program did not start"
if [ "$(head -c 15 "$database" 2>/dev/null)" != "SQLite format 3" ]; then
  fail "the first start did not make Database.mdb from the installed template"
fi

# A report from that register, without a window.
if "$corvane" --export-pdf 7 "$work/phones.pdf"; then
  head -c 5 "$work/phones.pdf" | grep -q '%PDF-' || fail "--export-pdf wrote no PDF"
else
  fail "--export-pdf ended with status $?"
fi

if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "the package installs a working Corvane"
