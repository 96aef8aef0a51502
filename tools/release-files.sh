#!/bin/sh
# Writes, beside a release that tools/dist.sh made, what names the files where they are put:
# the release page's text (release-page.md), a winget manifest set (winget/: the version,
# installer and default-locale files of manifest version 1.12.0) and a Scoop manifest
# (scoop/velmor.json). The hashes are the files', the product and upgrade codes and the names
# are read from the installer itself.
# Usage: release-files.sh OUT-DIR VERSION URL ZIP-FOLDER EPOCH
#   VERSION is the release's short version (2.0), URL the address the files are put at,
#   ZIP-FOLDER the one folder each zip holds, EPOCH the release's time.
set -eu
usage="release-files.sh OUT-DIR VERSION URL ZIP-FOLDER EPOCH"
src=$(cd "$(dirname "$0")/.." && pwd)
. "$src/tools/lib.sh"
[ $# -eq 5 ] || usage
out=$1
short=$2
base=${3%/}
folder=$4
epoch=$5
cr=$(printf '\r')

x64zip="velmor-$short-x64.zip"
x86zip="velmor-$short-x86.zip"
msi="velmor-$short-x64.msi"
for f in "$x64zip" "$x86zip" "$msi" SHA256SUMS; do
    [ -f "$out/$f" ] || fail "$out/$f is missing"
done
sha() {
    sha256sum "$out/$1" | cut -d' ' -f1
}
msiinfo export "$out/$msi" Property >"$out/.properties" || fail "msiinfo cannot read the Property table of $msi"
property() {
    value=$(tr -d "$cr" <"$out/.properties" | sed -n "s/^$1	//p")
    [ -n "$value" ] || fail "$msi has no $1"
    printf '%s' "$value"
}
product=$(property ProductCode)
upgrade=$(property UpgradeCode)
name=$(property ProductName)
publisher=$(property Manufacturer)
product_version=$(property ProductVersion)
rm -f "$out/.properties"
day=$(date -u -d "@$epoch" +%Y-%m-%d)

# The page: the files, their hashes, and how to check one before opening it, for what a
# player meets: a Command Prompt opens in the home folder, a second download gets " (1)",
# Get-FileHash's table is cut by a narrow window and is missing before PowerShell 4.0.
cat >"$out/release-page.md" <<PAGE
# $name $short

A sliding-tile puzzle for Windows 7 and later, free, under the MIT licence.

| Download | What it is | SHA-256 |
| --- | --- | --- |
| [$x64zip]($base/$x64zip) | 64-bit Windows: unpack it, then start velmor.exe in its folder | \`$(sha "$x64zip")\` |
| [$x86zip]($base/$x86zip) | 32-bit Windows: the same | \`$(sha "$x86zip")\` |
| [$msi]($base/$msi) | The installer, for your account alone, without administrator rights | \`$(sha "$msi")\` |
| [SHA256SUMS]($base/SHA256SUMS) | The SHA-256 of the three files, as \`sha256sum -c\` reads them | |

## Check a download before you open it

Compare the file's SHA-256 with the one above (or in SHA256SUMS) before you unpack the zip or
open the installer. If the two differ, the file is not the release: delete it.

In Command Prompt, which opens in your user folder rather than in Downloads:

    cd "%USERPROFILE%\\Downloads"
    certutil -hashfile $x64zip SHA256

In PowerShell:

    cd "\$env:USERPROFILE\\Downloads"
    (Get-FileHash .\\$x64zip).Hash

Use the name of the file you downloaded in place of $x64zip. Upper or lower case does not
matter: certutil shows the hash in small letters, PowerShell in capitals. If your browser saved
a second download as \`velmor-$short-x64 (1).zip\`, check that name, in quotes
(\`certutil -hashfile "velmor-$short-x64 (1).zip" SHA256\`): the contents are what count, and
you can rename the file afterwards. On Windows 7 and 8 use certutil: PowerShell has
Get-FileHash only from version 4.0.
PAGE

# winget: the installer only, per user (the scope the installer tests try), as the "msi" type
# with its product code; the Apps entry ties it to the upgrade code. The zips are Scoop's.
# Manifest version 1.12.0, the one winget-pkgs recommends; each file opens with the header
# that names its schema by the schema's $id (winget validate looks for it), and every value is
# quoted, since a YAML 1.1 reader takes 2.0 for a number and 2026-12-17 for a date. winget
# passes --location to an MSI as TARGETDIR unless the manifest names the folder's property.
mkdir -p "$out/winget"
id=VelmorWorks.Velmor
manifest_version=1.12.0
quote() {
    printf "'%s'" "$(printf '%s' "$1" | sed "s/'/''/g")"
}
header() {
    printf '# yaml-language-server: $schema=https://aka.ms/winget-manifest.%s.%s.schema.json\n\n' "$1" "$manifest_version"
}
{
    header version
    cat <<YAML
PackageIdentifier: $(quote "$id")
PackageVersion: $(quote "$short")
DefaultLocale: 'en-US'
ManifestType: 'version'
ManifestVersion: $(quote "$manifest_version")
YAML
} >"$out/winget/$id.yaml"
{
    header installer
    cat <<YAML
PackageIdentifier: $(quote "$id")
PackageVersion: $(quote "$short")
MinimumOSVersion: '6.1.0.0'
InstallerType: 'msi'
Scope: 'user'
InstallerSwitches:
  InstallLocation: 'INSTALLDIR="<INSTALLPATH>"'
UpgradeBehavior: 'install'
ReleaseDate: $(quote "$day")
Installers:
- Architecture: 'x64'
  InstallerUrl: $(quote "$base/$msi")
  InstallerSha256: $(quote "$(sha "$msi" | tr a-f A-F)")
  ProductCode: $(quote "$product")
  AppsAndFeaturesEntries:
  - DisplayName: $(quote "$name")
    Publisher: $(quote "$publisher")
    DisplayVersion: $(quote "$product_version")
    ProductCode: $(quote "$product")
    UpgradeCode: $(quote "$upgrade")
ManifestType: 'installer'
ManifestVersion: $(quote "$manifest_version")
YAML
} >"$out/winget/$id.installer.yaml"
# The default-locale schema's $id spells the type in small letters.
{
    header defaultlocale
    cat <<YAML
PackageIdentifier: $(quote "$id")
PackageVersion: $(quote "$short")
PackageLocale: 'en-US'
Publisher: $(quote "$publisher")
PackageName: $(quote "$name")
PackageUrl: $(quote "$base")
License: 'MIT'
ShortDescription: 'A sliding-tile puzzle for one player.'
ManifestType: 'defaultLocale'
ManifestVersion: $(quote "$manifest_version")
YAML
} >"$out/winget/$id.locale.en-US.yaml"

# Scoop: the zips, whose one folder is extracted, and the game on the player's path. A
# bucket's update bot needs checkver and autoupdate: when the address ends in the version,
# the address above it is the page that lists the releases, where checkver finds the newest
# (the first x64 zip named there), and autoupdate makes the next release's addresses, its
# folder and, from its SHA256SUMS, its hashes, with the version replaced.
mkdir -p "$out/scoop"
case $folder in
    *"$short") ;;
    *) fail "the zips' folder \"$folder\" does not end in the version $short" ;;
esac
updates=
case $base in
    */"$short")
        releases=${base%/"$short"}
        version_regex='velmor-([\\d.]+)-x64\\.zip'
        hash_regex='$sha256\\s+$basename'
        updates=$(cat <<JSON
    "checkver": {
        "url": "$releases/",
        "regex": "$version_regex"
    },
    "autoupdate": {
        "architecture": {
            "64bit": {
                "url": "$releases/\$version/velmor-\$version-x64.zip"
            },
            "32bit": {
                "url": "$releases/\$version/velmor-\$version-x86.zip"
            }
        },
        "extract_dir": "${folder%"$short"}\$version",
        "hash": {
            "url": "\$baseurl/SHA256SUMS",
            "regex": "$hash_regex"
        }
    },
JSON
)
        ;;
    *)
        echo "release-files: $base does not end in /$short, so scoop/velmor.json has no checkver or autoupdate" ;;
esac
{
    cat <<JSON
{
    "version": "$short",
    "description": "A sliding-tile puzzle for one player.",
    "homepage": "$base",
    "license": "MIT",
    "architecture": {
        "64bit": {
            "url": "$base/$x64zip",
            "hash": "$(sha "$x64zip")"
        },
        "32bit": {
            "url": "$base/$x86zip",
            "hash": "$(sha "$x86zip")"
        }
    },
    "extract_dir": "$folder",
    "bin": "velmor.exe",
    "shortcuts": [
        [
            "velmor.exe",
            "$name"
        ]
    ],
JSON
    [ -z "$updates" ] || printf '%s\n' "$updates"
} | sed '$ s/,$//' >"$out/scoop/velmor.json"
printf '}\n' >>"$out/scoop/velmor.json"
