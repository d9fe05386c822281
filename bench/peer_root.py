#!/usr/bin/env python3
"""Makes the launcher's benchmark root beside rofi: a copy of the assembled demo root with
generated app bundles added until 20 apps are visible, and the same 20 apps as desktop entries
(Name, Comment and Keywords from each bundle's INFO; Exec /bin/true) for rofi's drun mode.

Run as: peer_root.py DEMO_ROOT DEST_ROOT DEST_APPLICATIONS
Both destinations are made afresh each run.
"""
import os
import shutil
import sys

VISIBLE_APPS = 20
# Bundles written here, each (folder, name, info, keys, colour), taken in order until the count
# is reached; made-up apps a desktop could have, named unlike the demo's.
EXTRA = [
    ("weather.kpa", "Weather", "Forecasts and rain radar", "forecast rain temperature", "#0288d1"),
    ("maps.kpa", "Maps", "Find places and routes", "navigation route places", "#43a047"),
    ("camera.kpa", "Camera", "Take photos and videos", "webcam picture video", "#8e24aa"),
    ("contacts.kpa", "Contacts", "People and their addresses", "people address phone", "#f4511e"),
    ("notes.kpa", "Notes", "Quick notes and lists", "memo list todo", "#fdd835"),
]


def read_info(path):
    fields = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if line.startswith("#") or "=" not in line:
                continue
            key, value = line.split("=", 1)
            fields[key] = value
    return fields


def visible(root, fields):
    """As the launcher lists an app for a search: not hidden by a file that exists in the root."""
    hide = fields.get("hideif")
    return not (hide and os.path.exists(os.path.join(root, hide.lstrip("/"))))


def write_bundle(apps, folder, name, info, keys, colour):
    bundle = os.path.join(apps, folder)
    os.makedirs(bundle)
    with open(os.path.join(bundle, "INFO"), "w", encoding="utf-8") as f:
        f.write(f"name={name}\ninfo={info}\nkeys={keys}\nfassung=1.0\nicon={colour}\n")
    start = os.path.join(bundle, "start")
    with open(start, "w", encoding="utf-8") as f:
        f.write(f'#!/bin/sh\necho "started {folder[:-4]}" >&2\n')
    os.chmod(start, 0o755)


def desktop_entry(fields):
    # Keywords are ;-separated in a desktop entry, blank-separated in INFO.
    keywords = "".join(k + ";" for k in fields.get("keys", "").split())
    return ("[Desktop Entry]\nType=Application\n"
            f"Name={fields['name']}\nComment={fields.get('info', '')}\n"
            f"Keywords={keywords}\nExec=/bin/true\nTerminal=false\n")


def main():
    if len(sys.argv) != 4:
        sys.exit("usage: peer_root.py DEMO_ROOT DEST_ROOT DEST_APPLICATIONS")
    demo, dest, applications = sys.argv[1:]
    for folder in (dest, applications):
        shutil.rmtree(folder, ignore_errors=True)
    shutil.copytree(demo, dest, symlinks=True)
    os.makedirs(applications)
    apps = os.path.join(dest, "apps")

    def shown():
        out = []
        for folder in sorted(os.listdir(apps)):
            info = os.path.join(apps, folder, "INFO")
            if os.path.isfile(info):
                fields = read_info(info)
                if visible(dest, fields):
                    out.append((folder, fields))
        return out

    extra = iter(EXTRA)
    while len(shown()) < VISIBLE_APPS:
        write_bundle(apps, *next(extra))
    listed = shown()
    if len(listed) != VISIBLE_APPS:
        sys.exit(f"peer_root.py: {len(listed)} apps visible, not {VISIBLE_APPS}")
    for folder, fields in listed:
        with open(os.path.join(applications, folder[:-4] + ".desktop"), "w", encoding="utf-8") as f:
            f.write(desktop_entry(fields))


main()
