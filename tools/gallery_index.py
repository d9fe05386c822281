#!/usr/bin/env python3
"""Writes index.html into the gallery folder: every PNG in it, the shots with a caption (NAME.txt
beside NAME.png, as the journeys keep them) first, each group in name order, then the others.

Run as: gallery_index.py <build>/gallery
An absent or empty folder gets an index that says so; a caption file without its shot is skipped.
"""
import html
import pathlib
import sys


def caption_of(shot: pathlib.Path) -> str:
    text = shot.with_suffix(".txt")
    if not text.is_file():
        return ""
    return text.read_text(encoding="utf-8", errors="replace").strip()


def figure(shot: pathlib.Path, caption: str) -> str:
    name = html.escape(shot.name, quote=True)
    # The caption says what the shot shows; a shot without one is named by its file.
    words = html.escape(caption or shot.stem)
    return (f'<figure><a href="{name}"><img src="{name}" alt="{words}" loading="lazy"></a>'
            f"<figcaption>{words}</figcaption></figure>")


def index(folder: pathlib.Path) -> str:
    shots = sorted(folder.glob("*.png")) if folder.is_dir() else []
    named = [(s, caption_of(s)) for s in shots]
    captioned = [(s, c) for s, c in named if c]
    others = [(s, c) for s, c in named if not c]
    parts = [
        "<!DOCTYPE html>",
        '<html lang="en"><head><meta charset="utf-8"><title>Gallery</title>',
        "<style>body{font-family:sans-serif;margin:1em}figure{display:inline-block;margin:.5em;"
        "vertical-align:top;width:480px}img{max-width:480px;border:1px solid #999}"
        "figcaption{font-size:90%}</style></head><body>",
        "<h1>Gallery</h1>",
    ]
    if not shots:
        parts.append("<p>No screenshots yet: run the tests first.</p>")
    if captioned:
        parts.append("<h2>Journeys</h2>")
        parts += [figure(s, c) for s, c in captioned]
    if others:
        parts.append("<h2>Other tests' shots</h2>")
        parts += [figure(s, c) for s, c in others]
    parts.append("</body></html>")
    return "\n".join(parts) + "\n"


def main() -> int:
    if len(sys.argv) != 2:
        print("usage: gallery_index.py GALLERY_FOLDER", file=sys.stderr)
        return 2
    folder = pathlib.Path(sys.argv[1])
    folder.mkdir(parents=True, exist_ok=True)
    (folder / "index.html").write_text(index(folder), encoding="utf-8")
    count = len(list(folder.glob("*.png")))
    print(f"gallery: {folder / 'index.html'}: {count} shots")
    return 0


if __name__ == "__main__":
    sys.exit(main())
