"""Checks the release page, the winget manifest set and the Scoop manifest that tools/dist.sh
writes with RELEASE_URL against the files they describe: the addresses, the SHA-256 of each
file, the installer's codes and names as its Property table holds them, the zips' folder.
The manifests' fields and forms are those of winget's 1.6.0 schema and Scoop's manifest
format. Usage: check_manifests.py DIST URL PROPERTY-EXPORT"""

import hashlib
import json
import re
import sys
import zipfile

import yaml

dist, url, properties = sys.argv[1:]
base = url.rstrip("/")
problems = []


def check(condition, message):
    if not condition:
        problems.append(message)


def sha256(name):
    with open(f"{dist}/{name}", "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


with open(properties, encoding="utf-8") as f:
    rows = dict(line.rstrip("\r\n").split("\t", 1) for line in f.readlines()[3:] if "\t" in line)
version = rows["ProductVersion"][: -len(".0")] if rows["ProductVersion"].endswith(".0") else rows["ProductVersion"]
msi, zips = f"velmor-{version}-x64.msi", {"64bit": f"velmor-{version}-x64.zip", "32bit": f"velmor-{version}-x86.zip"}

# winget, 1.6.0: the identifier's and the version's forms, every required field, no field the
# schema does not define for its file.
ID_FORM = r'^[^.\s\\/:*?"<>|\x01-\x1f]{1,32}(\.[^.\s\\/:*?"<>|\x01-\x1f]{1,32}){1,7}$'
identifier = "VelmorWorks.Velmor"
files = {
    "version": (f"{identifier}.yaml", {"PackageIdentifier", "PackageVersion", "DefaultLocale", "ManifestType", "ManifestVersion"}, set()),
    "installer": (f"{identifier}.installer.yaml", {"PackageIdentifier", "PackageVersion", "Installers", "ManifestType", "ManifestVersion"},
                  {"MinimumOSVersion", "InstallerType", "Scope", "UpgradeBehavior", "ReleaseDate"}),
    "defaultLocale": (f"{identifier}.locale.en-US.yaml", {"PackageIdentifier", "PackageVersion", "PackageLocale", "Publisher",
                      "PackageName", "License", "ShortDescription", "ManifestType", "ManifestVersion"}, {"PackageUrl"}),
}
manifests = {}
for kind, (name, required, optional) in files.items():
    with open(f"{dist}/winget/{name}", encoding="utf-8") as f:
        m = manifests[kind] = yaml.safe_load(f)
    check(required <= m.keys(), f"winget {name} lacks {sorted(required - m.keys())}")
    check(m.keys() <= required | optional, f"winget {name} has fields it may not: {sorted(m.keys() - required - optional)}")
    check(m.get("ManifestType") == kind and m.get("ManifestVersion") == "1.6.0", f"winget {name} is not a 1.6.0 {kind} manifest")
    check(m.get("PackageIdentifier") == identifier and re.match(ID_FORM, identifier), f"winget {name}: identifier")
    # A bare 2.0 would be read as a number, which the schema's string type refuses.
    check(m.get("PackageVersion") == version and isinstance(m.get("PackageVersion"), str), f"winget {name}: PackageVersion {m.get('PackageVersion')!r}")
check(manifests["version"].get("DefaultLocale") == manifests["defaultLocale"].get("PackageLocale") == "en-US", "winget: the default locale")

installer = manifests["installer"]
check(installer.get("InstallerType") == "msi", "winget: the installer type is not msi")
check(installer.get("Scope") == "user", "winget: the scope is not user, the one the installer tests try")
check(re.match(r"^\d+(\.\d+){0,3}$", str(installer.get("MinimumOSVersion"))), "winget: MinimumOSVersion")
entries = installer.get("Installers") or []
check(len(entries) == 1, f"winget: {len(entries)} installers, not the one .msi")
for entry in entries:
    allowed = {"Architecture", "InstallerUrl", "InstallerSha256", "ProductCode", "AppsAndFeaturesEntries"}
    check(entry.keys() == allowed, f"winget: the installer's fields are {sorted(entry)}")
    check(entry.get("Architecture") == "x64", "winget: the installer is not x64")
    check(entry.get("InstallerUrl") == f"{base}/{msi}", f"winget: InstallerUrl {entry.get('InstallerUrl')}")
    check(re.match(r"^[A-Fa-f0-9]{64}$", str(entry.get("InstallerSha256"))) and str(entry.get("InstallerSha256")).lower() == sha256(msi),
          f"winget: InstallerSha256 {entry.get('InstallerSha256')} is not the .msi's {sha256(msi)}")
    check(entry.get("ProductCode") == rows["ProductCode"], f"winget: ProductCode {entry.get('ProductCode')}, the .msi's {rows['ProductCode']}")
    apps = entry.get("AppsAndFeaturesEntries") or [{}]
    check(len(apps) == 1, "winget: more than one Apps entry")
    expected = {"DisplayName": rows["ProductName"], "Publisher": rows["Manufacturer"], "DisplayVersion": rows["ProductVersion"],
                "ProductCode": rows["ProductCode"], "UpgradeCode": rows["UpgradeCode"]}
    check(apps[0] == expected, f"winget: the Apps entry is {apps[0]}, the .msi's {expected}")
locale = manifests["defaultLocale"]
check(locale.get("Publisher") == rows["Manufacturer"] and locale.get("PackageName") == rows["ProductName"], "winget: the locale's names")
check(locale.get("License") == "MIT" and locale.get("PackageUrl") == base, "winget: the locale's licence or address")

# Scoop: each zip's address and SHA-256, the one folder the zips hold, and the game in it.
with open(f"{dist}/scoop/velmor.json", encoding="utf-8") as f:
    scoop = json.load(f)
check(scoop.get("version") == version and scoop.get("license") == "MIT" and scoop.get("homepage") == base, "scoop: version, licence or homepage")
check(set(scoop.get("architecture", {})) == set(zips), f"scoop: architectures {sorted(scoop.get('architecture', {}))}")
for arch, name in zips.items():
    got = scoop.get("architecture", {}).get(arch, {})
    check(got == {"url": f"{base}/{name}", "hash": sha256(name)}, f"scoop: {arch} is {got}, not {name} at {base} with its SHA-256")
    with zipfile.ZipFile(f"{dist}/{name}") as z:
        tops = {n.split("/", 1)[0] for n in z.namelist()}
        check(tops == {scoop.get("extract_dir")}, f"scoop: extract_dir {scoop.get('extract_dir')!r}, but {name} holds {sorted(tops)}")
        check(f"{scoop.get('extract_dir')}/{scoop.get('bin')}" in z.namelist(), f"scoop: bin {scoop.get('bin')!r} is not in {name}")
check(scoop.get("shortcuts") == [[scoop.get("bin"), rows["ProductName"]]], f"scoop: shortcuts {scoop.get('shortcuts')}")

# The page: each file beside its address and SHA-256, and how to check one, pasted as it is.
with open(f"{dist}/release-page.md", encoding="utf-8") as f:
    page = f.read()
for name in [*zips.values(), msi]:
    check(f"[{name}]({base}/{name}) | " in page and f"`{sha256(name)}`" in page.split(f"[{name}]", 1)[-1].split("\n", 1)[0],
          f"the page does not give {name} with its address and SHA-256")
for text in ['cd "%USERPROFILE%\\Downloads"', f"certutil -hashfile velmor-{version}-x64.zip SHA256",
             f"(Get-FileHash .\\velmor-{version}-x64.zip).Hash", f"velmor-{version}-x64 (1).zip", "Windows 7 and 8 use certutil",
             "Upper or lower case does not"]:
    check(text in page, f"the page does not say {text!r}")

for p in problems:
    print(p)
sys.exit(1 if problems else 0)
