"""The real program as a screen reader sees it, over the AT-SPI bus.

Started with an MP3 (as "Open with" does), the program is read and driven through its
accessibility interfaces alone: its dialogs and the result box are dumped, the progress bar must
be a named progress bar with its value and range, no push button may be labelled by the text
before it, and a conversion must be announced through value-change events.

    atspi_test.py PROGRAM MP3 WAV

Run inside a D-Bus session whose accessibility bus is up, with DISPLAY set.
"""

import os
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

TIMEOUT = 30  # seconds for any one thing to appear; generous for a loaded machine


class Failure(Exception):
    pass


def pump(seconds):
    """Lets libatspi take in the program's events (changes of its tree, the ones we listen to)."""
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        while context.iteration(False):
            pass
        time.sleep(0.02)


def children(node):
    return [child for child in node if child is not None]


def find_all(root, wanted):
    """Nodes under root (itself included) for which wanted holds. Lists and tables (a file
    dialog's folder view) are not entered: they hold nothing we look for and may be large."""
    found = [root] if wanted(root) else []
    if root.getRole() in (pyatspi.ROLE_LIST, pyatspi.ROLE_TABLE, pyatspi.ROLE_TREE_TABLE):
        return found
    for child in children(root):
        found += find_all(child, wanted)
    return found


def has(role, name=None):
    return lambda node: node.getRole() == role and (name is None or node.name == name)


def button(dialog, name):
    found = find_all(dialog, has(pyatspi.ROLE_PUSH_BUTTON, name))
    if not found:
        raise Failure(f"'{dialog.name}' has no button '{name}'")
    return found[0]


class Program:
    def __init__(self, path, argument):
        self.process = subprocess.Popen(
            [path, argument],
            env=dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1"))

    def application(self):
        for node in children(pyatspi.Registry.getDesktop(0)):
            if node.get_process_id() == self.process.pid:
                return node
        return None

    def wait_for(self, wanted, what):
        """The first node of the program's tree for which wanted holds, once there is one."""
        end = time.monotonic() + TIMEOUT
        while time.monotonic() < end:
            pump(0.1)
            if self.process.poll() is not None:
                raise Failure(f"the program ended (status {self.process.returncode}) "
                              f"while waiting for {what}")
            try:
                application = self.application()
                found = find_all(application, wanted) if application else []
            except GLib.Error:
                # A window went away while its tree was walked: look again.
                continue
            if found:
                return found[0]
        raise Failure(f"no {what} after {TIMEOUT} s")

    def wait_gone(self, node, what):
        end = time.monotonic() + TIMEOUT
        while time.monotonic() < end:
            pump(0.1)
            try:
                application = self.application()
                if application is None or node not in children(application):
                    return
            except GLib.Error:
                continue
        raise Failure(f"{what} is still there after {TIMEOUT} s")


def eventually(condition):
    """Whether condition holds within the timeout, the program's events taken in meanwhile."""
    end = time.monotonic() + TIMEOUT
    while not condition():
        if time.monotonic() > end:
            return False
        pump(0.1)
    return True


def press(node):
    action = node.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    if "Press" not in names:
        raise Failure(f"'{node.name}' cannot be pressed: its actions are {names}")
    action.doAction(names.index("Press"))


def labelled_by(node):
    return [relation.getTarget(i).name for relation in node.getRelationSet()
            if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY
            for i in range(relation.getNTargets())]


def value_of(node):
    try:
        value = node.queryValue()
    except NotImplementedError:
        return None
    return value.currentValue, value.minimumValue, value.maximumValue


def dump(node, depth=0):
    line = f"{'  ' * depth}{node.getRoleName()} '{node.name}'"
    if value_of(node) is not None:
        line += " value=%g range=%g..%g" % value_of(node)
    if labelled_by(node):
        line += f" labelled-by={labelled_by(node)}"
    print(line)
    if node.getRole() not in (pyatspi.ROLE_LIST, pyatspi.ROLE_TABLE, pyatspi.ROLE_TREE_TABLE):
        for child in children(node):
            dump(child, depth + 1)


def check_buttons_unlabelled(dialog, failures):
    for node in find_all(dialog, has(pyatspi.ROLE_PUSH_BUTTON)):
        if labelled_by(node):
            failures.append(f"button '{node.name}' of '{dialog.name}' is labelled by "
                            f"{labelled_by(node)}; its caption alone names it")


def check_main_dialog(program, failures):
    """The main dialog, found by its progress bar; returns both."""
    bar = program.wait_for(has(pyatspi.ROLE_PROGRESS_BAR), "progress bar")
    main = bar.parent
    print("-- the main dialog")
    dump(main)
    if bar.name != "Progress":
        failures.append(f"the progress bar is named '{bar.name}', not 'Progress'")
    if value_of(bar) != (0, 0, 100):
        failures.append(f"the progress bar's value and range are {value_of(bar)}, not 0 in 0..100")
    edits = find_all(main, has(pyatspi.ROLE_TEXT))
    if [labelled_by(edit) for edit in edits] != [["mp3 file path.:"]]:
        failures.append("the path edit is not labelled by the text before it alone: "
                        f"{[labelled_by(edit) for edit in edits]}")
    check_buttons_unlabelled(main, failures)
    return main, bar


def check_about_box(program, main, failures):
    press(button(main, "About..."))
    about = program.wait_for(lambda node: node.getRole() == pyatspi.ROLE_DIALOG and node != main,
                             "About box")
    print("-- the About box")
    dump(about)
    check_buttons_unlabelled(about, failures)
    press(button(about, "OK"))
    program.wait_gone(about, "the About box")


def check_conversion_heard(program, main, bar, wav, value_events, failures):
    def heard():
        return value_events.count(pyatspi.ROLE_PROGRESS_BAR)

    press(button(main, "Convert and Save..."))
    save_as = program.wait_for(has(pyatspi.ROLE_DIALOG, "Save As"), "Save As dialog")
    name = program.wait_for(
        lambda node: node.getRole() == pyatspi.ROLE_TEXT and node.name.startswith("File name"),
        "file name field")
    name.queryEditableText().setTextContents(wav)
    press(button(save_as, "Save"))
    box = program.wait_for(has(pyatspi.ROLE_ALERT), "result box")
    print("-- the result box")
    dump(box)
    # The bar stays full until the box is closed.
    if value_of(bar)[0] != 100:
        failures.append(f"the bar shows {value_of(bar)[0]} after the conversion, not 100")
    if not eventually(lambda: heard() > 0):
        failures.append("no value-change event from the bar during the conversion")
    heard_filling = heard()
    press(button(box, "OK"))
    program.wait_gone(box, "the result box")
    if not eventually(lambda: value_of(bar)[0] == 0):
        failures.append(f"the bar shows {value_of(bar)[0]} after the result box, not 0")
    if not eventually(lambda: heard() > heard_filling):
        failures.append("no value-change event when the bar went back to 0")
    print(f"-- value-change events from the bar: {heard_filling} while converting, "
          f"{heard() - heard_filling} after")
    if not os.path.exists(wav) or os.path.getsize(wav) == 0:
        failures.append("the conversion wrote no WAV")


def run(program_path, mp3, wav):
    failures = []
    # Registered before the program starts, which then sends these events from the start.
    value_events = []
    pyatspi.Registry.registerEventListener(lambda event: value_events.append(event.source.getRole()),
                                           "object:property-change:accessible-value")
    program = Program(program_path, mp3)
    try:
        main, bar = check_main_dialog(program, failures)
        check_about_box(program, main, failures)
        check_conversion_heard(program, main, bar, wav, value_events, failures)
        press(button(main, "Cancel"))
        try:
            status = program.process.wait(TIMEOUT)
        except subprocess.TimeoutExpired:
            raise Failure("the program did not end on Cancel")
        if status != 0:
            failures.append(f"the program ended with status {status}")
    finally:
        if program.process.poll() is None:
            program.process.kill()
            program.process.wait()
    return failures


def main():
    program_path, mp3, wav = sys.argv[1:]
    try:
        failures = run(program_path, mp3, wav)
    except Failure as failure:
        failures = [str(failure)]
    for failure in failures:
        print(f"FAIL: {failure}", file=sys.stderr)
    print("atspi: " + ("passed" if not failures else f"{len(failures)} failures"))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
