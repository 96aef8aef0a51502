"""Shows each rule of check_manifests.py failing: copies of a good release whose manifests are
broken one way each, as an old generator or a careless edit breaks them, and the rule that
must then fail. The good release passes first. Usage: broken_manifests.py DIST URL PROPERTY-EXPORT"""

import re
import shutil
import subprocess
import sys
import tempfile

dist, url, properties = sys.argv[1:]
check = [sys.executable, f"{sys.path[0]}/check_manifests.py"]
W, S = "winget/VelmorWorks.Velmor", "scoop/velmor.json"
ALL = (f"{W}.yaml", f"{W}.installer.yaml", f"{W}.locale.en-US.yaml")

# What is broken, the files, the text replaced (a regular expression, which must match), what
# replaces it, and the rule that must fail.
CASES = [
    ("an older manifest version", ALL, r"1\.12\.0", "1.6.0", "manifest-version"),
    ("no schema header", (f"{W}.installer.yaml",), r"\A# yaml-language-server: [^\n]*\n", "", "header"),
    ("the header naming another type", (f"{W}.locale.en-US.yaml",), r"manifest\.defaultlocale\.", "manifest.defaultLocale.", "header"),
    ("the header naming another version", (f"{W}.yaml",), r"version\.1\.12\.0\.schema", "version.1.10.0.schema", "header"),
    ("an unquoted date, read as a date", (f"{W}.installer.yaml",), r"ReleaseDate: '([0-9-]+)'", r"ReleaseDate: \1", "type"),
    ("an unquoted version, read as a number", ALL, r"PackageVersion: '([0-9.]+)'", r"PackageVersion: \1", "type"),
    ("no install-folder switch", (f"{W}.installer.yaml",), r"InstallerSwitches:\n  InstallLocation: [^\n]*\n", "", "switch"),
    ("winget's own TARGETDIR as the switch", (f"{W}.installer.yaml",), r"'INSTALLDIR=", "'TARGETDIR=", "switch"),
    ("a required field left out", (f"{W}.locale.en-US.yaml",), r"License: [^\n]*\n", "", "required"),
    ("a field the schema does not define", (f"{W}.yaml",), r"\nManifestType:", "\nChannel2: 'beta'\nManifestType:", "fields"),
    ("an identifier without a dot", ALL, r"PackageIdentifier: 'VelmorWorks\.Velmor'", "PackageIdentifier: 'VelmorWorksVelmor'", "pattern"),
    ("one file of another version", (f"{W}.locale.en-US.yaml",), r"PackageVersion: '[^']*'", "PackageVersion: '2.0.1'", "agreement"),
    ("another locale in one file", (f"{W}.locale.en-US.yaml",), r"PackageLocale: 'en-US'", "PackageLocale: 'en-GB'", "agreement"),
    ("Scoop without its licence", (S,), r'\n    "license": "MIT",', "", "required"),
    ("Scoop without autoupdate", (S,), r',\n    "autoupdate": \{.*\n    \}', "", "update"),
    ("Scoop's checkver matching no release", (S,), r'"regex": "velmor-', '"regex": "velmor-game-', "update"),
    ("Scoop's autoupdate folder without the version", (S,), r'"extract_dir": "([^"]*) \$version"', r'"extract_dir": "\1 2.0"', "update"),
    ("Scoop's autoupdate hash matching no file", (S,), r"\$sha256\\\\s\+\$basename", r"$sha256 $basename.txt", "update"),
]


def run(folder):
    done = subprocess.run([*check, folder, url, properties], capture_output=True, text=True)
    return done.returncode, done.stdout + done.stderr


failures = []
code, out = run(dist)
if code != 0:
    failures.append(f"the good release fails: {out}")
for what, files, old, new, rule in CASES:
    with tempfile.TemporaryDirectory() as tmp:
        copy = shutil.copytree(dist, f"{tmp}/dist")
        for name in files:
            with open(f"{copy}/{name}", encoding="utf-8") as f:
                text = f.read()
            broken, n = re.subn(old, new, text, flags=re.S)
            if n == 0:
                failures.append(f"{what}: {old!r} is not in {name}, so nothing was broken")
            with open(f"{copy}/{name}", "w", encoding="utf-8") as f:
                f.write(broken)
        code, out = run(copy)
    rules = {line.split(":", 1)[0] for line in out.splitlines()}
    if code != 1 or rule not in rules:
        failures.append(f"{what}: expected the {rule} rule to fail; check_manifests.py ended with {code}:\n{out}")
    else:
        print(f"{what}: {rule}: " + next(line.split(": ", 1)[1] for line in out.splitlines() if line.startswith(f"{rule}:")))
for f in failures:
    print(f"FAILED {f}")
sys.exit(1 if failures else 0)
