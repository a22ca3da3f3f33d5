#include "platform/qt/PopupMenu.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QTimer>

#include "platform/qt/ModalScript.h"
#include "platform/qt/QtText.h"

namespace {

MenuRecord RecordOf(const QMenu& menu, HWND window) {
    MenuRecord record{window, {}};
    for (const QAction* action : menu.actions()) {
        if (action->isSeparator())
            record.items.push_back({true, 0, {}, true});
        else
            record.items.push_back(
                {false, action->data().toUInt(), ToUtf8(action->text()), action->isEnabled()});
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

// Chooses as the user does: the item becomes the active one and Enter takes it.
void RunScriptStep(QMenu& menu, HWND window) {
    ModalScript* script = ModalScript::Armed();
    if (script == nullptr)
        return;
    const MenuRecord record = RecordOf(menu, window);
    const std::optional<ModalScript::MenuStep> step = script->TakeMenuStep("popup menu");
    const UINT choice = step ? (*step)(record) : 0;
    QAction* item = choice != 0 ? FindItem(menu, choice) : nullptr;
    if (item == nullptr) {
        if (choice != 0)
            script->Fail("menu has no enabled item " + std::to_string(choice));
        menu.close();
        return;
    }
    menu.setActiveAction(item);
    QKeyEvent enter{QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier};
    QCoreApplication::sendEvent(&menu, &enter);
}

} // namespace

UINT RunPopupMenu(const CMenu& menu, QWidget* parent, QPoint position, HWND window) {
    QMenu popup{parent};
    for (const CMenu::Item& item : menu.Items()) {
        if (item.separator) {
            popup.addSeparator();
            continue;
        }
        QAction* action = popup.addAction(ToQString(item.text));
        action->setData(item.id);
        action->setEnabled(item.enabled);
    }
    if (ModalScript::Armed() != nullptr)
        QTimer::singleShot(0, &popup, [&popup, window] { RunScriptStep(popup, window); });
    const QAction* chosen = popup.exec(position);
    return chosen ? chosen->data().toUInt() : 0;
}
