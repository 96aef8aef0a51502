"""Checks the release page, the winget manifest set and the Scoop manifest that tools/dist.sh
writes with RELEASE_URL, as the catalogues check them and against the files they describe.
winget: each file read as a YAML 1.1 reader reads it (PyYAML's safe_load), its schema header,
the fields its schema requires and allows with their types and forms, and the three files'
agreement; then the addresses, the SHA-256, the installer's codes and names as its Property
table holds them, and the install-folder switch. Scoop: the fields and shapes of its schema,
checkver and autoupdate tried on this release. Each problem is printed as "RULE: what".
Usage: check_manifests.py DIST URL PROPERTY-EXPORT"""

import hashlib
import json
import re
import sys
import zipfile

import yaml

dist, url, properties = sys.argv[1:]
base = url.rstrip("/")
problems = []


def check(rule, condition, message):
    if not condition:
        problems.append(f"{rule}: {message}")


def sha256(name):
    with open(f"{dist}/{name}", "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


with open(properties, encoding="utf-8") as f:
    rows = dict(line.rstrip("\r\n").split("\t", 1) for line in f.readlines()[3:] if "\t" in line)
version = rows["ProductVersion"][: -len(".0")] if rows["ProductVersion"].endswith(".0") else rows["ProductVersion"]
msi, zips = f"velmor-{version}-x64.msi", {"64bit": f"velmor-{version}-x64.zip", "32bit": f"velmor-{version}-x86.zip"}

# --- winget ---------------------------------------------------------------------------------
# The manifest version winget-pkgs recommends; it labels older ones deprecated.
MANIFEST_VERSION = "1.12.0"
HEADER = "# yaml-language-server: $schema=https://aka.ms/winget-manifest.{}.{}.schema.json"
# The forms of the 1.12.0 schemas that these files' values must have.
IDENTIFIER = r'^[^.\s\\/:*?"<>|\x01-\x1f]{1,32}(\.[^.\s\\/:*?"<>|\x01-\x1f]{1,32}){1,7}$'
FORMS = {
    "PackageIdentifier": IDENTIFIER,
    "PackageVersion": r'^[^\\/:*?"<>|\x01-\x1f]+$',
    "DefaultLocale": r"^([a-zA-Z]{2,3}|[iI]-[a-zA-Z]+|[xX]-[a-zA-Z]{1,8})(-[a-zA-Z]{1,8})*$",
    "PackageLocale": r"^([a-zA-Z]{2,3}|[iI]-[a-zA-Z]+|[xX]-[a-zA-Z]{1,8})(-[a-zA-Z]{1,8})*$",
    "ManifestVersion": r"^\d{1,5}(\.\d{1,5}){2}$",
    "MinimumOSVersion": r"^\d{1,5}(\.\d{1,5}){0,3}$",
    "ReleaseDate": r"^\d{4}-\d{2}-\d{2}$",
    "InstallerUrl": r"^[Hh][Tt][Tt][Pp][Ss]?://.+$",
    "PackageUrl": r"^[Hh][Tt][Tt][Pp][Ss]?://.+$",
    "InstallerSha256": r"^[A-Fa-f0-9]{64}$",
}
# Each file: its type as the header's schema address spells it (the $id of the default-locale
# schema has it in small letters), the fields the schema requires, and every field it may hold
# here with the type a YAML 1.1 reader must give it: an unquoted 2.0 is a float, 2026-12-17 a
# date, and the schema takes neither for its strings.
ENTRY = {"Architecture": str, "InstallerUrl": str, "InstallerSha256": str, "ProductCode": str, "AppsAndFeaturesEntries": list}
APPS = {"DisplayName": str, "Publisher": str, "DisplayVersion": str, "ProductCode": str, "UpgradeCode": str}
SWITCHES = {"InstallLocation": str}
COMMON = {"PackageIdentifier": str, "PackageVersion": str, "ManifestType": str, "ManifestVersion": str}
identifier = "VelmorWorks.Velmor"
WINGET = {
    "version": {"file": f"{identifier}.yaml", "header": "version",
                "required": {"PackageIdentifier", "PackageVersion", "DefaultLocale", "ManifestType", "ManifestVersion"},
                "fields": {**COMMON, "DefaultLocale": str}},
    "installer": {"file": f"{identifier}.installer.yaml", "header": "installer",
                  "required": {"PackageIdentifier", "PackageVersion", "Installers", "ManifestType", "ManifestVersion"},
                  "fields": {**COMMON, "MinimumOSVersion": str, "InstallerType": str, "Scope": str, "InstallerSwitches": dict,
                             "UpgradeBehavior": str, "ReleaseDate": str, "Installers": list}},
    "defaultLocale": {"file": f"{identifier}.locale.en-US.yaml", "header": "defaultlocale",
                      "required": {"PackageIdentifier", "PackageVersion", "PackageLocale", "Publisher", "PackageName",
                                   "License", "ShortDescription", "ManifestType", "ManifestVersion"},
                      "fields": {**COMMON, "PackageLocale": str, "Publisher": str, "PackageName": str, "PackageUrl": str,
                                 "License": str, "ShortDescription": str}},
}


def check_fields(where, mapping, fields):
    """Each field is one the file may hold, of its type, and of its form where it has one."""
    if not isinstance(mapping, dict):
        check("type", False, f"{where} is {mapping!r}, not a mapping")
        return
    for key, value in mapping.items():
        if key not in fields:
            check("fields", False, f"{where} has {key}, which its schema does not define")
            continue
        check("type", isinstance(value, fields[key]),
              f"{where}: {key} is read as {type(value).__name__} {value!r}, not {fields[key].__name__}")
        if isinstance(value, str) and key in FORMS:
            check("pattern", re.match(FORMS[key], value), f"{where}: {key} {value!r} is not of the form {FORMS[key]}")


manifests = {}
for kind, rule in WINGET.items():
    name = rule["file"]
    try:
        with open(f"{dist}/winget/{name}", encoding="utf-8") as f:
            text = f.read()
        m = yaml.safe_load(text)
    except (OSError, yaml.YAMLError) as e:
        check("yaml", False, f"{name} cannot be read: {e}")
        continue
    manifests[kind] = m = m if isinstance(m, dict) else {}
    check("required", rule["required"] <= m.keys(), f"{name} lacks {sorted(rule['required'] - m.keys())}")
    check_fields(name, m, rule["fields"])
    check("manifest-version", m.get("ManifestType") == kind and m.get("ManifestVersion") == MANIFEST_VERSION,
          f"{name} is a {m.get('ManifestVersion')} {m.get('ManifestType')} manifest, not a {MANIFEST_VERSION} {kind} one")
    # winget validate reads the header from manifest version 1.7 on; it names the file's own schema.
    first = text.split("\n", 1)[0]
    check("header", first == HEADER.format(rule["header"], m.get("ManifestVersion")),
          f"{name} begins {first!r}, not {HEADER.format(rule['header'], m.get('ManifestVersion'))!r}")
    check("identifier", m.get("PackageIdentifier") == identifier, f"{name}: PackageIdentifier {m.get('PackageIdentifier')!r}")
    check("version", m.get("PackageVersion") == version, f"{name}: PackageVersion {m.get('PackageVersion')!r}, the .msi's {version}")

# The three files describe one package version.
if len(manifests) == len(WINGET):
    for key in "PackageIdentifier", "PackageVersion", "ManifestVersion":
        values = {kind: m.get(key) for kind, m in manifests.items()}
        check("agreement", len(set(map(repr, values.values()))) == 1, f"the files give {key} as {values}")
    check("agreement", manifests["version"].get("DefaultLocale") == manifests["defaultLocale"].get("PackageLocale") == "en-US",
          "the version file's DefaultLocale is not the locale file's PackageLocale, en-US")

installer = manifests.get("installer", {})
check("installer", installer.get("InstallerType") == "msi", "the installer type is not msi")
check("installer", installer.get("Scope") == "user", "the scope is not user, the one the installer tests try")
# winget passes --location to an MSI as TARGETDIR unless the manifest says otherwise; the package
# installs through INSTALLDIR, quoted for a folder with spaces.
switches = installer.get("InstallerSwitches")
check_fields("InstallerSwitches", switches or {}, SWITCHES)
check("switch", (switches or {}).get("InstallLocation") == 'INSTALLDIR="<INSTALLPATH>"',
      f"InstallerSwitches.InstallLocation is {(switches or {}).get('InstallLocation')!r}, not INSTALLDIR=\"<INSTALLPATH>\"")
entries = installer.get("Installers")
check("installer", isinstance(entries, list) and len(entries) == 1, f"Installers is {entries!r}, not the one .msi")
for entry in entries if isinstance(entries, list) else []:
    check_fields("the installer entry", entry, ENTRY)
    if not isinstance(entry, dict):
        continue
    check("required", {"Architecture", "InstallerUrl", "InstallerSha256"} <= entry.keys(), f"the installer entry is {sorted(entry)}")
    check("installer", entry.get("Architecture") == "x64", "the installer is not x64")
    check("installer", entry.get("InstallerUrl") == f"{base}/{msi}", f"InstallerUrl {entry.get('InstallerUrl')}")
    check("installer", str(entry.get("InstallerSha256")).lower() == sha256(msi),
          f"InstallerSha256 {entry.get('InstallerSha256')} is not the .msi's {sha256(msi)}")
    check("installer", entry.get("ProductCode") == rows["ProductCode"], f"ProductCode {entry.get('ProductCode')}, the .msi's {rows['ProductCode']}")
    apps = entry.get("AppsAndFeaturesEntries")
    check("installer", isinstance(apps, list) and len(apps) == 1, f"the Apps entries are {apps!r}, not one")
    for app in apps if isinstance(apps, list) else []:
        check_fields("the Apps entry", app, APPS)
        expected = {"DisplayName": rows["ProductName"], "Publisher": rows["Manufacturer"], "DisplayVersion": rows["ProductVersion"],
                    "ProductCode": rows["ProductCode"], "UpgradeCode": rows["UpgradeCode"]}
        check("installer", app == expected, f"the Apps entry is {app}, the .msi's {expected}")
locale = manifests.get("defaultLocale", {})
check("locale", locale.get("Publisher") == rows["Manufacturer"] and locale.get("PackageName") == rows["ProductName"], "the locale's names")
check("locale", locale.get("License") == "MIT" and locale.get("PackageUrl") == base, "the locale's licence or address")

# --- Scoop ----------------------------------------------------------------------------------
# The fields of Scoop's manifest schema that this one uses, with their types; the schema
# allows no others and requires the first three.
SCOOP_REQUIRED = {"version", "homepage", "license"}
SCOOP_FIELDS = {"version": str, "homepage": str, "license": str, "description": str, "architecture": dict,
                "extract_dir": str, "bin": str, "shortcuts": list, "checkver": dict, "autoupdate": dict}
CHECKVER_FIELDS = {"url", "regex"}
AUTOUPDATE_FIELDS = {"architecture", "extract_dir", "hash"}
with open(f"{dist}/scoop/velmor.json", encoding="utf-8") as f:
    scoop = json.load(f)
check("required", SCOOP_REQUIRED <= scoop.keys(), f"scoop lacks {sorted(SCOOP_REQUIRED - scoop.keys())}")
for key, value in scoop.items():
    check("fields", key in SCOOP_FIELDS, f"scoop has {key}, which its schema does not define")
    check("type", key not in SCOOP_FIELDS or isinstance(value, SCOOP_FIELDS[key]), f"scoop: {key} is {value!r}")
check("scoop", re.match(r"^[\w.\-+]+$", str(scoop.get("version"))) and scoop.get("version") == version, "scoop: version")
check("scoop", scoop.get("license") == "MIT" and scoop.get("homepage") == base, "scoop: licence or homepage")
check("scoop", set(scoop.get("architecture", {})) == set(zips), f"scoop: architectures {sorted(scoop.get('architecture', {}))}")
for arch, name in zips.items():
    got = scoop.get("architecture", {}).get(arch, {})
    check("scoop", got == {"url": f"{base}/{name}", "hash": sha256(name)}, f"scoop: {arch} is {got}, not {name} at {base} with its SHA-256")
    with zipfile.ZipFile(f"{dist}/{name}") as z:
        tops = {n.split("/", 1)[0] for n in z.namelist()}
        check("scoop", tops == {scoop.get("extract_dir")}, f"scoop: extract_dir {scoop.get('extract_dir')!r}, but {name} holds {sorted(tops)}")
        check("scoop", f"{scoop.get('extract_dir')}/{scoop.get('bin')}" in z.namelist(), f"scoop: bin {scoop.get('bin')!r} is not in {name}")
check("scoop", scoop.get("shortcuts") == [[scoop.get("bin"), rows["ProductName"]]], f"scoop: shortcuts {scoop.get('shortcuts')}")

# The update bot, tried on this release: checkver reads the version from the page above it,
# which names this release's zip; autoupdate with that version gives this manifest's addresses
# and folder, and its hash rule finds each zip's SHA-256 in the release's SHA256SUMS.
with open(f"{dist}/release-page.md", encoding="utf-8") as f:
    page = f.read()
checkver, autoupdate = scoop.get("checkver"), scoop.get("autoupdate")
# Without the version at the end of the address there is nothing to replace it in.
releases = base[: -len(f"/{version}")] if base.endswith(f"/{version}") else None
if releases is None:
    check("update", checkver is None and autoupdate is None, f"scoop: checkver or autoupdate, but {base} does not end in /{version}")
else:
    check("update", isinstance(checkver, dict) and checkver.keys() == CHECKVER_FIELDS, f"scoop: checkver is {checkver!r}")
    check("update", isinstance(autoupdate, dict) and autoupdate.keys() == AUTOUPDATE_FIELDS, f"scoop: autoupdate is {autoupdate!r}")
if releases and isinstance(checkver, dict) and isinstance(autoupdate, dict):
    check("update", checkver.get("url") == f"{releases}/", f"scoop: checkver reads {checkver.get('url')}, not {releases}/")
    try:
        found = re.search(str(checkver.get("regex")), page)
    except re.error as e:
        found = None
        check("update", False, f"scoop: checkver's regex {checkver.get('regex')!r} is not a regular expression: {e}")
    check("update", found and found.group(1) == version, f"scoop: checkver's regex {checkver.get('regex')!r} finds {found and found.group(1)!r} in the page, not {version}")

    def updated(template):
        return str(template).replace("$version", version)

    for arch, name in zips.items():
        got = updated(autoupdate.get("architecture", {}).get(arch, {}).get("url"))
        check("update", got == scoop.get("architecture", {}).get(arch, {}).get("url"), f"scoop: autoupdate's {arch} url gives {got} for {version}")
    check("update", "$version" in str(autoupdate.get("extract_dir")) and updated(autoupdate.get("extract_dir")) == scoop.get("extract_dir"),
          f"scoop: autoupdate's extract_dir {autoupdate.get('extract_dir')!r} gives another folder for {version}")
    rule = autoupdate.get("hash") if isinstance(autoupdate.get("hash"), dict) else {}
    check("update", rule.get("url") == "$baseurl/SHA256SUMS", f"scoop: autoupdate's hash is read from {rule.get('url')}")
    with open(f"{dist}/SHA256SUMS", encoding="utf-8") as f:
        sums = f.read()
    for name in zips.values():
        pattern = str(rule.get("regex")).replace("$sha256", "([a-fA-F\\d]{64})").replace("$basename", re.escape(name))
        found = re.search(pattern, sums)
        check("update", found and found.group(1) == sha256(name), f"scoop: autoupdate's hash regex {rule.get('regex')!r} finds no SHA-256 of {name} in SHA256SUMS")

# --- The page -------------------------------------------------------------------------------
# Each file beside its address and SHA-256, and how to check one, pasted as it is.
for name in [*zips.values(), msi]:
    check("page", f"[{name}]({base}/{name}) | " in page and f"`{sha256(name)}`" in page.split(f"[{name}]", 1)[-1].split("\n", 1)[0],
          f"the page does not give {name} with its address and SHA-256")
for text in ['cd "%USERPROFILE%\\Downloads"', f"certutil -hashfile velmor-{version}-x64.zip SHA256",
             f"(Get-FileHash .\\velmor-{version}-x64.zip).Hash", f"velmor-{version}-x64 (1).zip", "Windows 7 and 8 use certutil",
             "Upper or lower case does not"]:
    check("page", text in page, f"the page does not say {text!r}")

for p in problems:
    print(p)
sys.exit(1 if problems else 0)
