#!/usr/bin/env bash
# The user guide's pictures stay true: scripts/guide_shots.sh runs the
# guide's scripts (docs/guide/*.txt) into a directory of this test's own, and
# every picture in docs/ must be one of those, pixel for pixel. A picture the
# scripts no longer make, one they make that docs/guide/ lacks, and a
# picture of docs/guide/ that docs/guide.md does not show (or shows but
# lacks) all fail. After a change to what the program shows, run
# scripts/guide_shots.sh build, look at the pictures and commit them.
# Args: BUILD_DIR SOURCE_DIR.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/lib/e2e.sh"
e2e_start guide "${1:-}"
SRC=$(cd "${2:?source directory}" && pwd)
need_piq_script
need_pil

bash "$SRC/scripts/guide_shots.sh" "$BUILD" "$tmp/made" || fail "the guide's scripts did not all run"

"$PY" - "$SRC" "$tmp/made" <<'PY' || failures=$((failures + 1))
import os, re, sys
from PIL import Image, ImageChops

src, made = sys.argv[1:3]
docs = os.path.join(src, "docs")
fails = []
regen = "run scripts/guide_shots.sh BUILD_DIR, look at the pictures and commit them"

kept = {}
for root, _, files in os.walk(docs):
    for f in files:
        if f.lower().endswith(".png"):
            kept[os.path.relpath(os.path.join(root, f), docs)] = os.path.join(root, f)
made_names = sorted(f for f in os.listdir(made) if f.endswith(".png")) if os.path.isdir(made) else []

for rel, path in sorted(kept.items()):
    d, name = os.path.split(rel)
    if d != "guide":
        fails.append(f"docs/{rel}: pictures in docs/ come from the guide's scripts, in docs/guide/")
        continue
    if name not in made_names:
        fails.append(f"docs/{rel}: no script of docs/guide/ takes this picture any more")
        continue
    a = Image.open(path).convert("RGB")
    b = Image.open(os.path.join(made, name)).convert("RGB")
    if a.size != b.size:
        fails.append(f"docs/{rel}: {a.size} kept, {b.size} shown now; {regen}")
        continue
    diff = ImageChops.difference(a, b).convert("L")
    n = sum(1 for v in diff.getdata() if v)
    if n:
        fails.append(f"docs/{rel}: {n} pixels differ from what the program shows now; {regen}")
for name in made_names:
    if os.path.join("guide", name) not in kept:
        fails.append(f"docs/guide/{name} is missing: a script takes it; {regen}")

guide = open(os.path.join(docs, "guide.md"), encoding="utf-8").read()
shown = set(re.findall(r"\]\((guide/[^)\s]+\.png)\)", guide))
for rel in sorted(shown):
    if rel not in kept:
        fails.append(f"docs/guide.md shows {rel}, which is not there")
for rel in sorted(kept):
    if rel.startswith("guide" + os.sep) and rel.replace(os.sep, "/") not in shown:
        fails.append(f"docs/{rel} is not shown in docs/guide.md")

for f in fails:
    print("FAIL:", f)
sys.exit(1 if fails else 0)
PY
end_report "ok: the guide's pictures are what the program shows"
