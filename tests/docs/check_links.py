"""Every relative link of README.md and docs/*.md leads to a file of the
source tree (or a page the build makes) and, with an anchor, to a heading
of that document, as the HTML pages name headings.

Usage: check_links.py SOURCE_TREE
"""

import re
import sys
from pathlib import Path

# Pages the build writes beside the documents, not in the source tree.
GENERATED = {"register-map.html"}

LINK = re.compile(r"(?<!!)\[(?:[^\]\[]|\[[^\]]*\])*\]\(([^)\s]+)\)")
FENCE = re.compile(r"^(```|~~~).*?^\1", re.S | re.M)


def slug(heading):
    """The id cmake/docs/markdown_to_html.cmake gives a heading."""
    text = re.sub(r"\[([^\]]*)\]\([^)]*\)", r"\1", heading)
    text = re.sub(r"[`*]", "", text)
    text = re.sub(r"&[a-z]+;", "", text).lower()
    text = re.sub(r"[^a-z0-9 _-]", "", text)
    return text.replace(" ", "-")


def anchors(path):
    text = FENCE.sub("", path.read_text())
    return {slug(m.group(1).strip()) for m in re.finditer(r"^#{1,6} (.+)$", text, re.M)}


def main(tree):
    documents = [tree / "README.md", *sorted((tree / "docs").glob("*.md"))]
    faults, count = [], 0
    for document in documents:
        text = FENCE.sub("", document.read_text())
        for match in LINK.finditer(text):
            link = match.group(1)
            if re.match(r"[a-z]+:", link):
                continue
            count += 1
            target, _, anchor = link.partition("#")
            path = (document.parent / target).resolve() if target else document
            name = document.relative_to(tree)
            if target and not path.exists():
                if path.name in GENERATED:
                    continue
                faults.append(f"{name}: {link}: no such file")
                continue
            if anchor and path.suffix == ".md" and anchor not in anchors(path):
                faults.append(f"{name}: {link}: no heading #{anchor}")
    for fault in faults:
        print(fault)
    print(f"{count} links in {len(documents)} documents, {len(faults)} broken")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(Path(sys.argv[1]).resolve()))
