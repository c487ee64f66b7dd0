#!/usr/bin/python3
"""scripts/guide_html.py GUIDE.md OUT_DIR: the user guide as a page of its
own for the web page's folder: OUT_DIR/guide.html and the guide's pictures
in OUT_DIR/guide/. Knows the Markdown the guide is written in: headings,
paragraphs, lists (with continuation lines), tables, pictures, links,
`code`, **bold** and *emphasis*. Links to other files of the repository
become plain text (the page's folder holds only the guide)."""
import html
import os
import re
import shutil
import sys


def slug(text):
    """The anchor a heading gets, as the guide's own table of contents
    spells its links: lower case, punctuation dropped, spaces to dashes."""
    text = re.sub(r"[`*]", "", text).strip().lower()
    text = re.sub(r"[^\w\- ]", "", text)
    return text.replace(" ", "-")


def inline(text):
    out, pos = [], 0
    pattern = re.compile(r"`([^`]+)`|!\[([^\]]*)\]\(([^)\s]+)\)|\[([^\]]+)\]\(([^)\s]+)\)"
                         r"|\*\*(.+?)\*\*|\*([^*\s][^*]*)\*")
    for m in pattern.finditer(text):
        out.append(html.escape(text[pos:m.start()], quote=False))
        pos = m.end()
        if m.group(1) is not None:
            out.append("<code>" + html.escape(m.group(1), quote=False) + "</code>")
        elif m.group(3) is not None:
            out.append(f'<img src="{html.escape(m.group(3))}" alt="{html.escape(m.group(2))}">')
        elif m.group(5) is not None:
            href, label = m.group(5), inline(m.group(4))
            if href.startswith("#") or re.match(r"https?://", href):
                out.append(f'<a href="{html.escape(href)}">{label}</a>')
            else:
                out.append(label)
        elif m.group(6) is not None:
            out.append("<strong>" + inline(m.group(6)) + "</strong>")
        else:
            out.append("<em>" + inline(m.group(7)) + "</em>")
    out.append(html.escape(text[pos:], quote=False))
    return "".join(out)


def cells(line):
    return [c.strip() for c in line.strip().strip("|").split("|")]


def convert(lines):
    out, i = [], 0
    while i < len(lines):
        line = lines[i]
        if not line.strip():
            i += 1
            continue
        m = re.match(r"(#{1,4}) (.*)", line)
        if m:
            level, text = len(m.group(1)), m.group(2)
            out.append(f'<h{level} id="{slug(text)}">{inline(text)}</h{level}>')
            i += 1
            continue
        if line.startswith("|"):
            head = cells(line)
            i += 2  # the |---| line
            rows = []
            while i < len(lines) and lines[i].startswith("|"):
                rows.append(cells(lines[i]))
                i += 1
            out.append("<table><thead><tr>" + "".join(f"<th>{inline(c)}</th>" for c in head) +
                       "</tr></thead><tbody>")
            for r in rows:
                out.append("<tr>" + "".join(f"<td>{inline(c)}</td>" for c in r) + "</tr>")
            out.append("</tbody></table>")
            continue
        m = re.match(r"(- |\d+\. )", line)
        if m:
            tag = "ul" if m.group(1) == "- " else "ol"
            out.append(f"<{tag}>")
            while i < len(lines) and re.match(r"(- |\d+\. )", lines[i]):
                item = [re.sub(r"^(- |\d+\. )", "", lines[i])]
                i += 1
                while i < len(lines) and lines[i].startswith("  ") and lines[i].strip():
                    item.append(lines[i].strip())
                    i += 1
                out.append("<li>" + inline(" ".join(item)) + "</li>")
                while i < len(lines) and not lines[i].strip() and i + 1 < len(lines) and \
                        re.match(r"(- |\d+\. )", lines[i + 1]):
                    i += 1
            out.append(f"</{tag}>")
            continue
        para = []
        while i < len(lines) and lines[i].strip() and not re.match(r"(#{1,4} |\||- |\d+\. )", lines[i]):
            para.append(lines[i].strip())
            i += 1
        out.append("<p>" + inline(" ".join(para)) + "</p>")
    return "\n".join(out)


STYLE = """
  html { background: #101010; color: #d8d8d8; font: 15px/1.5 system-ui, sans-serif; }
  body { max-width: 46em; margin: 0 auto; padding: 16px; }
  a { color: #8cf; } code { color: #fff; }
  img { image-rendering: pixelated; max-width: 100%; width: 512px; display: block; margin: 8px 0; }
  table { border-collapse: collapse; } th, td { border: 1px solid #555; padding: 2px 8px; text-align: left; }
"""


def main():
    src, out_dir = sys.argv[1:3]
    with open(src, encoding="utf-8") as f:
        lines = f.read().split("\n")
    title = lines[0].lstrip("# ").strip() if lines and lines[0].startswith("# ") else "Guide"
    body = convert(lines)
    os.makedirs(os.path.join(out_dir, "guide"), exist_ok=True)
    for name in sorted(set(re.findall(r'<img src="guide/([^"/]+)"', body))):
        shutil.copyfile(os.path.join(os.path.dirname(src), "guide", name), os.path.join(out_dir, "guide", name))
    page = (f'<!doctype html>\n<html lang="en">\n<head>\n<meta charset="utf-8">\n'
            f'<meta name="viewport" content="width=device-width, initial-scale=1">\n'
            f'<title>{html.escape(title)}</title>\n<link rel="icon" href="data:,">\n'
            f'<style>{STYLE}</style>\n</head>\n<body>\n<main>\n{body}\n</main>\n</body>\n</html>\n')
    tmp = os.path.join(out_dir, "guide.html.tmp")
    with open(tmp, "w", encoding="utf-8") as f:
        f.write(page)
    os.replace(tmp, os.path.join(out_dir, "guide.html"))


main()
