/*
 * Builds a QMenu from the CMenu's items, posts the modal hook so a test can act inside exec, and
 * turns the chosen action's data back into the item's id.
 */
#include "platform/qt/PopupMenu.h"

#include <QMenu>

#include "platform/qt/ModalRun.h"
#include "platform/qt/QtText.h"

UINT RunPopupMenu(const CMenu& menu, QWidget* parent, QPoint position) {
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
    PostModalHook(popup);
    const QAction* chosen = popup.exec(position);
    return chosen ? chosen->data().toUInt() : 0;
}
