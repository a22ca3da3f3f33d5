#include "tests/support/qt/ModalSteps.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <optional>

#include "platform/qt/QtWidgetPeer.h"
#include "tests/support/qt/ModalScript.h"

namespace {

bool g_fileDialogAccepted = false;

std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

// The framework's dialog behind a window, when the window is one of its dialogs.
CDialog* DialogOf(const QDialog& window) {
    const HWND hwnd = AfxHandleOf(&window);
    if (AfxWidgetOf(hwnd) != &window)
        return nullptr;
    return dynamic_cast<CDialog*>(CWnd::FromHandlePermanent(hwnd));
}

MessageBoxIcon IconOf(QMessageBox::Icon icon) {
    switch (icon) {
    case QMessageBox::Critical:
        return MessageBoxIcon::Error;
    case QMessageBox::Question:
        return MessageBoxIcon::Question;
    case QMessageBox::Information:
        return MessageBoxIcon::Information;
    default:
        return MessageBoxIcon::Warning;
    }
}

std::optional<BoxButton> BoxButtonOf(QMessageBox::StandardButton button) {
    switch (button) {
    case QMessageBox::Ok:
        return BoxButton::Ok;
    case QMessageBox::Yes:
        return BoxButton::Yes;
    case QMessageBox::No:
        return BoxButton::No;
    default:
        return std::nullopt;
    }
}

// The record is read off the box as shown, not from the request that made it; the owner is
// the window the box was shown over.
MessageBoxRecord RecordOf(const QMessageBox& box) {
    MessageBoxRecord record{AfxHandleOf(box.parentWidget()),
                            box.windowTitle().toStdString(),
                            box.text().toStdString(),
                            IconOf(box.icon()),
                            {}};
    for (QAbstractButton* button : box.buttons()) {
        if (const std::optional<BoxButton> known = BoxButtonOf(box.standardButton(button)))
            record.buttons.push_back(*known);
    }
    return record;
}

QAbstractButton* ButtonOf(const QMessageBox& box, BoxButton wanted) {
    for (QAbstractButton* button : box.buttons()) {
        if (BoxButtonOf(box.standardButton(button)) == wanted)
            return button;
    }
    return nullptr;
}

FileDialogRecord RecordOf(const QFileDialog& dialog) {
    FileDialogRecord record{
        AfxHandleOf(dialog.parentWidget()),   dialog.acceptMode() == QFileDialog::AcceptOpen,
        dialog.windowTitle().toStdString(),   {},
        dialog.defaultSuffix().toStdString(), dialog.directory().absolutePath().toStdString()};
    for (const QString& filter : dialog.nameFilters())
        record.nameFilters.push_back(filter.toStdString());
    return record;
}

// The menu's items as the layer made them: each action's data is the item's id.
MenuRecord RecordOf(const QMenu& menu) {
    MenuRecord record{AfxHandleOf(&menu), {}};
    for (const QAction* action : menu.actions()) {
        if (action->isSeparator())
            record.items.push_back({true, 0, {}, true});
        else
            record.items.push_back({false, action->data().toUInt(), action->text().toStdString(),
                                    action->isEnabled()});
    }
    return record;
}

QAction* FindItem(const QMenu& menu, UINT id) {
    for (QAction* action : menu.actions()) {
        if (!action->isSeparator() && action->isEnabled() && action->data().toUInt() == id)
            return action;
    }
    return nullptr;
}

} // namespace

bool AFileDialogWasAccepted() {
    return g_fileDialogAccepted;
}

void PlayDialogStep(ModalScript& script, QDialog& window) {
    const std::string what = Quoted(window.windowTitle().toStdString());
    CDialog* dialog = DialogOf(window);
    if (dialog == nullptr) {
        script.Fail("modal window " + what + " is not a dialog");
        window.reject();
        return;
    }
    // The step acts as a user at the dialog, which has the keyboard once it is up: the window
    // system's activation may still be queued behind the hook.
    if (!window.isActiveWindow()) {
        window.activateWindow();
        QCoreApplication::processEvents();
    }
    const std::optional<ModalScript::DialogStep> step = script.TakeDialogStep(what);
    if (step)
        (*step)(*dialog);
    // Hiding a QDialog ends its loop, so a dialog still shown has not ended.
    if (window.isVisible()) {
        if (step)
            script.Fail("dialog " + what + " left open by its step");
        dialog->EndDialog(IDCANCEL);
    }
}

void PlayMessageBoxStep(ModalScript& script, QMessageBox& box) {
    const MessageBoxRecord record = RecordOf(box);
    const std::optional<ModalScript::MessageBoxStep> step =
        script.TakeMessageBoxStep(Quoted(record.text));
    QAbstractButton* pressed = step ? ButtonOf(box, (*step)(record)) : nullptr;
    if (pressed == nullptr) {
        if (step)
            script.Fail("message box " + Quoted(record.text) + " has no such button");
        pressed = box.escapeButton();
    }
    pressed->click();
}

// Types the path and presses OK, as the user would. An Open dialog accepts only a file that
// exists; Qt would answer anything else with a message box of its own, which no step could
// answer, so a script that names one fails instead.
void PlayFileDialogStep(ModalScript& script, QFileDialog& dialog) {
    const FileDialogRecord record = RecordOf(dialog);
    const std::optional<ModalScript::FileDialogStep> step =
        script.TakeFileDialogStep(Quoted(record.title));
    const FileDialogAnswer answer = step ? (*step)(record) : FileDialogAnswer::Cancel();
    if (!answer.path) {
        dialog.reject();
        return;
    }
    const QString path = QString::fromStdString(*answer.path);
    if (record.open && !QFileInfo{path}.isFile()) {
        script.Fail("no file to open at " + *answer.path);
        dialog.reject();
        return;
    }
    dialog.selectFile(path);
    // The dialog's own accept, with its checks, through QDialog's public face.
    static_cast<QDialog&>(dialog).accept();
    if (dialog.isVisible()) {
        script.Fail("file dialog did not accept " + *answer.path);
        dialog.reject();
        return;
    }
    g_fileDialogAccepted = true;
}

// Chooses as the user does: the item becomes the active one and Enter takes it.
void PlayMenuStep(ModalScript& script, QMenu& menu) {
    const MenuRecord record = RecordOf(menu);
    const std::optional<ModalScript::MenuStep> step = script.TakeMenuStep("popup menu");
    const UINT choice = step ? (*step)(record) : 0;
    QAction* item = choice != 0 ? FindItem(menu, choice) : nullptr;
    if (item == nullptr) {
        if (choice != 0)
            script.Fail("menu has no enabled item " + std::to_string(choice));
        menu.close();
        return;
    }
    menu.setActiveAction(item);
    QKeyEvent enter{QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier};
    QCoreApplication::sendEvent(&menu, &enter);
}
