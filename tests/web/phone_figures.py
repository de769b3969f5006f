"""Prints how the served page sits on a phone, upright and on its side (Chromium's emulation of a
390 by 844 touch screen at three device pixels to one): the layout viewport against the screen,
the page's and the canvas's size, and the board's outer square, from the canvas's size and as
measured on a screenshot of a two-player match. Any version of the page will do, so that the
figures before and after a change to the page can be compared.
Usage: phone_figures.py URL
"""

import sys

from browser import PHONE, Page, board_box, board_span, layout_frame

OUTER_SQUARE = 385  # layout pixels from point 0 to point 2


def figures(page, width, height):
    view = page.driver.execute_script("""
        const root = document.documentElement;
        return {inner: [window.innerWidth, window.innerHeight],
                scroll: [root.scrollWidth, root.scrollHeight]};""")
    left, top, canvas_width, canvas_height = page.canvas_box()
    frame_left, frame_top, scale, _ = layout_frame(canvas_width, canvas_height)
    canvas, ratio = visible_canvas(page)
    measured = board_span(canvas.crop(board_box(canvas))) / ratio
    print(f"  layout viewport {view['inner'][0]} by {view['inner'][1]}, page "
          f"{view['scroll'][0]} by {view['scroll'][1]}, canvas {canvas_width:.0f} by "
          f"{canvas_height:.0f} at ({left:.0f}, {top:.0f})")
    span = OUTER_SQUARE * scale
    print(f"  outer square {span:.0f} CSS pixels from point 0 at "
          f"({left + frame_left + 57 * scale:.0f}, {top + frame_top + 57 * scale:.0f}): "
          f"{span / width:.0%} of the width, {span / height:.0%} of the height")
    print(f"  on the screenshot: {measured:.0f} CSS pixels between the outermost lines in view: "
          f"{measured / width:.0%} of the width, {measured / height:.0%} of the height")


def main():
    url = sys.argv[1]
    for orientation, (width, height) in (("upright", PHONE), ("on its side", PHONE[::-1])):
        page = Page(url, width, height, phone=True)
        try:
            page.press("h")
            page.wait_until("the board", lambda: board_on_screen(page))
            print(f"{orientation}, {width} by {height}:")
            figures(page, width, height)
        finally:
            page.close()


def visible_canvas(page):
    """The part of the canvas on the screen, from a screenshot, and device pixels per CSS one."""
    image, ratio = page.screenshot()
    left, top, width, height = page.canvas_box()
    return image.crop((max(0, round(left * ratio)), max(0, round(top * ratio)),
                       min(image.width, round((left + width) * ratio)),
                       min(image.height, round((top + height) * ratio)))), ratio


def board_on_screen(page):
    try:
        return board_box(visible_canvas(page)[0]) is not None
    except AssertionError:
        return False


if __name__ == "__main__":
    main()
