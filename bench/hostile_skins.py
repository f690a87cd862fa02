#!/usr/bin/env python3
"""Writes skins that hold more than a skin may, each into SKIN_ROOT/NAME, made from the bundled
skin: its first <menu> repeated 10,000 times, 100,000 <command>s in the top menu, 1,002 fonts (the
bundled files at 334 sizes each), and 10,000 layers. Used by bench/skin_limits.sh.
Usage: bench/hostile_skins.py BUNDLED_SKIN_DIR SKIN_ROOT"""
import os
import re
import shutil
import sys

bundled, root = sys.argv[1], sys.argv[2]
with open(os.path.join(bundled, "skin_quillmate.xml"), encoding="utf-8") as f:
    skin = f.read()

first_menu = re.search(r"<menu>.*?</menu>", skin, re.S)
first_layer = re.search(r"<layer>.*?</layer>", skin, re.S)
fonts = "".join(
    f"<normal><font>$SKIN$/fonts/{name}</font><size>{size}</size></normal>"
    for name in ("DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSansMono.ttf")
    for size in range(1, 335)
)
command = "<command><id>VIEW</id><label>View</label><data>0</data><data>0</data></command>\n"

variants = {
    "menus": skin[: first_menu.end()] + first_menu.group(0) * 9999 + skin[first_menu.end():],
    "commands": skin[: first_menu.end() - len("</menu>")] + command * 100000 + skin[first_menu.end() - len("</menu>"):],
    "fonts": skin[: first_menu.end() - len("</menu>")] + fonts + skin[first_menu.end() - len("</menu>"):],
    "layers": skin[: first_layer.end()] + first_layer.group(0) * 9999 + skin[first_layer.end():],
}
for name, text in variants.items():
    target = os.path.join(root, name)
    shutil.copytree(bundled, target, dirs_exist_ok=True)
    with open(os.path.join(target, "skin_quillmate.xml"), "w", encoding="utf-8") as f:
        f.write(text)
