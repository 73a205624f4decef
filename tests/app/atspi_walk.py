"""Walks Corvane's main window through the desktop's accessibility bus
(AT-SPI), as a screen reader sees it. Exits 0 when every control that takes
the focus has a name, the menus are there, and the list exposes its rows,
columns and cells; otherwise prints what is wrong and exits 1."""
import sys
import time

import pyatspi

students = int(sys.argv[1])


def find_application(name, seconds=20):
    end = time.time() + seconds
    while time.time() < end:
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.name == name:
                return app
        time.sleep(0.2)
    return None


def nodes(node):
    yield node
    for i in range(min(node.childCount, 500)):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield from nodes(child)


app = find_application("Corvane")
if app is None:
    print("Corvane did not appear on the accessibility bus")
    sys.exit(1)
# The window's tree is complete once its list has rows.
tables = []
for _ in range(50):
    tables = [n for n in nodes(app) if n.getRole() == pyatspi.ROLE_TABLE]
    if tables and tables[0].queryTable().nRows == students:
        break
    time.sleep(0.2)
problems = []
everything = list(nodes(app))
for node in everything:
    focusable = node.getState().contains(pyatspi.STATE_FOCUSABLE)
    role = node.getRole()
    # The list's cells are named by their values; an empty cell may be empty.
    if focusable and role not in (pyatspi.ROLE_TABLE_CELL,) and not node.name.strip():
        problems.append("a focusable %s has no name" % node.getRoleName())
menus = [n.name for n in everything if n.getRole() == pyatspi.ROLE_MENU_ITEM
         and n.parent is not None and n.parent.getRole() == pyatspi.ROLE_MENU_BAR]
if menus != ["File", "Edit", "View", "Tools", "Help"]:
    problems.append("the menu bar holds %s" % menus)
buttons = {n.name for n in everything if n.getRole() == pyatspi.ROLE_PUSH_BUTTON}
for caption in ("New", "Edit", "Delete", "Search/Filter", "Report", "Levels", "Exit"):
    if caption not in buttons:
        problems.append("no button %r" % caption)
named = [t for t in tables if t.name == "Master List"]
if not named:
    problems.append("no table named 'Master List' (tables: %s)" % [t.name for t in tables])
else:
    table = named[0].queryTable()
    if table.nRows != students:
        problems.append("the list exposes %d rows, not %d" % (table.nRows, students))
    headers = [table.getColumnDescription(c) for c in range(table.nColumns)]
    if "Student Name" not in headers:
        problems.append("no column 'Student Name' among %s" % headers)
    else:
        column = headers.index("Student Name")
        names = sorted(table.getAccessibleAt(r, column).name for r in range(table.nRows))
        if not all(names):
            problems.append("a student's name cell reads empty: %s" % names)
for p in problems:
    print(p)
sys.exit(1 if problems else 0)
