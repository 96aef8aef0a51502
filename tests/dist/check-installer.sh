#!/bin/sh
# Installs the release's package in a Wine prefix of its own, as a player would: silently,
# then checks the files, the shortcut, the uninstall entry and the game started from the
# shortcut; installs a signed package of the same version, built from the same tree, over it;
# uninstalls; refuses a per-machine install (ALLUSERS=1 and 2); upgrades from an older package
# made here (1.9.9), refuses that older one over the newer, and uninstalls again; installs into
# a folder given as INSTALLDIR, replaces it there, moves it to another given folder and
# uninstalls it from there. After each uninstall and refused install the user's profile and the
# registry's HKCU (and HKLM's uninstall entries, where Wine keeps a per-user package's) are
# compared, as lists, with what they were before the first install.
# Usage: check-installer.sh SOURCE_DIR EXE64 EXE32 DIST_TESTS_EXE WORK_DIR BASE_PREFIX
set -u
usage="check-installer.sh SOURCE_DIR EXE64 EXE32 DIST_TESTS_EXE WORK_DIR BASE_PREFIX"
. "$(dirname "$0")/common.sh"
[ $# -eq 6 ] || usage
if [ -z "${VELMOR_WINEPREFIX:-}" ]; then
    echo "check-installer.sh: run it in a copy of the prefix: tools/wine-box.sh --display --prefix BASE_PREFIX" >&2
    exit 2
fi
src=$1
exe64=$2
exe32=$3
tests=$4
work=$5
base=$6
. "$src/tools/wine-env.sh"
cr=$(printf '\r')
prefix=$VELMOR_WINEPREFIX

wine() {
    "$src/tools/wine-run.sh" "$base" "$@"
}

rm -rf "$work"
mkdir -p "$work" || fail "cannot create $work"

# The release, with an address; the same release signed; and an older one, without an
# address, whose exe is told apart by a few bytes after its image.
url="https://velmor.example.com/"
RELEASE_URL=$url sh "$src/tools/dist.sh" --exe64 "$exe64" --exe32 "$exe32" "$work/new" >"$work/dist.log" 2>&1 ||
    fail "tools/dist.sh failed: $(cat "$work/dist.log")"
password=$(openssl rand -hex 24) || fail "openssl cannot make a password"
make_signing_cert "$work/cert" "$password"
RELEASE_URL=$url SIGN_PFX="$work/cert/velmor-test.pfx" SIGN_PASSWORD=$password \
    sh "$src/tools/dist.sh" --exe64 "$exe64" --exe32 "$exe32" "$work/signed" >"$work/dist-signed.log" 2>&1 ||
    fail "the signed tools/dist.sh failed: $(cat "$work/dist-signed.log")"
unzip -q -j "$work/signed/velmor-2.0-x64.zip" "Velmor 2.0/velmor.exe" -d "$work/signed-exe" || fail "cannot unzip the signed exe"
cmp -s "$work/signed-exe/velmor.exe" "$exe64" && fail "the signed package's exe is the unsigned one"
cp "$exe64" "$work/velmor-1.9.9.exe"
cp "${exe64%.exe}.map" "$work/velmor-1.9.9.map"
printf 'Velmor 1.9.9, made by the installer test' >>"$work/velmor-1.9.9.exe"
sh "$src/tools/dist.sh" --version 1.9.9 --exe64 "$work/velmor-1.9.9.exe" --exe32 "$exe32" "$work/old" >"$work/dist-old.log" 2>&1 ||
    fail "tools/dist.sh --version 1.9.9 failed: $(cat "$work/dist-old.log")"
new=$(winpath "$work/new/velmor-2.0-x64.msi")
signed=$(winpath "$work/signed/velmor-2.0-x64.msi")
old=$(winpath "$work/old/velmor-1.9.9-x64.msi")

# Wine's menu builder would copy each shortcut into the Linux desktop's menus, outside the
# prefix: this test keeps to its prefix.
wine reg add 'HKCU\Software\Wine\DllOverrides' /v winemenubuilder.exe /d "" /f >/dev/null 2>&1 ||
    fail "cannot switch Wine's menu builder off"

# The profile's files and folders, the whole of HKCU and HKLM's uninstall entries, as sorted
# lists of names and values. Each step that can fail writes a file of its own, so that a
# failure is seen rather than giving an empty list, which would compare equal to another.
snapshot() {
    wine_server_stopped "$prefix" check-installer || fail "the Wine server did not stop"
    (cd "$prefix/drive_c/users" && find . -printf '%y %s %p\n' >"$work/$1.files.found") ||
        fail "cannot list the files of the profile"
    sort "$work/$1.files.found" >"$work/$1.files" && [ -s "$work/$1.files" ] || fail "no files listed in the profile"
    wine reg export HKCU "$(winpath "$work/$1.hkcu.reg")" /y >/dev/null 2>&1 || fail "reg export HKCU failed"
    wine reg export 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' "$(winpath "$work/$1.hklm.reg")" /y \
        >/dev/null 2>&1 || fail "reg export of HKLM's uninstall entries failed"
    for hive in hkcu hklm; do
        iconv -f UTF-16 -t UTF-8 "$work/$1.$hive.reg" >"$work/$1.$hive.utf8" || fail "cannot read the $hive export"
        tr -d '\r' <"$work/$1.$hive.utf8" | reg_lines | sort >"$work/$1.$hive"
        # An export always names its root key.
        [ -s "$work/$1.$hive" ] || fail "the $hive export of $1 holds no key"
    done
}

# A .reg export as one line per value, each prefixed by its key; a key with no values gives a
# line of its own.
reg_lines() {
    awk '/^\[/ { key = $0; print key; next } /^"|^@/ { print key " " $0 }'
}

# Windows Installer's own folder and keys, which it keeps, empty, once it has made them; on
# Windows every profile that ever had a per-user package has them. Anything in them counts.
kept_by_installer() {
    grep -v -x -e 'd [0-9]* ./root/AppData/Roaming/Microsoft/Installer' \
        -e '\[HKEY_CURRENT_USER\\Software\\Microsoft\\Installer\]' \
        -e '\[HKEY_CURRENT_USER\\Software\\Microsoft\\Installer\\\(Features\|Products\|UpgradeCodes\)\]'
}

# Wine's own console settings and the temporary copies of the display's settings, which a Wine
# session writes when it happens to open a console window or change a desktop setting for the
# session: no package writes them (the game's has no custom action that runs a program).
wine_session_state() {
    grep -v -e '^\[HKEY_CURRENT_USER\\Console\]' \
        -e '^\[HKEY_CURRENT_USER\\Software\\Wine\\Temporary System Parameters[]\\]'
}

# The state is the one before the first install, but for what the installer service keeps.
expect_as_before() {
    snapshot "$1"
    for part in files hkcu hklm; do
        if ! diff "$work/before.$part" "$work/$1.$part" >"$work/$1.$part.diff"; then
            if grep '^>' "$work/$1.$part.diff" | sed 's/^> //' | kept_by_installer | wine_session_state | grep -q . ||
                grep -q '^<' "$work/$1.$part.diff"; then
                fail "after $2, $part differs from before the install:$(cat "$work/$1.$part.diff")"
            fi
        fi
    done
    # Outside the profile, the copy of the package that Windows Installer keeps goes too.
    cached=$(find "$prefix/drive_c/windows/Installer" -type f 2>/dev/null)
    [ -z "$cached" ] || fail "after $2, Windows Installer still keeps $cached"
}

msi() {
    wine msiexec "$@" >/dev/null 2>&1
}

installed_checks() {
    VELMOR_DIST_EXE=$(winpath "$1") VELMOR_DIST_VERSION=$2 VELMOR_DIST_URL=$5 run_tests "$tests" "$3" || fail "$4"
}

snapshot before

# A silent install of the release.
msi /i "$new" /qn /l*v "$(winpath "$work/install.log")" || fail "msiexec /i velmor-2.0-x64.msi /qn failed; log in $work/install.log"
installed_checks "$exe64" 2.0.0 'Installed.*' "the installed 2.0.0" "$url"

# Another package of the same version, the signed one, replaces it: its exe is installed, and
# there is one entry. Had the two the same product code, Windows would refuse the second
# (1638) or repair the first from its cached package.
msi /i "$signed" /qn /l*v "$(winpath "$work/signed.log")" || fail "the signed 2.0.0 over the unsigned failed; log in $work/signed.log"
installed_checks "$work/signed-exe/velmor.exe" 2.0.0 'Installed.TheFolder*:Installed.OneUninstall*' "the signed 2.0.0 over the unsigned" "$url"
msi /x "$signed" /qn || fail "msiexec /x of the signed velmor-2.0-x64.msi /qn failed"
expect_as_before uninstalled "the uninstall"

# A per-machine install is refused before it changes anything, whichever way it is asked for.
# Windows shows the launch condition's text (under /qn, in the log); Wine logs only that a
# condition failed, so the text is read from the package.
message="Velmor installs for one user and cannot be installed for all users of this computer. Install it without ALLUSERS."
msiinfo export "$work/new/velmor-2.0-x64.msi" LaunchCondition | tr -d "$cr" | grep -q -x -F "NOT ALLUSERS	$message" ||
    fail "the package's launch conditions do not refuse ALLUSERS with the message"
for allusers in 1 2; do
    if msi /i "$new" ALLUSERS=$allusers /qn /l*v "$(winpath "$work/allusers$allusers.log")"; then
        fail "msiexec installed velmor-2.0-x64.msi with ALLUSERS=$allusers"
    fi
    # Wine ends a failed LaunchConditions with "Return value 0" and runs nothing after it.
    grep -q "LaunchConditions. Return value 0" "$work/allusers$allusers.log" && ! grep -q "InstallFiles" "$work/allusers$allusers.log" ||
        fail "ALLUSERS=$allusers was not stopped by the launch conditions; log in $work/allusers$allusers.log"
    expect_as_before "allusers$allusers" "the refused install with ALLUSERS=$allusers"
done

# An older version, then the release over it: one entry and the release's exe.
msi /i "$old" /qn || fail "msiexec /i velmor-1.9.9-x64.msi /qn failed"
installed_checks "$work/velmor-1.9.9.exe" 1.9.9 'Installed.TheFolder*:Installed.OneUninstall*' "the installed 1.9.9" ""
msi /i "$new" /qn /l*v "$(winpath "$work/upgrade.log")" || fail "the upgrade to 2.0.0 failed; log in $work/upgrade.log"
installed_checks "$exe64" 2.0.0 'Installed.TheFolder*:Installed.OneUninstall*' "2.0.0 over 1.9.9" "$url"

# The older one over the release is refused, and changes nothing. Windows shows the launch
# condition's text (under /qn, in the log); Wine logs only that the condition failed, so the
# text is read from the package and the failure from Wine's log.
snapshot upgraded
if msi /i "$old" /qn /l*v "$(winpath "$work/downgrade.log")"; then
    fail "msiexec installed 1.9.9 over 2.0.0"
fi
message="A later version of Velmor is already installed. To install this one, first uninstall that version in Settings > Apps."
msiinfo export "$work/old/velmor-1.9.9-x64.msi" LaunchCondition | tr -d "$cr" | grep -q -x -F "NOT WIX_DOWNGRADE_DETECTED	$message" ||
    fail "the package's launch conditions do not refuse a downgrade with the message"
grep -q "^Property(S): WIX_DOWNGRADE_DETECTED = {" "$work/downgrade.log" ||
    fail "1.9.9 did not find the later version; log in $work/downgrade.log"
grep -q "LaunchConditions. Return value 0" "$work/downgrade.log" ||
    fail "1.9.9 was not stopped by its launch conditions; log in $work/downgrade.log"
snapshot refused
for part in files hkcu hklm; do
    diff "$work/upgraded.$part" "$work/refused.$part" >"$work/refused.$part.diff" ||
        fail "the refused install changed $part:$(cat "$work/refused.$part.diff")"
done
installed_checks "$exe64" 2.0.0 'Installed.TheFolder*:Installed.OneUninstall*' "2.0.0 after the refused 1.9.9" "$url"

msi /x "$new" /qn || fail "msiexec /x velmor-2.0-x64.msi /qn after the upgrade failed"
expect_as_before upgrade-uninstalled "the uninstall after the upgrade"

# winget install --location DIR hands Windows Installer the manifest's switch,
# INSTALLDIR="DIR", quoted for a folder with a space. A batch file gives msiexec that command
# line as written, where Wine would quote each argument afresh. The folder is kept: the signed
# package of the same version, given none, replaces the game there, and the uninstall finds it.
msi_line() {
    printf '@msiexec %s\r\n@exit /b %%errorlevel%%\r\n' "$1" >"$work/msiexec.bat" || fail "cannot write $work/msiexec.bat"
    wine cmd /c "$(winpath "$work/msiexec.bat")" >/dev/null 2>&1
}
default_folder() {
    find "$prefix/drive_c/users" -path '*/AppData/Local/Programs/Velmor'
}
chosen="$work/Velmor Games"
msi_line "/i \"$new\" INSTALLDIR=\"$(winpath "$chosen")\" /qn /l*v \"$(winpath "$work/chosen.log")\"" ||
    fail "msiexec /i velmor-2.0-x64.msi INSTALLDIR=\"$chosen\" /qn failed; log in $work/chosen.log"
export VELMOR_DIST_INSTALLDIR
VELMOR_DIST_INSTALLDIR=$(winpath "$chosen")
installed_checks "$exe64" 2.0.0 'Installed.*' "the 2.0.0 installed with INSTALLDIR=\"$chosen\"" "$url"
[ -z "$(default_folder)" ] || fail "with INSTALLDIR given, the package made $(default_folder) too"
msi /i "$signed" /qn /l*v "$(winpath "$work/chosen-signed.log")" ||
    fail "the signed 2.0.0 over the one in $chosen failed; log in $work/chosen-signed.log"
installed_checks "$work/signed-exe/velmor.exe" 2.0.0 'Installed.TheFolder*:Installed.OneUninstall*' \
    "the signed 2.0.0, given no folder, over the one in $chosen" "$url"
[ -z "$(default_folder)" ] || fail "the signed package over the one in $chosen installed into $(default_folder)"
# A folder given again wins over the kept one: the release moves there, leaving nothing behind.
moved="$work/Velmor Moved"
msi_line "/i \"$new\" INSTALLDIR=\"$(winpath "$moved")\" /qn /l*v \"$(winpath "$work/moved.log")\"" ||
    fail "msiexec /i velmor-2.0-x64.msi INSTALLDIR=\"$moved\" over the one in $chosen failed; log in $work/moved.log"
VELMOR_DIST_INSTALLDIR=$(winpath "$moved")
installed_checks "$exe64" 2.0.0 'Installed.TheFolder*:Installed.OneUninstall*' "the 2.0.0 moved to $moved" "$url"
[ ! -e "$chosen" ] || fail "the release installed into $moved left $chosen: $(find "$chosen")"
unset VELMOR_DIST_INSTALLDIR
msi /x "$new" /qn || fail "msiexec /x of velmor-2.0-x64.msi in $moved failed"
[ ! -e "$moved" ] || fail "the uninstall left $moved: $(find "$moved")"
expect_as_before chosen-uninstalled "the uninstall from $moved"
echo "check-installer: installed, started from its shortcut, replaced by a signed build of the same version, refused per-machine installs, upgraded, refused the older package, installed into a folder given as INSTALLDIR, replaced there and moved to another, and uninstalled without a trace"
