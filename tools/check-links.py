#!/usr/bin/env python3
# Fails when a relative link of the front page or the documents leads nowhere: every link in
# README.md, CONTRIBUTING.md and docs/*.md must name a file or folder that exists and, where it
# names a heading (#anchor), a heading of that Markdown file, by the usual Markdown anchor rules.
# Usage: check-links.py [SOURCE-DIR]   (prints FILE:LINE: LINK: what is wrong, one a line)
import glob
import os
import re
import sys
import unicodedata

FENCE = re.compile(r"^\s*(```|~~~)")
CODE_SPAN = re.compile(r"(`+)(.+?)\1")
# [text](target) and ![alt](target); the target ends at a space (a title may follow) or ')'.
INLINE_LINK = re.compile(r"!?\[(?:[^\]\\]|\\.)*\]\(\s*<?([^)\s>]+)>?(?:\s+[^)]*)?\)")
REFERENCE = re.compile(r"^\s{0,3}\[[^\]]+\]:\s*<?(\S+?)>?(?:\s.*)?$")
ATX_HEADING = re.compile(r"^\s{0,3}#{1,6}\s+(.*?)\s*#*\s*$")
SETEXT_UNDERLINE = re.compile(r"^\s{0,3}(=+|-+)\s*$")
SCHEME = re.compile(r"^[A-Za-z][A-Za-z0-9+.-]*:")


def lines_outside_code(path):
    """The file's lines with their numbers, those of fenced code blocks left out."""
    with open(path, encoding="utf-8") as f:
        fenced = False
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if FENCE.match(line):
                fenced = not fenced
                continue
            if not fenced:
                yield number, line


def anchor(heading):
    """A heading's anchor, as the usual Markdown hosts make it: its text as shown, lower case,
    punctuation dropped, spaces to '-'."""
    text = CODE_SPAN.sub(lambda m: m.group(2), heading)
    text = re.sub(r"!?\[([^\]]*)\]\([^)]*\)", r"\1", text)
    text = re.sub(r"<[^>]+>", "", text)
    kept = "".join(c for c in text.lower() if c in " -_" or unicodedata.category(c)[0] in "LNM")
    return kept.replace(" ", "-")


# Headings and the anchors the hosts give them, so that a wrong rule fails here rather than
# passing or failing links by chance.
ANCHOR_CASES = [
    ("The release: `make dist`", "the-release-make-dist"),
    ("On high-DPI screens", "on-high-dpi-screens"),
    ("The 120 × 180 design", "the-120--180-design"),
    ("[Links](x.md) and *emphasis*", "links-and-emphasis"),
    ("snake_case, kept", "snake_case-kept"),
]


def anchors(path, cache={}):
    """Every heading anchor of a Markdown file; a repeated heading gets -1, -2 and so on."""
    if path not in cache:
        found, seen, previous = set(), {}, ""
        for _, line in lines_outside_code(path):
            text = None
            match = ATX_HEADING.match(line)
            if match:
                text = match.group(1)
            elif SETEXT_UNDERLINE.match(line) and previous.strip() and not previous.lstrip().startswith("|"):
                text = previous.strip()
            if text is not None:
                base = anchor(text)
                name = base if base not in seen else "%s-%d" % (base, seen[base])
                seen[base] = seen.get(base, 0) + 1
                found.add(name)
            previous = line
        cache[path] = found
    return cache[path]


def problems(root, document):
    here = os.path.dirname(document)
    for number, line in lines_outside_code(document):
        bare = CODE_SPAN.sub(lambda m: " " * len(m.group(0)), line)
        targets = [m.group(1) for m in INLINE_LINK.finditer(bare)]
        reference = REFERENCE.match(bare)
        if reference:
            targets.append(reference.group(1))
        for target in targets:
            if SCHEME.match(target) or target.startswith("//"):
                continue
            path, _, heading = target.partition("#")
            where = os.path.normpath(os.path.join(here, path)) if path else document
            shown = os.path.relpath(document, root)
            if not os.path.exists(where):
                yield "%s:%d: %s: no such file" % (shown, number, target)
            elif not os.path.realpath(where).startswith(os.path.realpath(root) + os.sep):
                yield "%s:%d: %s: outside the source tree" % (shown, number, target)
            elif heading and where.endswith(".md") and heading not in anchors(where):
                yield "%s:%d: %s: %s has no heading #%s" % (
                    shown, number, target, os.path.relpath(where, root), heading)


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
    documents = [os.path.join(root, name) for name in ("README.md", "CONTRIBUTING.md")]
    documents += sorted(glob.glob(os.path.join(root, "docs", "*.md")))
    bad = ["anchor rule: %r gives %r, not %r" % (heading, anchor(heading), expected)
           for heading, expected in ANCHOR_CASES if anchor(heading) != expected]
    for document in documents:
        if not os.path.isfile(document):
            bad.append("%s: missing" % os.path.relpath(document, root))
            continue
        bad.extend(problems(root, document))
    for line in bad:
        print(line, file=sys.stderr)
    if bad:
        print("check-links: %d problem(s)" % len(bad), file=sys.stderr)
        return 1
    print("check-links: every relative link of %d documents resolves" % len(documents))
    return 0


if __name__ == "__main__":
    sys.exit(main())
