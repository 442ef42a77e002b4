#!/usr/bin/env python3
"""Where to click on a page, from what the page itself last reported (see page_rects.js).

  page_rects.py point STDERR PAGE SELECTOR ORIGIN_X ORIGIN_Y [AT]
      -> "x y" in the game window: the element's point AT (centre, left or right end, on its
         middle row) plus the page's origin in the game window; nothing, and status 1, while the
         page has not reported the element (not built yet, or laid out to nothing)
  page_rects.py box STDERR PAGE SELECTOR ORIGIN_X ORIGIN_Y
      -> "left,top,right,bottom" of the element in the game window, as point answers
  page_rects.py where STDERR PAGE SELECTOR
      -> "in" the page's shown part, or "above N" or "below N" it by N pixels (partly out counts
         as out), or "none" while the page has not reported the element
  page_rects.py value STDERR PAGE SELECTOR
      -> what the field shows (a list: the index of its marked entry, -1 for none); nothing while
         the page has not reported the element
  page_rects.py focus STDERR PAGE SELECTOR
      -> "F before", "F on" or "F after": the keyboard focus, at place F in the document's order,
         is on the element or before or after it in the order Tab follows; "F none" while the
         page has reported no focus or not the element
"""
import json
import sys

MARK = "kiv-e2e-rects "


def last_report(stderr_path, page):
    found = None
    with open(stderr_path, encoding="utf-8", errors="replace") as lines:
        for line in lines:
            at = line.find(MARK)
            if at < 0:
                continue
            try:
                report = json.loads(line[at + len(MARK):])
            except ValueError:
                continue
            if report.get("page") == page:
                found = report
    return found


def main(argv):
    what, stderr_path, page, selector = argv[1:5]
    report = last_report(stderr_path, page)
    rect = report["rects"].get(selector) if report else None
    if what == "where":
        if rect is None:
            print("none")
        elif rect[1] < 0:
            print("above", -rect[1])
        elif rect[1] + rect[3] > report["view"][1]:
            print("below", rect[1] + rect[3] - report["view"][1])
        else:
            print("in")
        return 0
    if what == "value":
        value = report.get("values", {}).get(selector) if report else None
        if value is not None:
            print(value)
        return 0
    if what == "focus":
        focus = report.get("focus", -1) if report else -1
        mine = report.get("order", {}).get(selector) if report else None
        if focus < 0 or mine is None:
            print(focus, "none")
        else:
            print(focus, "on" if focus == mine else "before" if focus < mine else "after")
        return 0
    if rect is None:
        return 1
    left, top, width, height = rect
    x0, y0 = int(argv[5]), int(argv[6])
    if what == "box":
        print(f"{x0 + left},{y0 + top},{x0 + left + width - 1},{y0 + top + height - 1}")
        return 0
    at = argv[7] if len(argv) > 7 else "centre"
    x = {"left": left + 2, "right": left + width - 3}.get(at, left + width // 2)
    print(x0 + x, y0 + top + height // 2)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
